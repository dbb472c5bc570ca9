#pragma once
#include <functional>
#include <string>

class QPoint;
class clsHAL;
class frmFind;
class frmSource;

// Entry points of the source editor, the find window and the project
// settings dialog for the main window.

// The open source window, or nullptr.
frmSource *SourceWindow();
// View > Source File(s): opens the window (or brings it forward) with the
// shell's instant help setting and the project's VTP version.
void OpenSourceWindow();
// Closes the source window (asks about unsaved changes unless cleared).
void CloseSourceWindow();

// Edit > Find (false) and Edit > Replace (true), with the editor's selection as search text.
void ShowFindWindow(bool Replace);
// Edit > Find Next.
void FindNextCommand();
// Edit > Go to Line...: asks for a line number and puts the caret there.
void GoToLineCommand();
// Whether the find window is loaded (Edit > Find Next is enabled).
bool FindWindowLoaded();
frmFind *FindWindow();

// View > Project Settings: the dialog, modal; refreshes the source window
// when the source list or the libraries changed.
bool ShowProjectSettings();

// What the main window lends the editor: the property accessor for the help
// pane, the focus of the source text and the Edit menu as pop-up.
struct EditorShellHooks {
    const clsHAL *Hal = nullptr;
    std::function<void(bool)> SourceFocusChanged;
    std::function<void(const QPoint &)> ShowEditMenu;
    std::function<void(bool)> FindWindowChanged; // loaded / unloaded: Edit > Find Next
    std::function<void(frmSource *)> SourceWindowCreated; // before its first file is shown
};
EditorShellHooks &EditorHooks();

// Sets the project hooks (source window, settings dialog, save, instant help)
// and the compiler status list's line selection. Called once by start-up.
void InstallEditorWindows();
