#include "frmControlKestrel.h"

#include "KestrelTables.h"
#include "PanelWidgets.h"

#include <QLocale>

frmControlKestrel::frmControlKestrel(QWidget *parent)
    : ChildPanelWindow(kestrel::Tables(), "frmControlKestrel", parent)
{
    panel_ = std::make_unique<KestrelPanel>(*widgets_);
    panel_->LocaleNumber = [](const std::string &Text, double &Value) {
        // the boxes show readings with a point: both the locale's form and that one are read
        const QString text = QString::fromLatin1(Text).trimmed();
        bool ok = false;
        Value = QLocale().toDouble(text, &ok);
        if (!ok)
            Value = QLocale::c().toDouble(text, &ok);
        return ok;
    };
    Build(*panel_);
}

frmControlKestrel::~frmControlKestrel() = default;
