/*
 * The program's main window, holding the child windows in an MDI area. It builds its menus and
 * toolbar from the MenuEntries and ToolbarEntries tables and sends their actions to RunCommand by
 * Cmd. Menu entries and buttons have separate action arrays indexed by Cmd. Their enabled state
 * lives in enabling_, which each Enable method updates before ApplyEnabling copies it onto both
 * arrays. A 200 ms timer clears the Tx and Rx lights, polls the current child tagged Timer and
 * calls the watch, processor-status and debugger hooks. Closing can be vetoed through
 * AskSaveOnExit.
 */
#include "frmMDI.h"
#include "UnattendedReport.h"

#include "DebugViews.h"
#include "FileDialogFilter.h"
#include "MdiMenus.h"
#include "ShellState.h"
#include "TimerClient.h"
#include "ToolbarIcons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <iostream>

namespace {
// The main timer's period, so a Tx or Rx light stays lit for about one period at most.
constexpr int TimerIntervalMs = 200;
const char *const ProgramTitle = "M.V. Atelier";

// A child window's system menu binds Ctrl+F4 and Ctrl+W to its own Close: with
// two children, or File > Load Program into Flash (Ctrl+W), the keys become
// ambiguous and do nothing. The main window's Window > Close owns Ctrl+F4.
void ClearSystemMenuShortcuts(QMdiSubWindow *Sub)
{
    // An empty shortcut list removes the key bindings but keeps the menu entries.
    if (QMenu *menu = Sub->systemMenu())
        for (QAction *a : menu->actions())
            a->setShortcuts({});
}
} // namespace

frmMDI::frmMDI(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("frmMDI");
    setWindowTitle(ProgramTitle);
    setWindowIcon(AtelierIcon());
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("mdiArea");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);

    // Actions must exist first, because menus and toolbar take them from actions_ and
    // buttonActions_ by Cmd; ApplyEnabling then sets their first state.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    ApplyEnabling();

    // The timer is created stopped; StartTimer runs it.
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer");
    timer_->setInterval(TimerIntervalMs);
    connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
    WatchWindowTimer = [] { WatchWindowTick(); };
    ProcessorStatusTimer = [] { ProcessorStatusTick(); };
}

