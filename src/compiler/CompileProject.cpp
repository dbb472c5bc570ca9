/*
 * Drives a whole compilation. It reads the project, sizes the sources and loads the target, then
 * runs the declaration and code passes, resolves jumps and writes the symbol and program files,
 * showing phases through an optional CompileProgress. Each entry point builds a fresh Compiler.
 * RunCompilation catches the exceptions that end a run and turns failures into error lines; on
 * every path it then flushes the debug records and closes the source. The query helpers (output
 * file, stored folder, source paths) only read project data and ignore its failures. The program
 * folder is shared by all compilations and guarded by a mutex.
 */
#include "CompileProject.h"

#include "CodeEmitter.h"
#include "CompileProgress.h"
#include "CompilerErrors.h"
#include "CompilerFailure.h"
#include "CompilerState.h"
#include "DebugCompile.h"
#include "Declarations.h"
#include "OutputFiles.h"
#include "PassProgress.h"
#include "ProjectReading.h"
#include "Statements.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

namespace {

// Set once at start-up, read by every compilation (on any thread).
std::mutex programFolderLock;
// Written by SetProgramFolder and read by ProgramFolder, each under programFolderLock.
std::string programFolder;

std::string ProgramFolder()
{
    std::lock_guard<std::mutex> lock(programFolderLock);
    return programFolder;
}

// The program folder, "." when none is set.
std::string ReadingFolder()
{
    std::string folder = ProgramFolder();
    return folder.empty() ? std::string(".") : folder;
}

// "targets" is preferred; "Targets" is chosen only when the lower-case folder is absent and the
// capitalised one exists, which matters on case-sensitive file systems.
std::string DefaultTargetFolder()
{
    const std::string base = ReadingFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(base + "/targets", ec) && std::filesystem::is_directory(base + "/Targets", ec))
        return base + "/Targets/";
    return base + "/targets/";
}

// The target folder with "/" between folders and at its end.
std::string WithSeparator(const std::string &folder)
{
    if (folder.empty())
        return DefaultTargetFolder();
    std::string slashed = folder;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // Backslashes become "/" and a missing final "/" is added, so "C:\tgt" gives "C:/tgt/".
    return slashed.back() == '/' ? slashed : slashed + "/";
}

// Sum of the source sizes; a missing source is the failure 53.
int64_t SourceSizes(Compiler &C)
{
    int64_t total = 0;
    // Sources are numbered from 1 for SourcePath.
    for (int n = 1; n <= static_cast<int>(C.reader.sources.size()); ++n) {
        std::string path = C.reader.SourcePath(n);
        // Text supplied through textInMemory is counted by its size and needs no file on disk.
        if (const std::string *text = C.reader.textInMemory ? C.reader.textInMemory(path) : nullptr) {
            total += static_cast<int64_t>(text->size());
            continue;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw CompileFailure{kFailFileNotFound, "File not found", "Source: " + path};
        total += static_cast<int64_t>(std::filesystem::file_size(path, ec));
    }
    return total;
}

// The project data as far as it reads; the folder and name come before anything that can fail.
void ReadProjectQuietly(Compiler &C, const std::string &ProjectFile, const std::string &FolderOverride)
{
    // Failures are swallowed so that callers still get the folder and name that were read before
    // the failure.
    try {
        ReadProjectData(C, ProjectFile, ReadingFolder(), FolderOverride);
    } catch (const CompileFailure &) {
    }
}

void RunPhases(Compiler &C, const std::string &ProjectFile, const std::string &TargetFolder, std::string &Summary,
               const std::string &FolderOverride)
{
    ShowPhase(C, "[Reading Project Data...]", 4);
    ReadProjectData(C, ProjectFile, ReadingFolder(), FolderOverride);
    // A negative override keeps the project's own MaxErrorCount.
    if (C.maxErrorsOverride >= 0)
        C.project.maxErrorCount = C.maxErrorsOverride;
    if (C.writeFiles) {
        // Errors are appended to the error file, so old .err and .dbg files are removed before
        // anything can be reported.
        std::remove(C.errorPath.c_str());
        std::remove(C.debugPath.c_str());
    }
    ShowPhase(C, "[Reading Project Data...]", 7);
    C.totalSize = SourceSizes(C);
    TargetLoadResult target = LoadTarget(WithSeparator(TargetFolder), C.project.target, C.project.version, C.target);
    // ReportError throws and ends the run when stopAtFirst is set or the code is one that ends
    // compilation; otherwise the phases go on with the error counted.
    if (target.error)
        ReportError(C, target.error, target.detail);
    ShowPhase(C, "[Importing External Symbols...]", 10);
    // Declarations must be known before registers are allocated and code is emitted. Fix-ups are
    // resolved only after the whole code pass, because a forward jump can name a label that
    // appears later.
    DeclarationPass(C);
    AllocateRegisters(C);
    CodePass(C);
    FlushDebugRecords(C); // a debug file that cannot be written ends the compilation here
    ResolveFixups(C);
    ShowPhase(C, "[Writing Output Files...]", 90);
    // The file being written is shown as the current source name before each output file.
    if (C.display && C.progress)
        C.progress->Counters(C.reader.statementsRead, C.errorCount, C.project.name + ".sym");
    if (C.writeFiles)
        WriteSymbolFile(C);
    if (C.display && C.progress)
        C.progress->Counters(C.reader.statementsRead, C.errorCount, C.project.name + ".obc");
    if (C.writeFiles)
        WriteProgramFile(C);
    // Summary is filled only when every phase before it completed without throwing.
    Summary = SummaryText(C);
}

} // namespace

