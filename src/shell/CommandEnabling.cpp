/*
 * Turns program state into the enabled flags of the main window's commands. Each routine sets a
 * fixed group of commands to one value computed from its arguments, through SetAll and Set, so a
 * command's menu entry and its toolbar button always change together. The program-load commands
 * and Stop, StopAll, Run Flash Program and Reset Device belong to more than one routine, so the
 * routine called last decides their state. ToolbarCommand maps a toolbar button's key to the
 * command that button runs.
 */
#include "CommandEnabling.h"

#include "MiscStuff.h"

#include <initializer_list>
#include <utility>

namespace {

void SetAll(CommandEnabling &e, std::initializer_list<Cmd> cmds, bool on)
{
    for (Cmd c : cmds)
        e.Set(c, on);
}

// Commands that need an open project and a free link.
constexpr std::initializer_list<Cmd> ProgramLoadCommands = {Cmd::LoadProgramIntoFlash, Cmd::CompileLoadRun,
                                                            Cmd::LoadRun, Cmd::Run};

} // namespace

CommandEnabling::CommandEnabling()
{
    // Only this list is switched on; every other command stays disabled because both flag arrays
    // start value-initialized to false.
    SetAll(*this,
           {Cmd::NewProject, Cmd::OpenProject, Cmd::RecentProjects, Cmd::Exit, Cmd::DataWatch,
            Cmd::ProcessorStatus, Cmd::Immediate, Cmd::FlashFiles, Cmd::CommLink, Cmd::ControlPanel,
            Cmd::RunFlashProgram, Cmd::ResetDevice, Cmd::InitButton, Cmd::TileHorizontally,
            Cmd::TileVertically, Cmd::Cascade, Cmd::ArrangeIcons, Cmd::HelpContents, Cmd::HelpSearch,
            Cmd::DeviceInformation, Cmd::UpdateSystemFiles, Cmd::RestoreSystemFiles, Cmd::TechnicalSupport,
            Cmd::About},
           true);
}

void CommandEnabling::ForConnection(bool Connected, bool ProjectOpen)
{
    // Loading or running needs both a link and a project: Connected=true with ProjectOpen=false
    // leaves all four disabled.
    SetAll(*this, ProgramLoadCommands, ProjectOpen && Connected);
    SetAll(*this, {Cmd::DataWatch, Cmd::ProcessorStatus, Cmd::Immediate, Cmd::FlashFiles}, Connected);
    // ForBusy also sets these four; whichever of the two routines runs later wins.
    SetAll(*this, {Cmd::Stop, Cmd::StopAll, Cmd::RunFlashProgram, Cmd::ResetDevice}, Connected);
}

void CommandEnabling::ForProject(bool On, bool Connected)
{
    SetAll(*this,
           {Cmd::ProjectSettings, Cmd::SourceFiles, Cmd::CompilerStatus, Cmd::SaveProject, Cmd::SaveAsProject,
            Cmd::Compile},
           On);
    // Uses the same combined rule as ForConnection, so opening a project while unconnected keeps
    // loading disabled.
    SetAll(*this, ProgramLoadCommands, On && Connected);
}

void CommandEnabling::ForBusy(bool Busy, bool ProjectOpen)
{
    // Here the program-load commands depend only on ProjectOpen and Busy; the connection is not
    // looked at.
    SetAll(*this, ProgramLoadCommands, ProjectOpen && !Busy);
    SetAll(*this, {Cmd::Stop, Cmd::StopAll, Cmd::RunFlashProgram, Cmd::ResetDevice, Cmd::InitButton}, !Busy);
}

void CommandEnabling::ForExplorer(bool On)
{
    SetAll(*this,
           {Cmd::LoadFileIntoFlash, Cmd::ReadFileFromFlash, Cmd::ReadAllFromFlash, Cmd::DeleteFileFromFlash,
            Cmd::Properties, Cmd::Refresh, Cmd::PrintFlashListing},
           On);
}

void CommandEnabling::ForSource(bool On) { SetAll(*this, {Cmd::SaveAsSource, Cmd::PrintSource}, On); }

void CommandEnabling::ForSourceFocus(bool Focused)
{
    SetAll(*this, {Cmd::CutButton, Cmd::CopyButton, Cmd::PasteButton, Cmd::FindButton, Cmd::PrintButton},
           Focused);
}

void CommandEnabling::ForEditMenu(bool EditableControl, bool SourceWindowOpen, bool FindWindowLoaded)
{
    SetAll(*this, {Cmd::Cut, Cmd::Copy, Cmd::Paste, Cmd::SelectAll}, EditableControl);
    SetAll(*this, {Cmd::Find, Cmd::Replace}, SourceWindowOpen);
    // Find Next depends only on whether the find window exists, not on the source window.
    Set(Cmd::FindNext, FindWindowLoaded);
}

std::optional<Cmd> ToolbarCommand(const std::string &Key)
{
    static const std::pair<const char *, Cmd> keys[] = {
        {"OPEN", Cmd::OpenProject}, {"SAVE", Cmd::SaveProject},     {"PRINT", Cmd::PrintButton},
        {"CUT", Cmd::CutButton},    {"COPY", Cmd::CopyButton},      {"PASTE", Cmd::PasteButton},
        {"FIND", Cmd::FindButton},  {"INIT", Cmd::InitButton},      {"COMPILE", Cmd::Compile},
        {"LOADRUN", Cmd::LoadRun},  {"STOP", Cmd::Stop},            {"STOPALL", Cmd::StopAll},
        {"REFRESH", Cmd::Refresh},  {"RESET", Cmd::ResetDevice},
    };
    // Upper-casing the key against the upper-case table gives the case-blind match: "LoadRun"
    // becomes "LOADRUN" and yields Cmd::LoadRun.
    const std::string wanted = UpperText(Key);
    for (const auto &[key, cmd] : keys)
        if (wanted == key)
            return cmd;
    // An unknown key such as "HELP" gives no command.
    return std::nullopt;
}
