#include "MdiWiring.h"

#include "ChildPanelOpening.h"
#include "ControlPanelChoice.h"
#include "EditorWindows.h"
#include "ExplorerCommands.h"
#include "MainMod.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "frmCstatus.h"
#include "frmMDI.h"
#include "frmMV31compiler.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

// Edit > Go to Line... (Ctrl+G), enabled while the source window is open.
void AddGoToLineEntry(frmMDI &Mdi)
{
    auto *edit = Mdi.findChild<QMenu *>("mnuEdit");
    if (!edit || Mdi.findChild<QAction *>("mnuEditGoTo"))
        return;
    auto *action = new QAction("&Go to Line...", &Mdi);
    action->setObjectName("mnuEditGoTo");
    action->setShortcut(QKeySequence("Ctrl+G"));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    edit->addAction(action);
    Mdi.addAction(action); // the shortcut works before the menu was ever opened
    QObject::connect(action, &QAction::triggered, &Mdi, [] { GoToLineCommand(); });
    auto follow = [action] { action->setEnabled(SourceWindow() != nullptr); };
    QObject::connect(edit, &QMenu::aboutToShow, action, follow);
    QObject::connect(Mdi.MdiArea(), &QMdiArea::subWindowActivated, action, follow);
}

// A panel of the instrument connected before stays open no longer; the status
// bar says why once the connection's own texts are written.
void ClosePanelOfAnotherType(frmMDI &Mdi, const std::string &DeviceName)
{
    const std::string model = DeviceModel(DeviceName);
    const std::string closed = CloseOtherChildPanels(ControlPanelType(model), Mdi.MdiArea());
    if (closed.empty())
        return;
    const std::string text = closed + " control panel closed: the instrument connected is " +
                             (model.empty() ? std::string("of another type") : "an " + model) + ".";
    QPointer<frmMDI> mdi(&Mdi);
    QTimer::singleShot(0, &Mdi, [mdi, text] {
        if (mdi)
            mdi->SetStatusPanel(text);
    });
}

} // namespace

void WireMainWindow(frmMDI &Mdi, AtelierSession &Session)
{
    Mdi.Unattended = Session.Unattended;
    Mdi.IsProjectOpen = [] { return !Project().Name.empty(); };
    Mdi.IsConnected = [&Session] { return Session.Comm.ConnectStatus(); };
    Mdi.AskSaveOnExit = [] { return ::AskSaveOnExit(); };
    Mdi.OnUnload = [] { SaveProgramSettings(); };

    ProjectDevices &devices = BuildDevices();
    devices.Comm = &Session.Comm;
    devices.Main = &Session.Main;
    devices.FFS = &Session.FFS;
    devices.Record = &Session.Record;
    Mdi.OnConnectionChanged = [&Session, &Mdi](bool Connected) {
        ExplorerConnectionChanged(Session.Record);
        if (Connected)
            ClosePanelOfAnotherType(Mdi, Session.Comm.DeviceName());
        const int index = Session.Record.TargetIndex;
        if (index >= 0 && index < static_cast<int>(Session.Targets.size()))
            BuildDevices().DeviceTypeCode = Session.Targets[index].TypeCode;
    };

    InstallEditorWindows();
    EditorShellHooks &editor = EditorHooks();
    editor.Hal = &Session.HAL;
    editor.SourceFocusChanged = [&Mdi](bool focused) { Mdi.SourceFocusChanged(focused); };
    editor.ShowEditMenu = [&Mdi](const QPoint &at) { Mdi.PopupEditMenu(at); };
    Mdi.IsFindWindowLoaded = [] { return FindWindowLoaded(); };
    AddGoToLineEntry(Mdi);

    ProjectWindowHooks &hooks = ProjectHooks();
    hooks.ClearCompilerStatus = [] { frmCstatus::Instance().ClearItems(); };
    hooks.AddCompilerStatus = [](const std::string &line) { frmCstatus::Instance().AddItem(line); };
    hooks.FocusCompilerStatus = [] { frmCstatus::Instance().ShowInMain(); };
    QPointer<frmMDI> mdi(&Mdi);
    hooks.CompilerProgress = [mdi]() -> CompileProgress * {
        static QPointer<frmMV31compiler> window;
        if (!window)
            window = new frmMV31compiler(mdi);
        return window.data();
    };
}

void ResetProjectForStartup()
{
    ResetProjectSession();
    ProjectDefaults();
}