const std::string &Compiler::CurrentScope() const
{
    // A reference is returned, so the fallbacks are static: an empty name for an unknown block
    // kind or an out-of-range blockIndex, and "_GLOBAL" outside any routine.
    static const std::string none, global = "_GLOBAL";
    auto nameOf = [this](const auto &table) -> const std::string & {
        return blockIndex >= 0 && blockIndex < static_cast<int>(table.size()) ? table[blockIndex].name : none;
    };
    switch (blockKind) {
    case BlockProcess: return nameOf(symbols.processes);
    case BlockSub: return nameOf(symbols.subs);
    case BlockFunction: return nameOf(symbols.functions);
    case BlockOutside: return global;
    default: return none;
    }
}

std::string Compiler::OutputPath(const std::string &Extension) const
{
    // A debug build with its own output folder writes there; otherwise outputs go beside the
    // project in its folder.
    if (debugCompile && !debugCompile->OutputFolder.empty())
        return debugCompile->OutputFolder + "/" + project.name + Extension;
    return project.folder + "/" + project.name + Extension;
}

void SetProgramFolder(const std::string &Folder)
{
    std::lock_guard<std::mutex> lock(programFolderLock);
    programFolder = Folder;
}

std::string ProjectOutputFile(const std::string &ProjectFile, const std::string &Extension,
                              const std::string &ProjectFolder)
{
    // A throwaway Compiler only reads the project; if reading fails part-way, the folder and name
    // read so far still give the path.
    Compiler C;
    ReadProjectQuietly(C, ProjectFile, ProjectFolder);
    return C.OutputPath(Extension);
}

std::string StoredProjectFolder(const std::string &ProjectFile)
{
    Compiler C;
    ReadProjectQuietly(C, ProjectFile, {});
    return C.project.folder;
}

std::vector<std::string> ProjectSourcePaths(const std::string &ProjectFile, const std::string &ProjectFolder)
{
    Compiler C;
    ReadProjectQuietly(C, ProjectFile, ProjectFolder);
    std::vector<std::string> paths;
    for (int n = 1; n <= static_cast<int>(C.reader.sources.size()); ++n)
        paths.push_back(C.reader.SourcePath(n));
    return paths;
}

namespace {

int Compile(const std::string &ProjectFile, const std::string &Options, std::string &Summary,
            const std::string &TargetFolder, CompileProgress *Progress, const std::string &ProjectFolder,
            DebugCompile *Debug)
{
    Compiler C;
    C.debugCompile = Debug;
    C.progress = Progress;
    // Without "C" the first error ends the compilation, and "D" turns on the progress display. For
    // example, the options "D" show progress and stop at the first error.
    C.stopAtFirst = Options.find('C') == std::string::npos;
    C.display = Options.find('D') != std::string::npos;
    return RunCompilation(C, ProjectFile, Summary, TargetFolder, ProjectFolder);
}

} // namespace

int RunCompilation(Compiler &C, const std::string &ProjectFile, std::string &Summary,
                   const std::string &TargetFolder, const std::string &ProjectFolder)
{
    if (C.display && C.progress) {
        C.progress->Open();
        C.progress->Phase("[Initialization...]", 0);
    }
    // Reader errors go through ReportErrorAt with the reader's bad column, so they are counted and
    // can end the compilation like any other error.
    C.reader.reportError = [&C](int code) { ReportErrorAt(C, code, ErrorSpot{-1, C.reader.badColumn}); };
    try {
        RunPhases(C, ProjectFile, TargetFolder, Summary, ProjectFolder);
    } catch (const CompileEndedEarly &) {
    } catch (const CompileFailure &f) {
        // A CompileEndedEarly needs nothing more because its error line was already written; a
        // CompileFailure or any other exception becomes one more error line and count.
        ReportFailure(C, f.number, f.description, f.source);
    } catch (const std::bad_alloc &) {
        ReportFailure(C, kFailOutOfMemory, "Out of memory", "");
    } catch (const std::exception &e) {
        ReportFailure(C, kFailInternal, std::string("Internal error: ") + e.what(), "");
    }
    // Debug records are flushed again after every kind of exit; a failure here is reported and not
    // rethrown, so the source is still closed and the window still shut.
    try {
        FlushDebugRecords(C);
    } catch (const CompileFailure &f) {
        ReportFailure(C, f.number, f.description, f.source);
    }
    C.reader.CloseSource();
    if (C.display && C.progress)
        C.progress->Close();
    // errorCount is 64-bit, so it is clamped to the int range that the callers return.
    return static_cast<int>(std::min<int64_t>(C.errorCount, INT32_MAX));
}

int CompileProject(const std::string &ProjectFile, const std::string &Options, std::string &Summary,
                   const std::string &TargetFolder, CompileProgress *Progress, const std::string &ProjectFolder)
{
    return Compile(ProjectFile, Options, Summary, TargetFolder, Progress, ProjectFolder, nullptr);
}

int CompileProjectForDebugging(const std::string &ProjectFile, const std::string &Options, std::string &Summary,
                               const std::string &TargetFolder, DebugCompile &Debug, const std::string &ProjectFolder)
{
    // Each breakpoint gets a placed flag reset to 0 and the line check is cleared, so a reused
    // DebugCompile starts fresh.
    Debug.Placed.assign(Debug.Breakpoints.size(), 0);
    Debug.lastCheckedLine.clear();
    return Compile(ProjectFile, Options, Summary, TargetFolder, nullptr, ProjectFolder, &Debug);
}
