/*
 * Holds the main window's menu bar and toolbar as three constant tables. Each table is built once
 * on its first call and returned by reference, so every caller sees the same rows in the same
 * order. MenuEntries rows name their menu and optional submenu by the object names that MenuTitles
 * gives captions for, and that shared name is how an action finds its place. ToolbarEntries keys
 * each button by a string that also selects its drawing in ToolbarIcon. In captions, & marks the
 * mnemonic letter and && stands for a literal ampersand.
 */
#include "MdiMenus.h"

// Holds titles for both levels: mnuFilePrint and mnuFileRecent are the submenus that MenuEntries
// rows place under File, and the other six are top-level menus.
const std::vector<MenuTitle> &MenuTitles()
{
    // A function-local static is initialised once, on the first call, and lives until program
    // exit, so the returned reference stays valid for every caller.
    static const std::vector<MenuTitle> titles = {
        {"mnuFile", "&File"},        {"mnuEdit", "&Edit"},   {"mnuView", "&View"},
        {"mnuRun", "&Run"},          {"mnuWindow", "&Window"}, {"mnuHelp", "&Help"},
        {"mnuFilePrint", "&Print"},  {"mnuFileRecent", "Re&cent Projects"},
    };
    return titles;
}

// Rows are grouped by menu in display order. Within a group, separatorBefore puts a separator
// above that entry, so Load Program into Flash starts a new section of the File menu. A non-null
// submenu places the action inside that submenu, as the two Print rows do under mnuFilePrint.
const std::vector<MenuEntry> &MenuEntries()
{
    // Each shortcut is QKeySequence text, and an empty string leaves the action without a key.
    static const std::vector<MenuEntry> entries = {
        {Cmd::NewProject, "mnuFile", nullptr, false, "mnuFileNew", "&New Project...", "Ctrl+N"},
        {Cmd::OpenProject, "mnuFile", nullptr, false, "mnuFileOpen", "&Open Project...", "Ctrl+O"},
        {Cmd::SaveProject, "mnuFile", nullptr, false, "mnuFileSave", "&Save Project", "Ctrl+S"},
        {Cmd::SaveAsProject, "mnuFile", nullptr, false, "mnuFileSaveAs", "Save &As Project...", ""},
        {Cmd::SaveAsSource, "mnuFile", nullptr, false, "mnuFileSaveSource", "Save As Source &File...", ""},
        {Cmd::LoadProgramIntoFlash, "mnuFile", nullptr, true, "mnuFileLoadProgram", "Load Program into Flash",
         "Ctrl+W"},
        {Cmd::LoadFileIntoFlash, "mnuFile", nullptr, true, "mnuFileLoadFile", "&Load File into Flash...", ""},
        {Cmd::ReadFileFromFlash, "mnuFile", nullptr, false, "mnuFileReadFile", "&Read File from Flash...", ""},
        {Cmd::ReadAllFromFlash, "mnuFile", nullptr, false, "mnuFileReadAll", "Read &All File(s) from Flash...",
         ""},
        {Cmd::DeleteFileFromFlash, "mnuFile", nullptr, false, "mnuFileDelete", "&Delete File from Flash", ""},
        {Cmd::Properties, "mnuFile", nullptr, false, "mnuFileProperties", "Proper&ties...", ""},
        {Cmd::Refresh, "mnuFile", nullptr, false, "mnuFileRefresh", "Re&fresh", ""},
        {Cmd::PrintSource, "mnuFile", "mnuFilePrint", true, "mnuPrintSource", "&Source Program File...",
         "Ctrl+P"},
        {Cmd::PrintFlashListing, "mnuFile", "mnuFilePrint", false, "mnuPrintFlash", "&Flash File Listing...",
         ""},
        {Cmd::RecentProjects, "mnuFile", "mnuFileRecent", true, "mnuFileRecent", "Re&cent Projects", ""},
        {Cmd::Exit, "mnuFile", nullptr, true, "mnuFileExit", "E&xit", ""},

        {Cmd::Cut, "mnuEdit", nullptr, false, "mnuEditCut", "Cu&t", "Ctrl+X"},
        {Cmd::Copy, "mnuEdit", nullptr, false, "mnuEditCopy", "&Copy", "Ctrl+C"},
        {Cmd::Paste, "mnuEdit", nullptr, false, "mnuEditPaste", "&Paste", "Ctrl+V"},
        {Cmd::SelectAll, "mnuEdit", nullptr, false, "mnuEditSelectAll", "Select &All", "Ctrl+A"},
        {Cmd::Find, "mnuEdit", nullptr, true, "mnuEditFind", "&Find...", "Ctrl+F"},
        {Cmd::FindNext, "mnuEdit", nullptr, false, "mnuEditFindNext", "Find &Next", "F3"},
        {Cmd::Replace, "mnuEdit", nullptr, false, "mnuEditReplace", "&Replace...", ""},

        {Cmd::ProjectSettings, "mnuView", nullptr, false, "mnuViewProject", "&Project Settings...", ""},
        {Cmd::SourceFiles, "mnuView", nullptr, false, "mnuViewSource", "&Source File(s)", ""},
        {Cmd::CompilerStatus, "mnuView", nullptr, false, "mnuViewCompiler", "&Compiler Status", ""},
        {Cmd::DataWatch, "mnuView", nullptr, true, "mnuViewWatch", "&Data Watch", ""},
        {Cmd::ProcessorStatus, "mnuView", nullptr, false, "mnuViewStatus", "Processor &Status", ""},
        {Cmd::Immediate, "mnuView", nullptr, false, "mnuViewImmediate", "&Immediate", ""},
        {Cmd::FlashFiles, "mnuView", nullptr, true, "mnuViewFlash", "&Flash Memory File(s)", ""},
        {Cmd::CommLink, "mnuView", nullptr, false, "mnuViewLink", "Device Communications &Link", ""},
        {Cmd::ControlPanel, "mnuView", nullptr, false, "mnuViewControl", "Control Panel...", ""},

        {Cmd::Compile, "mnuRun", nullptr, false, "mnuRunCompile", "&Compile", "Shift+F5"},
        {Cmd::CompileLoadRun, "mnuRun", nullptr, false, "mnuRunCompileLoadRun", "Compile && Load && R&un",
         "Ctrl+F5"},
        {Cmd::LoadRun, "mnuRun", nullptr, false, "mnuRunLoadRun", "L&oad && Run", "F5"},
        {Cmd::Run, "mnuRun", nullptr, false, "mnuRunRun", "&Run", ""},
        {Cmd::Stop, "mnuRun", nullptr, true, "mnuRunStop", "&Stop", "F7"},
        {Cmd::StopAll, "mnuRun", nullptr, false, "mnuRunStopAll", "Stop &All", ""},
        {Cmd::RunFlashProgram, "mnuRun", nullptr, true, "mnuRunFlash", "Run &Flash Program...", ""},
        {Cmd::ResetDevice, "mnuRun", nullptr, true, "mnuRunReset", "Reset &Device", "Ctrl+R"},

        {Cmd::TileHorizontally, "mnuWindow", nullptr, false, "mnuWindowTileH", "Tile &Horizontally", ""},
        {Cmd::TileVertically, "mnuWindow", nullptr, false, "mnuWindowTileV", "Tile &Vertically", ""},
        {Cmd::Cascade, "mnuWindow", nullptr, false, "mnuWindowCascade", "&Cascade", ""},
        {Cmd::ArrangeIcons, "mnuWindow", nullptr, false, "mnuWindowArrange", "&Arrange Icons", ""},

        {Cmd::HelpContents, "mnuHelp", nullptr, false, "mnuHelpContents", "&Contents", ""},
        {Cmd::HelpSearch, "mnuHelp", nullptr, false, "mnuHelpSearch", "&Search Help On...", ""},
        {Cmd::DeviceInformation, "mnuHelp", nullptr, true, "mnuHelpDevice", "&Device Information...", ""},
        {Cmd::UpdateSystemFiles, "mnuHelp", nullptr, true, "mnuHelpUpdate", "&Update System Files...", ""},
        {Cmd::RestoreSystemFiles, "mnuHelp", nullptr, false, "mnuHelpRestore", "&Restore System Files...", ""},
        {Cmd::TechnicalSupport, "mnuHelp", nullptr, true, "mnuHelpSupport", "&Technical Support...", ""},
        {Cmd::About, "mnuHelp", nullptr, false, "mnuHelpAbout", "&About...", ""},
    };
    return entries;
}

