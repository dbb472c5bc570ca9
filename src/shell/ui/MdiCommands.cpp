// The routing of the main window's commands to the code that does the work.
#include "BuildCommands.h"
#include "ControlPanelChoice.h"
#include "DebugViews.h"
#include "DeviceParameters.h"
#include "InitDeviceConnection.h"
#include "ProgramFolder.h"
#include "frmCommControl.h"
#include "EditorWindows.h"
#include "ExplorerCommands.h"
#include "DeviceParameters.h"
#include "MainMod.h"
#include "MaintenanceDialogs.h"
#include "MdiMenus.h"
#include "MdiWiring.h"
#include "PrintCommand.h"
#include "ProgramFolder.h"
#include "ProgramActions.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "WindowArrangement.h"
#include "frmCstatus.h"
#include "frmExplorer.h"
#include "frmHelp.h"
#include "frmInfoDialogs.h"
#include "frmMDI.h"
#include "frmSource.h"
#include "frmSplash.h"
#include "frmControl.h"
#include "ChildPanelOpening.h"
#include "ChildPanelWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>

namespace {

// The command's menu caption without mnemonics or a trailing ellipsis. A doubled "&" is parked as
// "\x01" so it survives as one literal "&": "Save &As..." gives "Save As" and "R&&D" gives "R&D".
// A command with no menu entry gets the program's name.
QString PlainCaption(Cmd c)
{
    for (const MenuEntry &e : MenuEntries())
        if (e.cmd == c) {
            QString caption = QString::fromLatin1(e.caption);
            caption.replace("&&", "\x01").remove('&').replace('\x01', '&');
            if (caption.endsWith("..."))
                caption.chop(3);
            return caption;
        }
    return "M.V. Atelier";
}

void Program(ProgramAction a) { ProgramCommand(static_cast<int>(a)); }

// Indexed by panel type. The default case clamps the type into 1 to 3, so entry 0 is never read.
const char *const PanelModels[] = {"", "MV-31", "MV-4410", "MV-6620"};

} // namespace

// The connection routine on the record's port, as the link window and the
// link's own reconnection run it.
static void ConnectInstrument(AtelierSession *s, frmMDI &Mdi)
{
    const std::string folder = ProgramFolder();
    // Unlike start-up, no splash is passed (nullptr). The callback rereads the device parameters,
    // as Main's does.
    InitDeviceConnection(s->Main, s->Targets, TargetsFolder(folder), nullptr, [s, &Mdi, folder] {
        ReadDeviceParameters(s->FFS, s->Comm, s->Record.FfsFile, folder, &Mdi);
    });
}

void WireLinkHooks(frmMDI &Mdi, AtelierSession &S)
{
    // The hooks keep this raw pointer, so the session must outlive the link's hooks. Main's
    // session lives until Main returns.
    AtelierSession *s = &S;
    // Shared by the hooks: it refreshes the command enabling, the status text and an open link
    // window to match the link.
    auto show = [s, &Mdi] {
        Mdi.EnableForConnection(s->Comm.ConnectStatus());
        Mdi.StatusUpdate(ShellWindow::StatusInfo, LinkStatusText(s->Comm));
        if (frmCommControl *w = frmCommControl::Loaded())
            w->ShowLinkState();
    };
    s->Comm.SetLinkHooks(show,
                         [s, &Mdi, show] {
                             // The instrument answers again: connect as Re-Initialize does.
                             if (frmCommControl *w = frmCommControl::Loaded(); w && w->Busy())
                                 return;
                             // A busy link window already owns the link, so the automatic
                             // reconnection is skipped in that case.
                             ConnectInstrument(s, Mdi);
                             // The main window is set again as the flag object after reconnecting,
                             // as Main does after its first connection.
                             s->Comm.SetCommFlagObject(&Mdi);
                             show();
                         },
                         [s, &Mdi] {
                             // The third hook only refreshes the status text, and only while
                             // connected.
                             if (s->Comm.ConnectStatus())
                                 Mdi.StatusUpdate(ShellWindow::StatusInfo, LinkStatusText(s->Comm));
                         });
}