frmMDI::~frmMDI()
{
    // Clears the shared main-window pointer only if it still points at this window.
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

QAction *frmMDI::CommandAction(Cmd c) const
{
    // Prefers the menu action; a command with only a button gets the button's action, and one with
    // neither gets null.
    QAction *a = actions_[static_cast<int>(c)];
    return a ? a : buttonActions_[static_cast<int>(c)];
}

void frmMDI::CreateActions()
{
    for (const MenuEntry &e : MenuEntries()) {
        auto *a = new QAction(QString::fromLatin1(e.caption), this);
        a->setObjectName(QString::fromLatin1(e.name));
        // A null or empty shortcut string leaves the action without a key.
        if (e.shortcut && *e.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        actions_[static_cast<int>(e.cmd)] = a;
        const Cmd cmd = e.cmd;
        connect(a, &QAction::triggered, this, [this, cmd] { RunCommand(cmd); });
    }
    // Every button has an action of its own, so its state can differ from the
    // menu entry that runs the same command.
    for (const ToolbarEntry &t : ToolbarEntries()) {
        auto *a = new QAction(QString::fromLatin1(t.key), this);
        // The button action's name is tb followed by the key, and the key also selects its icon.
        a->setObjectName(QString("tb") + t.key);
        const Cmd cmd = t.cmd;
        connect(a, &QAction::triggered, this, [this, cmd] { RunCommand(cmd); });
        a->setToolTip(QString::fromLatin1(t.tooltip));
        a->setIcon(ToolbarIcon(t.key));
        buttonActions_[static_cast<int>(t.cmd)] = a;
    }
}

QMenu *frmMDI::MenuNamed(const char *name, QMenu *parent)
{
    // findChild searches the whole menu bar, nested menus included, so a name is built only once
    // and then reused.
    if (QMenu *m = menuBar()->findChild<QMenu *>(QString::fromLatin1(name)))
        return m;
    QString caption;
    // If several titles share the name, the last caption wins; an unknown name gets an empty
    // caption.
    for (const MenuTitle &t : MenuTitles())
        if (qstrcmp(t.name, name) == 0)
            caption = QString::fromLatin1(t.caption);
    QMenu *m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

void frmMDI::CreateMenus()
{
    for (const MenuEntry &e : MenuEntries()) {
        QMenu *menu = MenuNamed(e.menu, nullptr);
        if (e.cmd == Cmd::RecentProjects) {
            // The submenu itself stands for the command; its four entries follow.
            if (e.separatorBefore)
                menu->addSeparator();
            QMenu *recent = MenuNamed(e.submenu, menu);
            recent->menuAction()->setObjectName("mnuFileRecentMenu");
            // The submenu's own action replaces the one CreateActions made, so enabling
            // Cmd::RecentProjects greys out the whole submenu.
            actions_[static_cast<int>(Cmd::RecentProjects)] = recent->menuAction();
            for (int i = 0; i < 4; ++i) {
                QAction *r = recent->addAction(QString("%1: -").arg(i + 1));
                r->setObjectName(QString("mnuRecentFile%1").arg(i + 1));
                recentActions_[i] = r;
                // Each slot captures its index, which OpenRecent uses to pick a project.
                connect(r, &QAction::triggered, this, [this, i] { OpenRecent(i); });
            }
            continue;
        }
        QMenu *target = menu;
        if (e.submenu) {
            // Checked before MenuNamed creates the submenu, so its separator is added only ahead
            // of its first entry.
            const bool first = !menuBar()->findChild<QMenu *>(QString::fromLatin1(e.submenu));
            if (first && e.separatorBefore)
                menu->addSeparator();
            target = MenuNamed(e.submenu, menu);
        } else if (e.separatorBefore) {
            menu->addSeparator();
        }
        QAction *action = actions_[static_cast<int>(e.cmd)];
        if (e.cmd == Cmd::ControlPanel) {
            // Hidden, with its separator, until the code word is typed at the splash.
            controlPanelSeparator_ = target->addSeparator();
            controlPanelSeparator_->setObjectName("mnuViewSepControl");
            controlPanelSeparator_->setVisible(false);
            action->setVisible(false);
        }
        target->addAction(action);
    }
    // These menus are looked up after the loop; if the tables never name them, MenuNamed creates
    // them empty.
    editMenu_ = MenuNamed("mnuEdit", nullptr);
    connect(editMenu_, &QMenu::aboutToShow, this, [this] { PrepareEditMenu(); });
    windowMenu_ = MenuNamed("mnuWindow", nullptr);
    // The window list is added below this separator each time the menu opens.
    windowListSeparator_ = windowMenu_->addSeparator();
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] { FillWindowList(); });
}

void frmMDI::CreateToolBar()
{
    toolBar_ = addToolBar("Tools");
    toolBar_->setObjectName("tbTools");
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(20, 20));
    for (const ToolbarEntry &t : ToolbarEntries()) {
        if (t.separatorBefore)
            toolBar_->addSeparator();
        QAction *a = buttonActions_[static_cast<int>(t.cmd)];
        toolBar_->addAction(a);
        // The tool button takes the key as its object name and Key property, so it can be found by
        // key.
        if (QWidget *button = toolBar_->widgetForAction(a)) {
            button->setObjectName(QString::fromLatin1(t.key));
            button->setProperty("Key", QString::fromLatin1(t.key));
        }
    }
}

void frmMDI::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName("stbInfo");
    bar->setSizeGripEnabled(true);
    const char *names[4] = {"Info", "Status", "TX", "RX"};
    // Width 0 makes the Info panel stretch on the left; the other three are fixed panels on the
    // right.
    const int widths[4] = {0, 110, 36, 36};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QString("pan") + names[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (widths[i]) {
            label->setMinimumWidth(widths[i]);
            label->setAlignment(i == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            bar->addPermanentWidget(label);
        } else {
            bar->addWidget(label, 1);
        }
        panels_[i] = label;
    }
}

// ---- status bar

QString frmMDI::PanelText(int Panel) const
{
    // Panels are numbered from 1: 1 Info, 2 Status, 3 TX, 4 RX; any other number gives empty text.
    if (Panel < 1 || Panel > 4)
        return {};
    return panels_[Panel - 1]->text();
}

void frmMDI::RepaintStatus()
{
    // A long first panel may be cut off; its tooltip holds the whole text.
    panels_[0]->setToolTip(panels_[0]->text());
    // repaint draws at once, unlike update, so the new text shows even before control returns to
    // the event loop.
    for (QLabel *label : panels_)
        label->repaint();
}

void frmMDI::StatusUpdate(int StatusID, const std::string &StatusData)
{
    // Any other StatusID changes nothing and skips the repaint.
    if (StatusID == StatusInfo)
        panels_[0]->setText(QString::fromLatin1(StatusData));
    else if (StatusID == StatusState)
        panels_[1]->setText(QString::fromLatin1(StatusData));
    else
        return;
    RepaintStatus();
}

void frmMDI::SetStatusPanel(const std::string &StatusText) { StatusUpdate(StatusState, StatusText); }

void frmMDI::SetStatusTexts(const std::string &Info, const std::string &Status)
{
    // A * keeps a panel's text, so SetStatusTexts("*", "Ready") changes only the status panel.
    if (Info != "*")
        panels_[0]->setText(QString::fromLatin1(Info));
    if (Status != "*")
        panels_[1]->setText(QString::fromLatin1(Status));
    RepaintStatus();
}

