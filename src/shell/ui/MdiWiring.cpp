#include "MdiWiring.h"

#include "MainMod.h"
#include "EditorWindows.h"
#include "ExplorerCommands.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "frmCstatus.h"
#include "frmMDI.h"
#include "frmMV31compiler.h"

#include <QPointer>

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
