// debug, where, continue, step, step-into, step-out, vars: source-level
// debugging on the instrument. Each run reads the project's debug build from
// its folder and the VTPs' state from the instrument, so the commands work
// one after another against the same instrument.
#include "CliCommands.h"
#include "CliDevice.h"
#include "CliJson.h"
#include "CliOptions.h"
#include "CliStatus.h"
#include "CommandLineCompile.h"
#include "CompileProject.h"
#include "DebugSession.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "ProjectFile.h"
#include "ProjectRecord.h"
#include "WaitMsEvents.h"
#include "WatchSection.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace
{

// The default wait for a halt, in seconds. --timeout replaces it.
constexpr int kDefaultTimeoutS = 10;

// Vtp 0 means no VTP was asked for, so the first halted one is taken. TimeoutGiven tells where
// whether to wait before reporting.
struct DebugArgs {
    std::string Project;
    int Vtp = 0;
    int TimeoutMs = kDefaultTimeoutS * 1000;
    bool TimeoutGiven = false;
    std::vector<Breakpoint> Breaks;
    std::vector<std::string> Sets; // NAME=VALUE
};

bool ReadBreak(const std::string &Text, Breakpoint &B)
{
    const size_t colon = Text.rfind(':');
    // A text without a colon, or with an empty file part, is refused.
    if (colon == std::string::npos || colon == 0)
        return false;
    int line = 0;
    // The line must be decimal digits and at least 1.
    if (!ParseDecimalDigits(Text.substr(colon + 1), line) || line < 1)
        return false;
    B.File = fs::path(Text.substr(0, colon)).filename().string();
    B.Line = line;
    return true;
}

// The command's own arguments; 0 or the usage status after the message.
int ParseArgs(CliContext &Context, bool Breaks, bool Sets, DebugArgs &A)
{
    // Works on a copy, so taken options are erased from the copy while Context keeps the full
    // list.
    std::vector<std::string> args = Context.Options.Args;
    std::string value;
    bool found = false;
    if (!TakeOptionValue(args, "--vtp", value, found))
        return CommandUsage(Context, "--vtp needs a VTP number 1..4");
    // A --vtp outside 1..4 is refused. Without --vtp, A.Vtp stays 0.
    if (found && (!ParseDecimalDigits(value, A.Vtp) || A.Vtp < 1 || A.Vtp > 4))
        return CommandUsage(Context, "--vtp " + value + " is not 1..4");
    if (!TakeOptionValue(args, "--timeout", value, found))
        return CommandUsage(Context, "--timeout needs seconds");
    if (found) {
        int seconds = 0;
        if (!ParseDecimalDigits(value, seconds) || seconds < 1)
            return CommandUsage(Context, "--timeout " + value + " is not a whole number of seconds");
        // For example, --timeout 5 gives 5000 ms.
        A.TimeoutMs = seconds * 1000;
        A.TimeoutGiven = true;
    }
    // --break may repeat. Each pass takes the next one out of args until none is left; --set below
    // works the same way.
    while (Breaks) {
        if (!TakeOptionValue(args, "--break", value, found))
            return CommandUsage(Context, "--break needs FILE:LINE");
        if (!found)
            break;
        Breakpoint b;
        if (!ReadBreak(value, b))
            return CommandUsage(Context, "--break " + value + " is not FILE:LINE");
        A.Breaks.push_back(b);
    }
    while (Sets) {
        if (!TakeOptionValue(args, "--set", value, found))
            return CommandUsage(Context, "--set needs NAME=VALUE");
        if (!found)
            break;
        // The name part must be non-empty, but the value may be empty: "S=" passes.
        if (value.find('=') == std::string::npos || value.front() == '=')
            return CommandUsage(Context, "--set " + value + " is not NAME=VALUE");
        A.Sets.push_back(value);
    }
    // After the options, exactly one readable project file must remain. args[0] is read only once
    // that holds.
    if (const int status = OneProjectFile(Context, args))
        return status;
    A.Project = args[0];
    return CliStatus::Ok;
}

std::string PlaceText(const VtpPlace &P)
{
    return P.File.empty() ? std::string("(no source line)")
                          : OutputText(P.File) + ":" + std::to_string(P.Line);
}

QJsonObject PlaceJson(const VtpPlace &P)
{
    QJsonObject o{
        {"vtp", P.Vtp}, {"state", QString::fromStdString(RunStateText(P.State))}, {"stateCode", P.State}};
    // The pc and the source place are given only for a halted VTP or when a pc is known.
    if (P.Halted() || P.Pc >= 0) {
        o["pc"] = P.Pc;
        if (!P.File.empty()) {
            o["file"] = JsonText(P.File);
            o["line"] = P.Line;
        }
    }
    return o;
}

QJsonArray VariablesJson(const std::vector<VariableValue> &Values)
{
    QJsonArray a;
    for (const VariableValue &v : Values) {
        // Type code 'S' is shown as string; any other type is shown as numeric.
        QJsonObject o{{"name", JsonText(v.Symbol.Name)},
                      {"type", v.Symbol.Type == 'S' ? "string" : "numeric"},
                      {"kind", QString(QChar(v.Symbol.Kind))},
                      {"scope", JsonText(v.Symbol.Scope)},
                      {"writable", v.Writable}};
        // A variable that could not be read carries an error key instead of a value.
        if (v.Error.empty())
            o["value"] = JsonText(v.Value);
        else
            o["error"] = JsonText(v.Error);
        a.append(o);
    }
    return a;
}

void PrintVariables(const std::vector<VariableValue> &Values)
{
    // An unreadable variable prints its error in parentheses in place of the value.
    for (const VariableValue &v : Values)
        std::cout << OutputText(v.Symbol.Name) << "="
                  << (v.Error.empty() ? OutputText(v.Value) : "(" + OutputText(v.Error) + ")") << '\n';
}

// A connected device and a session on the project's debug build.
struct Debugger {
    // device is declared before session, so it is built first, and session receives comm and main
    // objects that already exist. Swapping the two members would hand session unbuilt objects.
    explicit Debugger(const std::string &Folder) : device(Folder), session(device.Comm, device.Main) {}
    CliDevice device;
    DebugSession session;
};

int Connect(CliContext &Context, const DebugBuildResult &Build, Debugger &D)
{
    if (const int status = D.device.Connect(Context.Options))
        return status;
    std::string error;
    // A failed Open points the user to the debug command, which builds and loads what Open reads.
    if (!D.session.Open(Build, error)) {
        std::cerr << "mvat: " << error << " (run \"mvat debug\" first)\n";
        return CliStatus::Failed;
    }
    return CliStatus::Ok;
}

// The VTP a command acts on: --vtp, else the first halted one.
bool ChooseVtp(Debugger &D, int Asked, int &Vtp)
{
    std::string error;
    // Refresh reads every VTP's state first, so Place reflects the instrument as it is now.
    if (!D.session.Refresh(error)) {
        std::cerr << "mvat: " << error << '\n';
        return false;
    }
    Vtp = Asked;
    // With no --vtp, the scan starts at VTP 1 and keeps the first halted one. For example, with
    // VTPs 2 and 3 halted it picks 2.
    for (int n = 1; Vtp == 0 && n <= D.session.VtpCount(); ++n)
        if (D.session.Place(n).Halted())
            Vtp = n;
    if (Vtp == 0)
        std::cerr << "mvat: no VTP is halted\n";
    return Vtp != 0;
}

// Prints where a VTP stopped (and its variables) as text or JSON.
void Report(CliContext &Context, Debugger &D, const VtpPlace &P, bool WithVariables, QJsonObject Extra = {})
{
    std::string error;
    std::vector<VariableValue> values;
    // Variables are read only at a halt; otherwise the list stays empty.
    if (WithVariables && P.Halted())
        values = D.session.Variables(P.Vtp, error);
    if (Context.Options.Json) {
        QJsonObject o = PlaceJson(P);
        if (P.Halted())
            o["reason"] = HaltReasonText(D.session.ReasonOf(P.Vtp));
        if (WithVariables)
            o["variables"] = VariablesJson(values);
        // Extra keys such as breakpoints are added last and replace any key of the same name.
        for (auto it = Extra.begin(); it != Extra.end(); ++it)
            o[it.key()] = it.value();
        PrintJson(QJsonDocument(o));
        return;
    }
    if (P.Halted())
        std::cout << "VTP " << P.Vtp << " stopped at " << PlaceText(P) << '\n';
    else
        std::cout << "VTP " << P.Vtp << " " << RunStateText(P.State) << '\n';
    if (WithVariables)
        PrintVariables(values);
}

// Waits until the VTP halts or ends; false (status 1) when it still runs.
int WaitAndReport(CliContext &Context, Debugger &D, int Vtp, int TimeoutMs, bool WithVariables)
{
    // Polls every 20 ms until the VTP leaves Running and EventWait, or until TimeoutMs has passed
    // since start.
    const uint32_t start = TickCount();
    std::string error;
    for (;;) {
        if (!D.session.Refresh(error)) {
            std::cerr << "mvat: " << error << '\n';
            return CliStatus::Failed;
        }
        const VtpPlace &p = D.session.Place(Vtp);
        // EventWait counts as still going, so a VTP waiting for an event is waited on like a
        // running one.
        const bool going = p.State == VtpRunState::Running || p.State == VtpRunState::EventWait;
        if (!going) {
            Report(Context, D, p, WithVariables && p.Halted());
            // Any other state that is not running still reports its state but returns status 1,
            // because only a halt is a success.
            return p.Halted() ? CliStatus::Ok : CliStatus::Failed;
        }
        if (TicksSince(start, TickCount()) >= static_cast<uint32_t>(TimeoutMs)) {
            std::cerr << "mvat: VTP " << Vtp << " did not halt within " << TimeoutMs / 1000 << " s\n";
            // On timeout the current state is printed without variables.
            Report(Context, D, p, false);
            return CliStatus::Failed;
        }
        WaitMsEvents(20);
    }
}

ProjectRecord ReadRecord(const std::string &File)
{
    ProjectRecord record;
    WatchState watch;
    // Only the record is needed; the watch state read along with it is dropped.
    ReadProjectFile(File, record, watch);
    return record;
}

int Debug(CliContext &Context)
{
    DebugArgs a;
    if (const int status = ParseArgs(Context, true, false, a))
        return status;
    // debug waits for a halt, so it refuses to run without a breakpoint.
    if (a.Breaks.empty())
        return CommandUsage(Context, "needs at least one --break FILE:LINE");
    const CommandLineProject project = ResolveCommandLineProject(a.Project);
    std::cerr << "Compile for debugging..." << '\n';
    // The program folder is set first, so the build runs against this folder and its targets.
    SetProgramFolder(Context.ProgramFolder);
    const DebugBuildResult build =
        BuildForDebugging(project.File, a.Breaks, Context.ProgramFolder + "/targets/", project.Folder);
    if (build.Errors != 0) {
        std::cerr << "mvat: the debug build has errors (" << build.ErrFile << ")\n";
        return CliStatus::Failed;
    }
    QJsonArray placed;
    for (size_t i = 0; i < a.Breaks.size(); ++i) {
        const Breakpoint &asked = a.Breaks[i], &at = build.Placed[i];
        placed.append(QJsonObject{{"file", JsonText(asked.File)}, {"line", asked.Line}, {"placed", at.Line}});
        if (at.Line == 0)
            std::cerr << "mvat: no statement at or after " << asked.File << ":" << asked.Line << "\n";
        else if (at.Line != asked.Line)
            std::cerr << "breakpoint " << asked.File << ":" << asked.Line << " moved to line " << at.Line
                      << '\n';
    }
    // The connection is made only after a build without errors, so a failed compile leaves the
    // instrument untouched.
    Debugger d(Context.ProgramFolder);
    if (const int status = Connect(Context, build, d))
        return status;
    const ProjectRecord record = ReadRecord(project.File);
    RunSettings settings;
    settings.ResetBeforeRun = record.ResetBeforeRun;
    settings.RunWithLauncher = record.RunWithLauncher;
    settings.StartVTP = record.StartVTP;
    // The run settings come from the project file, plus the type code of the target that matched.
    settings.DeviceTypeCode = d.device.DeviceTypeCode();
    std::cerr << "Load and run the debug build..." << '\n';
    std::string error;
    // The load fails when LoadAndRun fails, or when a command was refused or lost.
    // ProgramCommandsAccepted prints its own message, so error may be empty here.
    if (!d.session.LoadAndRun(settings, error) || !d.device.ProgramCommandsAccepted(0)) {
        if (!error.empty())
            std::cerr << "mvat: " << error << '\n';
        return CliStatus::Failed;
    }
    VtpPlace p;
    // With a.Vtp 0, the wait ends at the first VTP that halts.
    if (!d.session.WaitForHalt(a.Vtp, a.TimeoutMs, p, error)) {
        std::cerr << "mvat: no VTP halted within " << a.TimeoutMs / 1000 << " s\n";
        return CliStatus::Failed;
    }
    // The JSON result carries the placed breakpoints next to the halt place, its reason and the
    // variables.
    Report(Context, d, p, true, QJsonObject{{"breakpoints", placed}});
    return CliStatus::Ok;
}

int OpenExisting(CliContext &Context, const DebugArgs &A, Debugger &D)
{
    const CommandLineProject project = ResolveCommandLineProject(A.Project);
    // Commands after debug use the debug build already in the project's folder and never compile.
    return Connect(Context, DebugBuildFiles(project.File, project.Folder), D);
}

int Where(CliContext &Context)
{
    DebugArgs a;
    if (const int status = ParseArgs(Context, false, false, a))
        return status;
    Debugger d(Context.ProgramFolder);
    if (const int status = OpenExisting(Context, a, d))
        return status;
    std::string error;
    // With --timeout: first the wait until a VTP (or VTP N) is halted.
    if (VtpPlace halted; a.TimeoutGiven && !d.session.WaitForHalt(a.Vtp, a.TimeoutMs, halted, error)) {
        std::cerr << "mvat: no VTP halted within " << a.TimeoutMs / 1000 << " s\n";
        return CliStatus::Failed;
    }
    if (!d.session.Refresh(error)) {
        std::cerr << "mvat: " << error << '\n';
        return CliStatus::Failed;
    }
    QJsonArray vtps;
    for (int n = 1; n <= d.session.VtpCount(); ++n) {
        if (a.Vtp != 0 && n != a.Vtp)
            continue;
        // A stopped VTP has no program counter to locate. For the others, Locate fills in the file
        // and line that Place then holds.
        if (d.session.Place(n).State != VtpRunState::Stopped && !d.session.Locate(n, error)) {
            std::cerr << "mvat: " << error << '\n';
            return CliStatus::Failed;
        }
        const VtpPlace &p = d.session.Place(n);
        vtps.append(PlaceJson(p));
        if (!Context.Options.Json) {
            std::cout << "VTP " << n << " " << RunStateText(p.State);
            if (p.State != VtpRunState::Stopped)
                std::cout << " " << PlaceText(p);
            std::cout << '\n';
        }
    }
    // The JSON document is printed once after the loop, so a failure partway through prints
    // nothing to standard output.
    if (Context.Options.Json)
        PrintJson(QJsonDocument(QJsonObject{{"vtps", vtps}}));
    return CliStatus::Ok;
}

// A command on one VTP of the running debug build: its arguments (with --set
// when Sets), the connection and the VTP asked for or the first halted one.
int OpenAtVtp(CliContext &Context, bool Sets, DebugArgs &A, Debugger &D, int &Vtp)
{
    if (const int status = ParseArgs(Context, false, Sets, A))
        return status;
    if (const int status = OpenExisting(Context, A, D))
        return status;
    // ChooseVtp has already printed its reason when it fails.
    return ChooseVtp(D, A.Vtp, Vtp) ? CliStatus::Ok : CliStatus::Failed;
}

int Act(CliContext &Context, bool IsStep, StepKind Kind)
{
    DebugArgs a;
    Debugger d(Context.ProgramFolder);
    int vtp = 0;
    if (const int status = OpenAtVtp(Context, false, a, d, vtp))
        return status;
    std::string error;
    if (!(IsStep ? d.session.Step(vtp, Kind, error) : d.session.Continue(vtp, error))) {
        std::cerr << "mvat: " << error << '\n';
        return CliStatus::Failed;
    }
    // Variables are not listed after continue or a step; the vars command reads them.
    return WaitAndReport(Context, d, vtp, a.TimeoutMs, false);
}

int Continue(CliContext &Context)
{
    // Kind is not used when IsStep is false; Over only fills the argument.
    return Act(Context, false, StepKind::Over);
}
int StepOver(CliContext &Context)
{
    return Act(Context, true, StepKind::Over);
}
int StepInto(CliContext &Context)
{
    return Act(Context, true, StepKind::Into);
}
int StepOut(CliContext &Context)
{
    return Act(Context, true, StepKind::Out);
}

int Vars(CliContext &Context)
{
    DebugArgs a;
    Debugger d(Context.ProgramFolder);
    int vtp = 0;
    if (const int status = OpenAtVtp(Context, true, a, d, vtp))
        return status;
    std::string error;
    // Each --set is written in order before any value is read, so the output shows the new values.
    // The first write that fails stops the command.
    for (const std::string &set : a.Sets) {
        const size_t eq = set.find('=');
        // The split is at the first '=', so "S=a=b" writes "a=b" to S.
        if (!d.session.WriteVariable(vtp, set.substr(0, eq), set.substr(eq + 1), error)) {
            std::cerr << "mvat: " << error << '\n';
            return CliStatus::Failed;
        }
    }
    const VtpPlace &p = d.session.Place(vtp);
    // JSON output goes through Report, which reads the variables itself along with the halt
    // reason. Text output reads them here and checks the read error.
    if (Context.Options.Json) {
        Report(Context, d, p, true);
        return CliStatus::Ok;
    }
    const std::vector<VariableValue> values = d.session.Variables(vtp, error);
    if (!error.empty()) {
        std::cerr << "mvat: " << error << '\n';
        return CliStatus::Failed;
    }
    PrintVariables(values);
    return CliStatus::Ok;
}

} // namespace