void frmMDI::SetCommActivity(int Action)
{
    // 0 clears both lights, 1 lights Tx, 2 lights Rx and 3 lights both; any other value only
    // repaints.
    switch (Action) {
    case 0:
        panels_[2]->clear();
        panels_[3]->clear();
        break;
    case 1:
        panels_[2]->setText("Tx");
        break;
    case 2:
        panels_[3]->setText("Rx");
        break;
    case 3:
        panels_[2]->setText("Tx");
        panels_[3]->setText("Rx");
        break;
    default:
        break;
    }
    RepaintStatus();
    // The next timer tick clears the lights again while this flag is set.
    activity_ = true;
}

// ---- enabling

bool frmMDI::ProjectOpen() const { return IsProjectOpen ? IsProjectOpen() : projectOpen_; }
// An installed hook takes precedence over the flag stored by EnableForConnection or
// EnableForProject.
bool frmMDI::Connected() const { return IsConnected ? IsConnected() : connected_; }

void frmMDI::ApplyEnabling()
{
    for (int i = 0; i < CmdCount; ++i) {
        if (actions_[i])
            actions_[i]->setEnabled(enabling_.IsEnabled(static_cast<Cmd>(i)));
        if (buttonActions_[i])
            buttonActions_[i]->setEnabled(enabling_.IsButtonEnabled(static_cast<Cmd>(i)));
    }
}

void frmMDI::SetTBstatus(const std::string &ButtonKey, bool IsEnabled)
{
    // A key that names no toolbar command is ignored.
    if (auto cmd = ToolbarCommand(ButtonKey)) {
        enabling_.SetButton(*cmd, IsEnabled);
        ApplyEnabling();
    }
}

void frmMDI::EnableForConnection(bool Connected)
{
    // The flag is stored first, so Connected() already returns the new state while the listener
    // runs.
    connected_ = Connected;
    enabling_.ForConnection(Connected, ProjectOpen());
    ApplyEnabling();
    if (OnConnectionChanged)
        OnConnectionChanged(Connected);
}

void frmMDI::EnableForProject(bool On)
{
    projectOpen_ = On;
    enabling_.ForProject(On, Connected());
    ApplyEnabling();
}

void frmMDI::EnableForBusy(bool Busy)
{
    enabling_.ForBusy(Busy, ProjectOpen());
    ApplyEnabling();
}

void frmMDI::EnableForExplorer(bool On)
{
    enabling_.ForExplorer(On);
    ApplyEnabling();
}

void frmMDI::EnableForSource(bool On)
{
    enabling_.ForSource(On);
    ApplyEnabling();
}

void frmMDI::SourceFocusChanged(bool Focused)
{
    // A menu opening over the text takes the focus only while it is open.
    if (!Focused && QApplication::activePopupWidget())
        return;
    // Besides the enabling, this decides which view the shared state treats as active.
    enabling_.ForSourceFocus(Focused);
    Shell().ActiveView = Focused ? ActiveViewSource : ActiveViewNone;
    // The Edit entries follow the text as well, so their shortcut keys work
    // before the menu has been opened.
    enabling_.ForEditMenu(Focused, Shell().SourceWindowOpen, IsFindWindowLoaded && IsFindWindowLoaded());
    ApplyEnabling();
}

void frmMDI::PrepareEditMenu()
{
    // When the menu opens, the Edit entries follow whichever editable control has the focus, not
    // only the source text.
    enabling_.ForEditMenu(EditableControl() != nullptr, Shell().SourceWindowOpen,
                          IsFindWindowLoaded && IsFindWindowLoaded());
    ApplyEnabling();
}

// ---- recent projects, caption, child windows

void frmMDI::UpdateRecentMenu()
{
    for (int i = 0; i < 4; ++i) {
        const std::string &slot = Shell().RecentProjects[i];
        recentActions_[i]->setText(QString("%1: %2").arg(i + 1).arg(QString::fromLatin1(slot)));
        recentActions_[i]->setEnabled(!slot.empty() && slot != "-"); // an empty slot opens nothing
    }
}

void frmMDI::SetProjectCaption(const std::string &Name)
{
    setWindowTitle(QString(ProgramTitle) + ":  Project:  " + QString::fromLatin1(Name));
}

