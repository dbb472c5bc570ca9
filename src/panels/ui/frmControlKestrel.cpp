#include "frmControlKestrel.h"

#include "KestrelTables.h"
#include "PanelWidgets.h"

#include <QLocale>

frmControlKestrel::frmControlKestrel(QWidget *parent)
    : ChildPanelWindow(kestrel::Tables(), "frmControlKestrel", parent)
{
    panel_ = std::make_unique<KestrelPanel>(*widgets_);
    panel_->LocaleNumber = [](const std::string &Text, double &Value) {
        bool ok = false;
        Value = QLocale().toDouble(QString::fromLatin1(Text).trimmed(), &ok);
        return ok;
    };
    Build(*panel_);
}

frmControlKestrel::~frmControlKestrel() = default;
