#pragma once
#include "Library.h"
#include "ProjectRecord.h"

#include <functional>
#include <string>

class CompileProgress;
class clsFFS;
class clsMain;
class frmComm;
struct DeviceConnection;

// The current project and its libraries: one of each for the whole run.
ProjectRecord &Project();
Library &ProjectLibrary();
// Recreates both for the current program folder (start-up and tests).
void ResetProjectSession();

// Windows of other parts that the project and build commands drive. Whoever
// creates such a window sets its hooks; an unset hook does nothing.
struct ProjectWindowHooks {
    // Source editor.
    std::function<bool()> SourceTextChanged;      // its text has unsaved changes
    std::function<void()> ClearSourceChanged;
    std::function<void()> OpenSourceWindow;
    std::function<void()> CloseSourceWindow;
    std::function<std::string()> SaveSourceFile; // saves the current file; empty or the error
    std::function<void()> ReapplyInstantHelp;     // reloads the help pane after a compile
    // Project settings dialog, shown modally; false when the user cancelled it.
    std::function<bool()> ShowProjectSettings;
    // Compiler status list and the compiler's progress window.
    std::function<void()> ClearCompilerStatus;
    std::function<void(const std::string &)> AddCompilerStatus;
    std::function<void()> FocusCompilerStatus;
    std::function<CompileProgress *()> CompilerProgress; // nullptr: no progress shown
};
ProjectWindowHooks &ProjectHooks();

// The device objects and the connection record, created by start-up.
struct ProjectDevices {
    frmComm *Comm = nullptr;
    clsMain *Main = nullptr;
    clsFFS *FFS = nullptr;
    DeviceConnection *Record = nullptr;
    int DeviceTypeCode = 0; // of the connected target
};
ProjectDevices &BuildDevices();