void frmMDI::ShowChildWindow(QWidget *Child)
{
    if (!Child)
        return;
    QMdiSubWindow *sub = nullptr;
    // Finds a subwindow already wrapping Child, so showing it again reuses that subwindow.
    for (QMdiSubWindow *w : mdi_->subWindowList())
        if (w->widget() == Child)
            sub = w;
    if (!sub) {
        sub = mdi_->addSubWindow(Child);
        ClearSystemMenuShortcuts(sub);
        // The subwindow is deleted on close only when the child itself would be.
        sub->setAttribute(Qt::WA_DeleteOnClose, Child->testAttribute(Qt::WA_DeleteOnClose));
        sub->setWindowIcon(Child->windowIcon().isNull() ? AtelierIcon() : Child->windowIcon());
    }
    sub->show();
    // A minimized subwindow is restored before it is activated.
    if (sub->isMinimized())
        sub->showNormal();
    mdi_->setActiveSubWindow(sub);
    Child->setFocus();
}

// ---- file dialog

bool frmMDI::GetFileDialogName(const std::string &InitDir, const std::string &Filter, std::string &FilePath,
                               std::string &FileTitle, bool IsOpenFile, const std::string &DialogTitle)
{
    QFileDialog dialog(this, QString::fromLatin1(DialogTitle), QString::fromLatin1(InitDir));
    dialog.setObjectName("cmDialog");
    // The program's filter string is converted to Qt's form, and its first filter is preselected.
    dialog.setNameFilter(QString::fromLatin1(QtFileFilter(Filter)));
    dialog.selectNameFilter(QString::fromLatin1(FirstQtFilter(Filter)));
    if (IsOpenFile) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Only a save dialog suggests a name, taken from the FileTitle passed in.
        dialog.selectFile(QString::fromLatin1(FileTitle));
    }
    // The outputs are cleared before the dialog runs, so a cancel returns false with both strings
    // empty.
    FilePath.clear();
    FileTitle.clear();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().front();
    // Both names pass through Latin-1, so any other character in a path becomes a question mark.
    FilePath = chosen.toLatin1().toStdString();
    FileTitle = QFileInfo(chosen).fileName().toLatin1().toStdString();
    return true;
}

// ---- timer

void frmMDI::StartTimer() { timer_->start(); }
void frmMDI::StopTimer() { timer_->stop(); }
bool frmMDI::TimerRunning() const { return timer_->isActive(); }

void frmMDI::TimerTick()
{
    if (activity_) {
        panels_[2]->clear();
        panels_[3]->clear();
        RepaintStatus();
        activity_ = false;
    }
    // The current child, not the active one: that is null while another
    // top-level window has the focus, and polling must go on meanwhile.
    if (QMdiSubWindow *sub = mdi_->currentSubWindow()) {
        QWidget *child = sub->widget();
        // Only children whose Tag property is Timer are polled: a TimerClient is called directly,
        // any other through its Timer slot by name.
        if (child && child->property("Tag").toString() == "Timer") {
            if (auto *client = dynamic_cast<TimerClient *>(child))
                client->Timer();
            else
                QMetaObject::invokeMethod(child, "Timer");
        }
    }
    // Each hook runs only when its own Update flag is set as well.
    if (UpdateProcessorStatus && ProcessorStatusTimer)
        ProcessorStatusTimer();
    if (UpdateWatchWindow && WatchWindowTimer)
        WatchWindowTimer();
    if (DebuggerTimer)
        DebuggerTimer();
}

// ---- control panel unlock

void frmMDI::UnlockControlPanel()
{
    controlPanelSeparator_->setVisible(true);
    actions_[static_cast<int>(Cmd::ControlPanel)]->setVisible(true);
}

// The entry's visibility is the only record that the control panel has been unlocked.
bool frmMDI::ControlPanelUnlocked() const { return actions_[static_cast<int>(Cmd::ControlPanel)]->isVisible(); }

// ---- placement

void frmMDI::RecordPlacement()
{
    // Maximized, minimized and full-screen geometry is skipped, so normal_ keeps the last normal
    // position and size.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    normal_ = QRect(pos(), size());
}

void frmMDI::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    RecordPlacement();
}

void frmMDI::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    RecordPlacement();
}

// ---- messages of the device objects

void frmMDI::ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text)
{
    // In an unattended run the message goes to the report and no box opens.
    if (Unattended) {
        ReportUnattended(Title, Text);
        return;
    }
    const QString title = QString::fromLatin1(Title);
    const QString text = QString::fromLatin1(Text);
    switch (Kind) {
    case BoxKind::Information:
        QMessageBox::information(this, title, text);
        break;
    case BoxKind::Warning:
        QMessageBox::warning(this, title, text);
        break;
    case BoxKind::Critical:
        QMessageBox::critical(this, title, text);
        break;
    }
}

// ---- closing

void frmMDI::closeEvent(QCloseEvent *event)
{
    // A true answer from AskSaveOnExit keeps the window open.
    if (AskSaveOnExit && AskSaveOnExit()) {
        event->ignore();
        return;
    }
    // The timer stops before the children close, so no tick reaches a closing child.
    StopTimer();
    mdi_->closeAllSubWindows();
    if (OnUnload)
        OnUnload();
    event->accept();
}
