#pragma once
#include "CommandEnabling.h"
#include "DeviceUi.h"
#include "ShellWindow.h"

#include <QList>
#include <QMainWindow>
#include <QRect>

#include <array>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

// The main window: a multiple-document frame with the menus, the toolbar
// tbTools, the status bar stbInfo and the 200 ms timer. Every command is
// routed from here to the code that does the work.
class frmMDI : public QMainWindow, public ShellWindow, public DeviceUi
{
public:
    explicit frmMDI(QWidget *parent = nullptr);
    ~frmMDI() override;

    // ShellWindow
    void StatusUpdate(int StatusID, const std::string &StatusData) override;
    void SetStatusPanel(const std::string &StatusText) override;
    void SetStatusTexts(const std::string &Info, const std::string &Status) override;
    void SetCommActivity(int Action) override;
    void SetTBstatus(const std::string &ButtonKey, bool IsEnabled) override;
    bool GetFileDialogName(const std::string &InitDir, const std::string &Filter, std::string &FilePath,
                           std::string &FileTitle, bool IsOpenFile, const std::string &DialogTitle) override;
    void EnableForConnection(bool Connected) override;
    void EnableForProject(bool On) override;
    void EnableForBusy(bool Busy) override;
    void EnableForExplorer(bool On) override;
    void EnableForSource(bool On) override;
    void UpdateRecentMenu() override;
    void SetProjectCaption(const std::string &Name) override;
    QWidget *Widget() override { return this; }
    void ShowChildWindow(QWidget *Child) override;

    // DeviceUi: the device objects' message boxes (standard error when unattended).
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override;
    bool Unattended = false;

    // The help file the Help menu shows.
    QString HelpFile;

    // The window's position (frame) and size (inner) in normal state, kept
    // while it is maximized or minimized.
    QRect NormalPlacement() const { return normal_; }

    // Opens a project file (empty or "-": asks for it), as a recent entry does.
    void OpenProjectFile(const std::string &Path);
    // Opens the control panel of instrument type 1..3 (modal, timer stopped).
    void OpenControlPanelType(int Type);

    // The enabled state as the rules left it, and the action of a command
    // (its menu entry's, or its toolbar button's when it has no menu entry).
    const CommandEnabling &Enabling() const { return enabling_; }
    QAction *CommandAction(Cmd c) const;
    QAction *ButtonAction(Cmd c) const { return buttonActions_[static_cast<int>(c)]; }

    // Status bar panel texts, 1..4.
    QString PanelText(int Panel) const;

    // The 200 ms timer; started at the end of start-up.
    void StartTimer();
    void StopTimer();
    bool TimerRunning() const;
    // One tick of the main timer (the timer calls it; tests may too).
    void TimerTick();

    // Shows the View menu's separator and "Control Panel..." for the rest of the run.
    void UnlockControlPanel();
    bool ControlPanelUnlocked() const;

    QMdiArea *MdiArea() const { return mdi_; }

    // Runs a command as its menu entry or toolbar button does.
    void RunCommand(Cmd c);

    // The source text gained or lost the keyboard focus.
    void SourceFocusChanged(bool Focused);

    // Opens the Edit menu as a pop-up menu at the global position At.
    void PopupEditMenu(const QPoint &At);

    // The control of the active child window that carries the tag
    // "Editable", or nullptr.
    QWidget *EditableControl() const;

    // Hooks set by start-up. Without them the window keeps the project and
    // connection state from the last EnableForProject / EnableForConnection.
    std::function<bool()> IsProjectOpen;
    std::function<bool()> IsConnected;
    std::function<bool()> IsFindWindowLoaded;
    std::function<void(bool)> OnConnectionChanged;
    std::function<void()> ProcessorStatusTimer;
    std::function<void()> WatchWindowTimer;
    // Called on every tick (the debugger's marks of the lines the VTPs are in).
    std::function<void()> DebuggerTimer;
    // Asked when the window is about to close: true cancels the exit.
    std::function<bool()> AskSaveOnExit;
    // Called once the close is accepted (writes the settings file).
    std::function<void()> OnUnload;

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    QMenu *MenuNamed(const char *name, QMenu *parent);
    void PrepareEditMenu();
    void FillWindowList();
    void OpenRecent(int Slot);
    void NotAvailable(Cmd c);
    void RecordPlacement();
    void ChooseControlPanel();
    void EditCommand(const char *Slot);
    void Arrange(Cmd c);
    void RefreshAfterMaintenance();
    void ShowHelp(bool Search);
    void ApplyEnabling();
    void RepaintStatus();
    bool ProjectOpen() const;
    bool Connected() const;

    CommandEnabling enabling_;
    std::array<QAction *, CmdCount> actions_{};
    std::array<QAction *, CmdCount> buttonActions_{}; // the toolbar's own actions
    std::array<QAction *, 4> recentActions_{};
    QAction *controlPanelSeparator_ = nullptr;
    QMenu *editMenu_ = nullptr;
    QMenu *windowMenu_ = nullptr;
    QAction *windowListSeparator_ = nullptr;
    QList<QAction *> windowListActions_;
    QToolBar *toolBar_ = nullptr;
    std::array<QLabel *, 4> panels_{};
    QMdiArea *mdi_ = nullptr;
    QTimer *timer_ = nullptr;
    bool activity_ = false;
    bool projectOpen_ = false;
    bool connected_ = false;
    QRect normal_;
};
