/*
 * Hosts a panel as a Qt widget: the constructor lays out the tables' controls inside a scroll
 * area, and Build then binds a ChildPanel to them, adding the panel's own after-click and
 * after-Enter handling. Build must run before the window is activated or a control is used,
 * because the handlers call panel_. Activation of the window, or of its MDI sub-window, calls the
 * panel's Activate. A close is refused while StopBusyWork reports work in progress, and is tried
 * again after each button click.
 */
#include "ChildPanelWindow.h"

#include "PanelWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

ChildPanelWindow::ChildPanelWindow(const PanelTables &Tables, const char *Name, QWidget *Parent) : QWidget(Parent)
{
    setObjectName(Name);
    setWindowTitle(QString::fromLatin1(Tables.Caption));
    setAttribute(Qt::WA_DeleteOnClose);
    // The Tag is cleared on close and set again on every activation.
    setProperty("Tag", "Timer"); // polled whenever it is the active child
    // The controls keep their size; a smaller window (tiled, cascaded) scrolls them.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("scrPanel");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // content has no parent until setWidget gives it to the scroll area.
    auto *content = new QWidget;
    widgets_ = std::make_unique<PanelWidgets>(Tables, content, "famReadings");
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(widgets_->StatusFrame());
    layout->addWidget(widgets_->Tabs(), 1);
    layout->addWidget(widgets_->StatusLine());
    scroll_->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    // Only labels bound to a property are marked as readings; caption labels are not.
    auto mark = [this](const std::vector<PanelRow> &Rows) {
        for (const PanelRow &r : Rows)
            if (r.Kind == ControlKind::Label && *r.Property)
                widgets_->MarkReading(r.Control);
    };
    mark(Tables.Status);
    for (const PanelTab &t : Tables.Tabs)
        mark(t.Rows);
}

ChildPanelWindow::~ChildPanelWindow() = default;

QSize ChildPanelWindow::sizeHint() const
{
    // the whole panel, not the scroll area's guess
    return scroll_->widget()->sizeHint() + QSize(2, 2);
}

void ChildPanelWindow::Build(ChildPanel &Panel)
{
    panel_ = &Panel;
    panel_->ShowMessage = [this](const std::string &Text, const std::string &Title) {
        QMessageBox box(QMessageBox::Critical, QString::fromLatin1(Title), QString::fromLatin1(Text), QMessageBox::Ok,
                        this);
        box.setObjectName("msgPanelError");
        box.exec();
    };
    // Load: the lists are filled and tab 0 selected while no user input is taken.
    panel_->AcceptUserInput = false;
    widgets_->Tabs()->setCurrentIndex(0);
    panel_->ResetPollFlags();
    widgets_->Connect(*panel_);
    panel_->AcceptUserInput = true;
    connect(widgets_->Tabs(), &QTabWidget::currentChanged, this, [this] { panel_->TabSelected(); });

    // after the engine's own handling of each control: the panel's part and the focus
    auto after = [this](const std::vector<PanelRow> &Rows) {
        for (const PanelRow &r : Rows) {
            const std::string n = r.Control;
            QWidget *w = widgets_->Control(n);
            if (auto *c = qobject_cast<QCheckBox *>(w))
                connect(c, &QCheckBox::stateChanged, this, [this, n] { panel_->AfterClick(n); });
            else if (auto *c = qobject_cast<QComboBox *>(w))
                connect(c, &QComboBox::currentIndexChanged, this, [this, n] { panel_->AfterClick(n); });
            else if (auto *b = qobject_cast<QPushButton *>(w))
                connect(b, &QPushButton::clicked, this, [this, n] {
                    panel_->AfterClick(n);
                    // A close refused while the panel was busy is tried again after each button
                    // click.
                    CloseIfAsked();
                });
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                connect(e, &QLineEdit::returnPressed, this, [this, n] { MoveFocus(panel_->AfterEnter(n)); });
        }
    };
    after(panel_->Tables().Status);
    for (const PanelTab &t : panel_->Tables().Tabs)
        after(t.Rows);
}

void ChildPanelWindow::MoveFocus(const std::string &Control)
{
    if (Control.empty())
        return;
    // "tabMain" is the tab widget itself, not a row of the tables.
    if (Control == "tabMain")
        widgets_->Tabs()->setFocus();
    else if (QWidget *w = widgets_->Control(Control))
        w->setFocus();
}

void ChildPanelWindow::Form_Activate()
{
    setProperty("Tag", "Timer");
    panel_->Activate();
}

bool ChildPanelWindow::event(QEvent *e)
{
    // Inside the main window the sub-window is what becomes active.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Polish) {
        // once per sub-window (a lambda cannot be a unique connection)
        auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (sub && sub != activatedBy_) {
            activatedBy_ = sub;
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates Old, Qt::WindowStates New) {
                        // Only the change into the active state counts, not every state change
                        // while active.
                        if ((New & Qt::WindowActive) && !(Old & Qt::WindowActive))
                            Form_Activate();
                    });
        }
    } else if (e->type() == QEvent::WindowActivate && isWindow()) {
        Form_Activate();
    }
    return QWidget::event(e);
}

void ChildPanelWindow::closeEvent(QCloseEvent *e)
{
    // Busy work is stopped instead of closing; the request is remembered for CloseIfAsked.
    if (StopBusyWork()) {
        closeAsked_ = true;
        e->ignore();
        return;
    }
    // Cleared so the window is no longer marked for polling.
    setProperty("Tag", "");
    QWidget::closeEvent(e);
}

void ChildPanelWindow::CloseIfAsked()
{
    // While work is still busy, the close stays pending.
    if (!closeAsked_ || StopBusyWork())
        return;
    closeAsked_ = false;
    // Closing the sub-window removes the MDI frame as well; WA_DeleteOnClose then deletes this
    // widget.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
