#include "MdiWiring.h"

#include "MainMod.h"
#include "EditorWindows.h"
#include "ExplorerCommands.h"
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

// Edit > Next Error (F4) and Previous Error (Shift+F4): the compiler status
// list's next line that points at a source line, shown in the editor.
void AddErrorStepEntries(frmMDI &Mdi)
{
    auto *edit = Mdi.findChild<QMenu *>("mnuEdit");
    if (!edit || Mdi.findChild<QAction *>("mnuEditNextError"))
        return;
    edit->addSeparator();
    const struct {
        const char *Name, *Caption, *Key;
        int Step;
    } entries[] = {{"mnuEditNextError", "Ne&xt Error", "F4", 1},
                   {"mnuEditPreviousError", "Pre&vious Error", "Shift+F4", -1}};
    for (const auto &e : entries) {
        auto *action = new QAction(e.Caption, &Mdi);
        action->setObjectName(e.Name);
        action->setShortcut(QKeySequence(e.Key));
        action->setShortcutContext(Qt::WindowShortcut);
        edit->addAction(action);
        Mdi.addAction(action);
        const int step = e.Step;
        QObject::connect(action, &QAction::triggered, &Mdi, [step] {
            if (frmCstatus::Loaded())
                frmCstatus::Instance().GoToError(step);
        });
    }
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
    Mdi.OnConnectionChanged = [&Session](bool) {
        ExplorerConnectionChanged(Session.Record);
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
    AddErrorStepEntries(Mdi);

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