// Holds fourteen buttons in display order, and each key matches one entry in the painter table of
// ToolbarIcons, so ToolbarIcon draws an icon for every row. Print, Cut, Copy, Paste, Find and Init
// use their own ...Button commands, while the other eight reuse the Cmd values of menu entries.
const std::vector<ToolbarEntry> &ToolbarEntries()
{
    // separatorBefore is true on Cut, Init, Compile, Refresh and Reset, which splits the bar into
    // six groups.
    static const std::vector<ToolbarEntry> entries = {
        {"Open", Cmd::OpenProject, "Open Project File(s)", false},
        {"Save", Cmd::SaveProject, "Save Project File(s)", false},
        {"Print", Cmd::PrintButton, "Print Source File or Flash File List", false},
        {"Cut", Cmd::CutButton, "Cut Selection to the Clipboard", true},
        {"Copy", Cmd::CopyButton, "Copy Selection to the Clipboard", false},
        {"Paste", Cmd::PasteButton, "Paste Text from the Clipboard", false},
        {"Find", Cmd::FindButton, "Find Text", false},
        {"Init", Cmd::InitButton, "Initialize Communication Link", true},
        {"Compile", Cmd::Compile, "Compile the Project File(s)", true},
        {"LoadRun", Cmd::LoadRun, "Load && Run Compiled Program", false},
        {"Stop", Cmd::Stop, "Stop the Program", false},
        {"StopAll", Cmd::StopAll, "Stop all Programs", false},
        {"Refresh", Cmd::Refresh, "Refresh Flash File Listing", true},
        {"Reset", Cmd::ResetDevice, "Reset Device Settings", true},
    };
    return entries;
}