// The communications link window, loaded once and given the link; Init also
// re-initialises the connection at once.
static void ShowLinkWindow(frmMDI &Mdi, bool Init)
{
    AtelierSession *s = Session();
    if (!s)
        return;
    // One link window at a time: an already loaded window is reused, and a new one gets a
    // reconnect callback that runs ConnectInstrument.
    frmCommControl *w = frmCommControl::Loaded();
    if (!w)
        w = new frmCommControl(s->Record, &Mdi, [s, &Mdi] { ConnectInstrument(s, Mdi); });
    w->SetCommDevice(&s->Comm);
    Mdi.ShowChildWindow(w);
    if (Init) {
        // Repainted before InitCommLink, so the window is drawn before initialisation starts.
        w->repaint();
        w->InitCommLink();
    }
}

void frmMDI::NotAvailable(Cmd c)
{
    QMessageBox::information(this, PlainCaption(c),
                             "This command is not available in this version of M.V. Atelier.");
}

QWidget *frmMDI::EditableControl() const
{
    // No active child or an empty frame means there is nothing to edit.
    QMdiSubWindow *sub = mdi_->activeSubWindow();
    if (!sub || !sub->widget())
        return nullptr;
    // Walks up from the focused widget to the child's frame and returns the first widget whose
    // "Tag" property is "Editable"; a focused widget outside the frame ends the walk at the
    // top-level parent.
    for (QWidget *w = sub->widget()->focusWidget(); w && w != sub; w = w->parentWidget())
        if (w->property("Tag").toString() == "Editable")
            return w;
    return nullptr;
}

// Cut, Copy, Paste and Select All act on the control tagged "Editable" only.
void frmMDI::EditCommand(const char *Slot)
{
    if (QWidget *w = EditableControl())
        QMetaObject::invokeMethod(w, Slot);
}

void frmMDI::PopupEditMenu(const QPoint &At)
{
    PrepareEditMenu();
    editMenu_->popup(At);
}

// Slot must index an existing entry of the recent-project list.
void frmMDI::OpenRecent(int Slot) { OpenProjectFile(Shell().RecentProjects[Slot]); }

void frmMDI::OpenProjectFile(const std::string &Path) { ::OpenProject(Path); }

namespace
{
// A window title as a menu entry shows it: "&" is no mnemonic there.
QString EscapedForMenu(QString Title)
{
    // "A&B" becomes "A&&B", which the menu shows as "A&B".
    return Title.replace('&', QStringLiteral("&&"));
}
} // namespace

void frmMDI::FillWindowList()
{
    // The earlier window entries are taken off the menu first, so each call rebuilds the list
    // instead of adding to it.
    for (QAction *a : windowListActions_) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow *> windows = mdi_->subWindowList();
    // The separator is shown only when at least one window is listed.
    windowListSeparator_->setVisible(!windows.isEmpty());
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        QString title = w->windowTitle();
        // Qt's "[*]" placeholder becomes "*" for a modified window: "Main.src[*]" shows as
        // "Main.src*".
        title.replace("[*]", w->isWindowModified() ? "*" : "");
        // Entries are numbered in subwindow order, and each number is its mnemonic: "&1 Explorer".
        QAction *a = windowMenu_->addAction(QString("&%1 %2").arg(++n).arg(EscapedForMenu(title)));
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        // Choosing an entry activates the window captured for it.
        connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
        windowListActions_.append(a);
    }
}

