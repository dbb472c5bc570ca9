#pragma once
#include <array>
#include <optional>
#include <string>

// The enabled state of the main window's commands and the rules that change
// it. No widgets here: the main window pushes the state to its actions after
// every change, and tests read it directly.

enum class Cmd : int {
    // File
    NewProject,
    OpenProject, // shared with the Open button
    SaveProject, // shared with the Save button
    SaveAsProject,
    SaveAsSource,
    LoadProgramIntoFlash,
    LoadFileIntoFlash,
    ReadFileFromFlash,
    ReadAllFromFlash,
    DeleteFileFromFlash,
    Properties,
    Refresh, // shared with the Refresh button
    PrintSource,
    PrintFlashListing,
    RecentProjects,
    Exit,
    // Edit
    Cut,
    Copy,
    Paste,
    SelectAll,
    Find,
    FindNext,
    Replace,
    // View
    ProjectSettings,
    SourceFiles,
    CompilerStatus,
    DataWatch,
    ProcessorStatus,
    Immediate,
    FlashFiles,
    CommLink,
    ControlPanel,
    // Run
    Compile,        // shared with the Compile button
    CompileLoadRun,
    LoadRun,        // shared with the LoadRun button
    Run,
    Stop,           // shared with the Stop button
    StopAll,        // shared with the StopAll button
    RunFlashProgram,
    ResetDevice,    // shared with the Reset button
    // Window and Help: enabled throughout
    TileHorizontally,
    TileVertically,
    Cascade,
    ArrangeIcons,
    HelpContents,
    HelpSearch,
    DeviceInformation,
    UpdateSystemFiles,
    RestoreSystemFiles,
    TechnicalSupport,
    About,
    // Toolbar buttons with rules of their own
    PrintButton,
    CutButton,
    CopyButton,
    PasteButton,
    FindButton,
    InitButton,
    Count
};

constexpr int CmdCount = static_cast<int>(Cmd::Count);

class CommandEnabling
{
public:
    // The designed start state: New, Open, Recent Projects, Exit, Data Watch,
    // Processor Status, Immediate, Flash Memory File(s), Device Communications
    // Link, Control Panel, Run Flash Program, Reset Device, every Window and
    // Help entry and the Open and Init buttons enabled; every other command
    // disabled.
    CommandEnabling();

    bool IsEnabled(Cmd c) const { return enabled_[static_cast<int>(c)]; }
    // A rule sets a command's menu entry and its toolbar button together.
    void Set(Cmd c, bool on) { enabled_[static_cast<int>(c)] = button_[static_cast<int>(c)] = on; }
    // A toolbar button has a state of its own: SetTBstatus changes it alone.
    bool IsButtonEnabled(Cmd c) const { return button_[static_cast<int>(c)]; }
    void SetButton(Cmd c, bool on) { button_[static_cast<int>(c)] = on; }

    // The five routines. Each sets only the commands its rule names.
    void ForConnection(bool Connected, bool ProjectOpen);
    void ForProject(bool On, bool Connected);
    void ForBusy(bool Busy, bool ProjectOpen);
    void ForExplorer(bool On);
    void ForSource(bool On);

    // The source text gained or lost the focus: Cut, Copy, Paste, Find and
    // Print buttons.
    void ForSourceFocus(bool Focused);

    // Opening the Edit menu.
    void ForEditMenu(bool EditableControl, bool SourceWindowOpen, bool FindWindowLoaded);

private:
    std::array<bool, CmdCount> enabled_{};
    std::array<bool, CmdCount> button_{};
};

// The command run by the toolbar button with Key (compared without regard to
// case): "Open", "Save", "Print", "Cut", "Copy", "Paste", "Find", "Init",
// "Compile", "LoadRun", "Stop", "StopAll", "Refresh", "Reset".
std::optional<Cmd> ToolbarCommand(const std::string &Key);