void AddDebugCommands(std::vector<CliCommand> &Commands)
{
    // Appended in the order the help text lists them.
    Commands.insert(Commands.end(),
                    {
                        {"debug", "debug PROJECT.prj --break FILE:LINE [--break ...] [--timeout S] [--vtp N]",
                         "build the debug build, load and run it, wait for the first halt\n"
                         "Compiles the project into its folder \"debug\" (the normal build's files are\n"
                         "not touched) with a halt at each breakpoint; a breakpoint on a line without a\n"
                         "statement moves to the next one (said on standard error). Loads and runs it as\n"
                         "load --run does, waits for the first VTP (or VTP N) to halt, at most S seconds\n"
                         "(10), prints \"VTP n stopped at FILE:LINE\" and the variables in scope as\n"
                         "NAME=VALUE lines, and leaves the VTP halted. Status 1 when nothing halts.\n",
                         Debug},
                        {"where", "where PROJECT.prj [--vtp N] [--timeout S]",
                         "each VTP's run state and FILE:LINE\n"
                         "Reads the run state of every VTP (or VTP N) and, unless stopped, the line\n"
                         "its program counter is in, through the project's debug build. With --timeout,\n"
                         "first waits at most S seconds for a VTP (or VTP N) to be halted; status 1\n"
                         "when none halts.\n",
                         Where},
                        {"continue", "continue PROJECT.prj [--vtp N] [--timeout S]",
                         "resume a halted VTP and print where it stops next\n"
                         "Resumes VTP N (default: the first halted one) and waits at most S seconds (10)\n"
                         "for its next halt; prints \"VTP n stopped at FILE:LINE\", or its run state when\n"
                         "it ended (status 1) or still runs (status 1).\n",
                         Continue},
                        {"step", "step PROJECT.prj [--vtp N] [--timeout S]",
                         "run a halted VTP to its next statement, over calls\n"
                         "The next statement of the same routine (or of its caller after a return);\n"
                         "CALL, GOSUB and function calls run through. Prints where it stopped.\n",
                         StepOver},
                        {"step-into", "step-into PROJECT.prj [--vtp N] [--timeout S]",
                         "run a halted VTP to the next statement, into calls\n"
                         "The next statement reached, the first one of a SUB or FUNCTION called.\n",
                         StepInto},
                        {"step-out", "step-out PROJECT.prj [--vtp N] [--timeout S]",
                         "run a halted VTP out of its routine\n"
                         "To the caller's statement after the call (runs on from a process's own\n"
                         "statements, which have no caller).\n",
                         StepOut},
                        {"vars", "vars PROJECT.prj [--vtp N] [--set NAME=VALUE ...]",
                         "the variables in scope at a halted VTP's line, as NAME=VALUE lines\n"
                         "The process's or routine's own variables and parameters, the file's, then the\n"
                         "globals, read from the instrument. --set changes a variable first (a LOCAL,\n"
                         "GLOBAL, EXPORT or IMPORT; a number, or the text for a text variable).\n",
                         Vars},
                    });
}