void frmMDI::Arrange(Cmd c)
{
    // Hidden windows are left out. Minimized windows go to the icon arrangement; all others are
    // cascaded or tiled.
    QList<QMdiSubWindow *> normal, minimized;
    for (QMdiSubWindow *w : mdi_->subWindowList())
        if (w->isVisible())
            (w->isMinimized() ? minimized : normal).append(w);
    const QSize area = mdi_->viewport()->size();
    if (c == Cmd::Cascade) {
        // The active window last, on top of the others.
        if (QMdiSubWindow *active = mdi_->activeSubWindow(); normal.removeOne(active))
            normal.append(active);
        // Each step is one title bar height plus 4 pixels, so every title bar stays visible.
        const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 4;
        const auto rects = CascadeRects(normal.size(), area.width(), area.height(), step);
        for (int i = 0; i < normal.size(); ++i) {
            // A maximized child is restored first, so the geometry set next applies.
            if (normal[i]->isMaximized())
                normal[i]->showNormal();
            normal[i]->setGeometry(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height);
            normal[i]->raise();
        }
        return;
    }
    if (c == Cmd::ArrangeIcons) {
        // All icons take the size of the first minimized window. With none, the size is empty and
        // the loop below does not run.
        const QSize icon = minimized.isEmpty() ? QSize() : minimized.front()->size();
        const auto rects = IconRects(minimized.size(), area.width(), area.height(), icon.width(), icon.height());
        for (int i = 0; i < minimized.size(); ++i)
            minimized[i]->move(rects[i].X, rects[i].Y);
        return;
    }
    // If several windows are source windows, the last one in the list is favoured.
    int source = -1; // the source window gets the larger share
    for (int i = 0; i < normal.size(); ++i)
        if (normal[i]->widget() && normal[i]->widget()->objectName() == "frmSource")
            source = i;
    const auto rects =
        TileRectsFavouring(normal.size(), source, area.width(), area.height(), c == Cmd::TileHorizontally);
    for (int i = 0; i < normal.size(); ++i) {
        if (normal[i]->isMaximized())
            normal[i]->showNormal();
        normal[i]->setGeometry(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height);
    }
}

void frmMDI::ShowHelp(bool Search)
{
    frmHelp &help = frmHelp::Instance(HelpFile);
    // The search view is opened with a single space as its search text.
    if (Search)
        help.ShowSearch(" ");
    else
        help.ShowContents();
}

// The panel for the connected instrument's model; an unknown model is chosen by hand.
void frmMDI::ChooseControlPanel()
{
    AtelierSession *s = Session();
    // Without a session the model comes from an empty device name.
    std::string model = DeviceModel(s ? s->Comm.DeviceName() : std::string());
    // Keeps asking until the answer names a known panel type. Cancelling, or an answer that maps
    // to no model, ends without opening a panel.
    while (ControlPanelType(model) == 0) {
        QInputDialog box(this);
        box.setObjectName("SelectDevice");
        box.setWindowTitle("Select Device");
        box.setLabelText("Unknown device.  Select one:\n1=MV-31, 2=MV-4410(Kestrel), 3=MV-6620(Osprey)");
        if (box.exec() != QDialog::Accepted)
            return;
        model = ModelForAnswer(box.textValue().toLatin1().toStdString());
        if (model.empty())
            return;
    }
    OpenControlPanelType(ControlPanelType(model));
}

void frmMDI::OpenControlPanelType(int Type)
{
    // The timer is paused while a panel opens and restarted only if it was running before.
    const bool running = TimerRunning();
    StopTimer();
    AtelierSession *s = Session();
    switch (Type) {
    case 1: {
        frmControl panel(this);
        if (s) {
            panel.SetDeviceAccessObj(&s->Comm, &s->HAL);
            // A negative target index counts as 0, and an index beyond the list gives type code 0.
            // For example, index -1 uses the first target, and index 5 with three targets gives 0.
            const size_t target = static_cast<size_t>(std::max(0, s->Record.TargetIndex));
            panel.SetDeviceController(&s->Main, target < s->Targets.size() ? s->Targets[target].TypeCode : 0);
        }
        // Unattended here is the main window's own flag.
        if (Unattended) {
            // An unattended run never waits for a window: the panel shows once and closes.
            panel.show();
            QCoreApplication::processEvents();
            std::fprintf(stderr, "MV-31 Control Panel opened and closed (unattended run).\n");
            panel.close();
        } else {
            panel.exec();
        }
        break;
    }
    case 2:
    case 3:
        // Types 2 and 3 open as MDI children; if no panel comes back, nothing is shown.
        if (ChildPanelWindow *panel = ChildPanelFor(Type, mdi_, this, s ? &s->Comm : nullptr, s ? &s->HAL : nullptr)) {
            ShowChildWindow(panel);
            panel->SetAllowDeviceComm(true);
        }
        break;
    default: {
        const QString text = QString("The control panel for the %1 is not available in this version of M.V. Atelier.")
                                 .arg(PanelModels[std::clamp(Type, 1, 3)]);
        if (Unattended)
            std::fprintf(stderr, "%s\n", text.toLatin1().constData());
        else
            QMessageBox::information(this, "Control Panel", text);
        break;
    }
    }
    if (running)
        StartTimer();
}

