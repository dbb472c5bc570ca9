/*
 * Builds the MV-6620 window on ChildPanelWindow, adding widgets the tables do not describe. These
 * are the event list, the FSK data box, the DC/AC capture choice with its data box, and the system
 * info box, each inserted into an existing tab page's column layout. The class implements
 * OspreyBoxes, so OspreyPanel writes these boxes and the log by name. The panel is created first,
 * the extra widgets next, and Build runs last.
 */
#include "frmControlOsprey.h"

#include "OspreyTables.h"
#include "PanelWidgets.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Each data box is read-only, never wraps, always shows its scroll bar and is at least 26 zeros
// wide.
QPlainTextEdit *DataBox(const char *Name, QWidget *Parent)
{
    auto *box = new QPlainTextEdit(Parent);
    box->setObjectName(Name);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(26, QChar('0'))));
    return box;
}

// A frame added beside a tab page's own columns.
QGroupBox *AddFrame(QTabWidget *Tabs, int Tab, const char *Caption, QWidget *Content, bool First)
{
    QWidget *page = Tabs->widget(Tab);
    auto *frame = new QGroupBox(QString::fromLatin1(Caption), page);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(Content);
    // The frame is laid out only when the page uses a horizontal box layout, as BuildPage pages
    // do. First puts it before the page's columns, otherwise it goes after them, with stretch 1.
    if (auto *columns = qobject_cast<QHBoxLayout *>(page->layout()))
        columns->insertWidget(First ? 0 : columns->count(), frame, 1);
    return frame;
}

} // namespace

frmControlOsprey::frmControlOsprey(QWidget *parent) : ChildPanelWindow(osprey::Tables(), "frmControlOsprey", parent)
{
    panel_ = std::make_unique<OspreyPanel>(*widgets_, *this);
    QTabWidget *tabs = widgets_->Tabs();

    events_ = new QListWidget(this);
    events_->setObjectName("lstEvents");
    events_->setMinimumWidth(events_->fontMetrics().horizontalAdvance(QString(26, QChar('0'))));
    AddFrame(tabs, osprey::EventFsk, "Events:", events_, true);
    fskData_ = DataBox("txtFskData", this);
    AddFrame(tabs, osprey::EventFsk, "", fskData_, false);

    auto *choice = new QWidget(this);
    auto *choiceLayout = new QVBoxLayout(choice);
    const char *captions[2] = {"View DC", "View AC"};
    for (int i = 0; i < 2; ++i) {
        optCap_[i] = new QRadioButton(QString::fromLatin1(captions[i]), choice);
        optCap_[i]->setObjectName(QString("optCap(%1)").arg(i));
        choiceLayout->addWidget(optCap_[i]);
        // toggled fires for the button turning off as well, so only the one turning on chooses a
        // view.
        connect(optCap_[i], &QRadioButton::toggled, this, [this, i](bool On) {
            if (On)
                ChooseView(i);
        });
    }
    choiceLayout->addStretch(1);
    // This emits toggled, so ChooseView(0) runs now that panel_ exists.
    optCap_[0]->setChecked(true);
    AddFrame(tabs, osprey::Captures, "", choice, true);
    capData_ = DataBox("txtCapData", this);
    AddFrame(tabs, osprey::Captures, "", capData_, false);

    systemInfo_ = DataBox("txtSystemInfo", this);
    AddFrame(tabs, osprey::System, "info", systemInfo_, false);

    Build(*panel_);
    // The playback button stays off while the DC view is chosen, as ChooseView(0) would set it.
    if (QWidget *playback = widgets_->Control("cmdCap(1)"))
        playback->setEnabled(false);
}

frmControlOsprey::~frmControlOsprey() = default;

void frmControlOsprey::ChooseView(int View)
{
    // Playback is enabled only for view 1, the AC view.
    if (QWidget *playback = widgets_->Control("cmdCap(1)"))
        playback->setEnabled(View == 1);
    if (panel_)
        panel_->SetCaptureView(View);
}

bool frmControlOsprey::StopBusyWork()
{
    // false tells the caller that nothing was running.
    if (!panel_ || !panel_->BlockReadRunning())
        return false;
    panel_->CancelBlockRead();
    return true;
}

QPlainTextEdit *frmControlOsprey::Box(const std::string &Name) const
{
    if (Name == "txtFskData")
        return fskData_;
    if (Name == "txtCapData")
        return capData_;
    if (Name == "txtSystemInfo")
        return systemInfo_;
    return nullptr;
}

void frmControlOsprey::SetBox(const std::string &Name, const std::string &Text)
{
    if (QPlainTextEdit *box = Box(Name))
        box->setPlainText(QString::fromLatin1(Text));
}

void frmControlOsprey::AppendBox(const std::string &Name, const std::string &Text)
{
    QPlainTextEdit *box = Box(Name);
    if (!box)
        return;
    // The text is appended at the end without replacing what is there, then the box is scrolled to
    // the bottom.
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromLatin1(Text));
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

int frmControlOsprey::LogCount() const { return events_->count(); }

// takeItem hands the item over, so it is deleted here. On an empty list it returns null, and
// deleting null does nothing.
void frmControlOsprey::LogRemoveFirst() { delete events_->takeItem(0); }

void frmControlOsprey::LogAdd(const std::string &Line)
{
    events_->addItem(QString::fromLatin1(Line));
    // The newest line is selected and scrolled into view.
    events_->setCurrentRow(events_->count() - 1);
    events_->scrollToBottom();
}

void frmControlOsprey::SetBusy(bool Busy)
{
    // Qt stacks override cursors, so each SetBusy(true) needs one matching SetBusy(false).
    if (Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
