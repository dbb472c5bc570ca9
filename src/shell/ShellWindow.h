#pragma once
#include <string>

class QWidget;

// What the main window offers to the layers below the shell's windows: status
// texts, command enabling, the file dialog and the MDI area. The main window
// implements it and registers itself with SetMainWindow at start-up, so the
// project, build and flash commands reach it without depending on it.
class ShellWindow
{
public:
    virtual ~ShellWindow() = default;

    // Status bar identifiers for StatusUpdate.
    static constexpr int StatusInfo = 10001;  // panel 1
    static constexpr int StatusState = 10002; // panel 2

    // 10001 writes panel 1, 10002 panel 2; others are ignored. Repaints at once.
    virtual void StatusUpdate(int StatusID, const std::string &StatusData) = 0;
    // Writes panel 2 and repaints.
    virtual void SetStatusPanel(const std::string &StatusText) = 0;
    // Panel 1 and panel 2; the text "*" leaves that panel unchanged.
    virtual void SetStatusTexts(const std::string &Info, const std::string &Status) = 0;
    // 0 clears panels 3 and 4, 1 "Tx", 2 "Rx", 3 both; sets the activity flag.
    virtual void SetCommActivity(int Action) = 0;
    // Enables the first toolbar button whose key matches without regard to case.
    virtual void SetTBstatus(const std::string &ButtonKey, bool IsEnabled) = 0;

    // Open or save dialog. Filter is "Description|pattern|..." ("All Files
    // (*.*)|*.*" when empty). Returns false with both outputs empty when the
    // user cancels or the dialog fails.
    virtual bool GetFileDialogName(const std::string &InitDir, const std::string &Filter,
                                   std::string &FilePath, std::string &FileTitle, bool IsOpenFile,
                                   const std::string &DialogTitle) = 0;

    // The five enabling routines of the main window's commands.
    virtual void EnableForConnection(bool Connected) = 0;
    virtual void EnableForProject(bool On) = 0;
    virtual void EnableForBusy(bool Busy) = 0;
    virtual void EnableForExplorer(bool On) = 0;
    virtual void EnableForSource(bool On) = 0;

    // Re-captions the four File > Recent Projects entries from the shell state.
    virtual void UpdateRecentMenu() = 0;
    // Main window caption: "M.V. Atelier:  Project:  " + Name.
    virtual void SetProjectCaption(const std::string &Name) = 0;

    // The main window as parent for dialogs and message boxes.
    virtual QWidget *Widget() = 0;
    // Adds Child to the MDI area on first call, then shows and activates it.
    virtual void ShowChildWindow(QWidget *Child) = 0;

    // While set, the main timer calls the processor status / data watch windows.
    bool UpdateProcessorStatus = false;
    bool UpdateWatchWindow = false;
};

// The main window of the program; nullptr before start-up has made it (and in
// tests that run commands without one).
ShellWindow *MainWindow();
void SetMainWindow(ShellWindow *Window);