void frmMDI::RunCommand(Cmd c)
{
    // What the first panel said belongs to the command before: a new one starts afresh.
    SetStatusTexts("", "*");
    switch (c) {
    case Cmd::NewProject:
        ::NewProject();
        break;
    case Cmd::OpenProject:
        ::OpenProject(std::string());
        break;
    case Cmd::SaveProject:
        ::SaveProject(false);
        break;
    case Cmd::SaveAsProject:
        ::SaveProject(true);
        break;
    case Cmd::LoadProgramIntoFlash:
        ::WriteProgramToFlash();
        break;
    case Cmd::FlashFiles:
    case Cmd::LoadFileIntoFlash:
    case Cmd::ReadFileFromFlash:
    case Cmd::ReadAllFromFlash:
    case Cmd::DeleteFileFromFlash:
    case Cmd::Properties:
    case Cmd::Refresh:
        // The result is ignored because every case routed here is a flash command.
        RunExplorerCommand(*this, c);
        break;
    case Cmd::Exit:
        close();
        break;

    case Cmd::Cut:
    case Cmd::CutButton:
        EditCommand("cut");
        break;
    case Cmd::Copy:
    case Cmd::CopyButton:
        EditCommand("copy");
        break;
    case Cmd::Paste:
    case Cmd::PasteButton:
        EditCommand("paste");
        break;
    case Cmd::SelectAll:
        EditCommand("selectAll");
        break;
    case Cmd::Find:
    case Cmd::FindButton:
    case Cmd::Replace:
        // Find and Replace do nothing while no source window is open.
        if (Shell().SourceWindowOpen)
            ShowFindWindow(c == Cmd::Replace);
        break;
    case Cmd::FindNext:
        FindNextCommand();
        break;
    case Cmd::SaveAsSource:
        if (frmSource *source = SourceWindow()) {
            // An empty string means the save succeeded.
            const std::string error = source->SaveCurrentSourceFile(true);
            if (!error.empty())
                QMessageBox::warning(this, "Save As Source File", QString::fromLatin1(error));
        }
        break;
    case Cmd::PrintSource:
        PrintCommand(0);
        break;
    case Cmd::PrintFlashListing:
        PrintCommand(1);
        break;
    case Cmd::PrintButton:
        // The print button prints the source or the flash listing according to the active view;
        // any other view does nothing.
        if (Shell().ActiveView == ActiveViewSource)
            RunCommand(Cmd::PrintSource);
        else if (Shell().ActiveView == ActiveViewExplorer)
            RunCommand(Cmd::PrintFlashListing);
        break;

    case Cmd::ProjectSettings:
        // Without the hook the command is reported as unavailable. With it, the project is marked
        // changed after the dialog however it was closed.
        if (!ProjectHooks().ShowProjectSettings) {
            NotAvailable(c);
            break;
        }
        ProjectHooks().ShowProjectSettings();
        Shell().ProjectChanged = true;
        break;
    case Cmd::SourceFiles:
        if (ProjectHooks().OpenSourceWindow)
            ProjectHooks().OpenSourceWindow();
        else
            NotAvailable(c);
        break;
    case Cmd::CompilerStatus:
        frmCstatus::Instance().ShowInMain();
        break;
    case Cmd::ControlPanel:
        ChooseControlPanel();
        break;
    case Cmd::DataWatch:
        if (AtelierSession *s = Session())
            ShowDataWatch(*this, &s->Comm, &s->HAL);
        else
            ShowDataWatch(*this, nullptr, nullptr);
        break;
    case Cmd::ProcessorStatus:
        ShowProcessorStatus(*this, Session() ? &Session()->Comm : nullptr);
        break;
    case Cmd::Immediate:
        ShowImmediate(*this, Session() ? &Session()->Comm : nullptr);
        break;
    case Cmd::CommLink:
    case Cmd::InitButton:
        ShowLinkWindow(*this, c == Cmd::InitButton);
        break;

    case Cmd::Compile:
        ::Compile(0);
        break;
    case Cmd::CompileLoadRun:
        ::Compile(2);
        break;
    case Cmd::LoadRun:
        Program(ProgramAction::LoadAndRun);
        break;
    case Cmd::Run:
        // Refuses to run when the shell records no loaded program.
        if (!Shell().ProgramLoaded) {
            QMessageBox::information(
                this, "Program Not Loaded",
                "This project's program has not been loaded into the device.  Unable to run program.");
            break;
        }
        Program(ProgramAction::Run);
        break;
    case Cmd::Stop:
        Program(ProgramAction::Stop);
        break;
    case Cmd::StopAll:
        Program(ProgramAction::StopAll);
        break;
    case Cmd::RunFlashProgram:
        Program(ProgramAction::RunFlashProgram);
        break;
    case Cmd::ResetDevice:
        Program(ProgramAction::Reset);
        break;

    case Cmd::TileHorizontally:
    case Cmd::TileVertically:
    case Cmd::Cascade:
    case Cmd::ArrangeIcons:
        Arrange(c);
        break;

    case Cmd::HelpContents:
        ShowHelp(false);
        break;
    case Cmd::HelpSearch:
        ShowHelp(true);
        break;
    case Cmd::DeviceInformation:
        if (AtelierSession *s = Session()) {
            frmAboutDevice dialog(s->Record, this);
            dialog.exec();
        } else {
            // Without a session the dialog shows a default-constructed record.
            DeviceConnection none;
            frmAboutDevice dialog(none, this);
            dialog.exec();
        }
        break;
    case Cmd::RestoreSystemFiles:
    case Cmd::UpdateSystemFiles:
        if (AtelierSession *s = Session()) {
            const std::string folder = ProgramFolder();
            // The callback rereads the device parameters after maintenance, as the connection
            // routine does.
            MaintenanceSession maintenance{s->Main, s->FFS, s->Targets, folder, [s, folder, this] {
                                               ReadDeviceParameters(s->FFS, s->Comm, s->Record.FfsFile, folder, this);
                                           }};
            if (c == Cmd::RestoreSystemFiles)
                ShowSystemRestore(maintenance, this);
            else
                ShowSystemUpdate(maintenance, this);
            // the flash was rewritten behind an open explorer's back
            if (frmExplorer *explorer = ExplorerWindow(); explorer && s->Comm.ConnectStatus()) {
                ExplorerConnectionChanged(s->Record);
                explorer->gui_Refresh();
            }
        }
        break;
    case Cmd::TechnicalSupport: {
        frmSupport dialog(this);
        dialog.exec();
        break;
    }
    case Cmd::About: {
        AtelierSession *s = Session();
        // The About box reuses the splash window; its name lambda returns an empty string when
        // there is no session.
        frmSplash about(s ? &s->Targets : nullptr, [s] { return s ? s->Record.Name : std::string(); }, this);
        about.OnCodeWord = [this] { UnlockControlPanel(); };
        about.MakeAboutBox();
        about.exec();
        break;
    }

    default:
        // Any command not routed above gets the "not available" message.
        NotAvailable(c);
        break;
    }
}
