/*
 * Runs a check by compiling the project in memory and building a shareable Analysis from what the
 * compiler reports. LanguageService::Check sets the compiler to write no files and to keep going
 * after errors, and lets open editor buffers win over files on disk. A CheckRecorder hooked into
 * the compiler collects declarations, references, WITH blocks and errors into a fresh
 * AnalysisData. Paths the compiler uses are normalised once through a map shared by the text
 * reader and the recorder. LanguageServiceCache builds each target's help words once, under a
 * mutex, and shares them between checks.
 */
#include "LanguageService.h"

#include "AnalysisData.h"
#include "CheckRecorder.h"
#include "CompileProject.h"
#include "CompilerState.h"
#include "HelpData.h"
#include "INIdata.h"
#include "MiscStuff.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

namespace fs = std::filesystem;

namespace langservice
{

namespace
{

std::string Slashed(std::string Path)
{
    // Only backslashes change, to forward slashes.
    std::replace(Path.begin(), Path.end(), '\\', '/');
    return Path;
}

std::string InFolder(const std::string &Folder, const std::string &Name)
{
    // generic_string puts '/' between folders on every platform.
    return (fs::path(Folder) / Name).generic_string();
}

// The properties of the target with their notes and ranges.
std::vector<HelpProperty> PropertiesOf(const TargetRecord &Target, const std::string &TargetFolder)
{
    std::vector<HelpProperty> list;
    for (const TargetProperty &p : Target.properties) {
        // Properties without a type, object or property name are skipped. Names are upper-cased to
        // match the upper-cased words that completion and hover compare.
        if (!p.dataType || p.object.empty() || p.property.empty())
            continue;
        HelpProperty h;
        h.Object = UpperText(p.object);
        h.Property = UpperText(p.property);
        h.IsText = p.dataType == 'S';
        h.Access = p.access;
        h.System = p.system;
        h.MinVal = p.minVal;
        h.MaxVal = p.maxVal;
        list.push_back(std::move(h));
    }
    std::string hal;
    // The HAL file is found by appending its name to the target folder, which Check ends with '/'.
    // If it can't be read, the properties carry no notes.
    if (ReadWholeFile(TargetFolder + Slashed(Target.halFile), hal))
        ReadPropertyNotes(hal, list);
    return list;
}

} // namespace

// Language files and target properties, read once per target and VTP version.
class LanguageServiceCache
{
  public:
    std::shared_ptr<const TargetWords> Words(const std::string &ProgramFolder,
                                             const std::string &TargetFolder, const TargetRecord &Target)
    {
        // Folder, HAL file and version are joined with a separator character, so each target and
        // version gets its own entry.
        std::string key = TargetFolder + '\x01' + Target.halFile + '\x01' + std::to_string(Target.versionNum);
        // The whole build runs under the lock, so concurrent checks of one target build it once
        // while the others wait; a filled slot is never rebuilt.
        std::lock_guard<std::mutex> lock(lock_);
        auto &slot = words_[key];
        if (slot)
            return slot;
        auto words = std::make_shared<TargetWords>();
        words->properties = PropertiesOf(Target, TargetFolder);
        std::vector<HelpEntry> entries;
        ReadCommandFile(InFolder(ProgramFolder, CommandFileName(Target.versionNum)), entries);
        // When the command file repeats a key, only the first entry is kept.
        std::set<std::string> keys;
        for (HelpEntry &e : entries)
            if (keys.insert(e.Key).second)
                words->commands.push_back(std::move(e));
        ReadWholeFile(InFolder(ProgramFolder, HelpTextFileName(Target.versionNum)), words->helpText);
        slot = std::move(words);
        return slot;
    }

  private:
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<const TargetWords>> words_;
};

const char *KindName(SymbolKind Kind)
{
    switch (Kind) {
    case SymbolKind::Constant:
        return "CONST";
    case SymbolKind::Local:
        return "LOCAL";
    case SymbolKind::Global:
        return "GLOBAL";
    case SymbolKind::Export:
        return "EXPORT";
    case SymbolKind::Import:
        return "IMPORT";
    case SymbolKind::Parameter:
        return "parameter";
    case SymbolKind::Process:
        return "PROCESS";
    case SymbolKind::Sub:
        return "SUB";
    case SymbolKind::Function:
        return "FUNCTION";
    case SymbolKind::Label:
        return "LABEL";
    }
    return "";
}

// Empty stays empty. A relative path becomes absolute against the current folder when that
// succeeds, then "." and ".." are resolved and a trailing '/' is dropped unless the path is just
// "/". For example, "a\..\b\" in /w becomes "/w/b".
std::string NormalPath(const std::string &Path)
{
    if (Path.empty())
        return Path;
    fs::path p(Slashed(Path));
    std::error_code ec;
    if (p.is_relative()) {
        fs::path absolute = fs::absolute(p, ec);
        if (!ec)
            p = absolute;
    }
    std::string normal = p.lexically_normal().generic_string();
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// Looks only at .prj files (any case) directly in the source's folder, in sorted order, so the
// first by name wins when several list the source. An error while listing the folder just ends the
// scan.
std::string ProjectOwning(const std::string &SourcePath)
{
    const std::string source = NormalPath(SourcePath);
    const fs::path folder = fs::path(source).parent_path();
    std::vector<std::string> projects;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && UpperText(it->path().extension().string()) == ".PRJ")
            projects.push_back(it->path().generic_string());
    std::sort(projects.begin(), projects.end());
    for (const std::string &project : projects)
        for (const std::string &path : ProjectSourcePaths(project, folder.generic_string()))
            if (NormalPath(path) == source)
                return project;
    return {};
}

LanguageService::LanguageService(std::string ProgramFolder)
    : programFolder_(std::move(ProgramFolder)), cache_(std::make_unique<LanguageServiceCache>())
{
}

LanguageService::~LanguageService() = default;

std::shared_ptr<const Analysis> LanguageService::Check(const CheckRequest &Request) const
{
    auto data = std::make_shared<AnalysisData>();
    data->projectFile = NormalPath(Request.projectFile);
    // Sources are found relative to the project folder, which defaults to the project file's
    // folder.
    const std::string projectFolder = Request.projectFolder.empty()
                                          ? fs::path(data->projectFile).parent_path().generic_string()
                                          : NormalPath(Request.projectFolder);
    std::string targetFolder =
        Request.targetFolder.empty() ? InFolder(programFolder_, "targets") : Request.targetFolder;
    targetFolder = Slashed(targetFolder);
    // Target files are found by appending names, so the folder must end in '/'.
    if (targetFolder.back() != '/')
        targetFolder += '/';

    // Buffers are keyed by normal path so they match however the compiler spells a path. They are
    // held by pointer, so Request must outlive the compilation.
    std::map<std::string, const std::string *> open;
    for (const auto &[path, text] : Request.openTexts)
        open[NormalPath(path)] = &text;

    // normalOf returns references into this map, and std::map keeps them valid as entries are
    // added.
    std::map<std::string, std::string> normal; // the compiler's path -> the service's
    auto normalOf = [&normal](const std::string &Path) -> const std::string & {
        auto it = normal.find(Path);
        if (it == normal.end())
            it = normal.emplace(Path, NormalPath(Path)).first;
        return it->second;
    };

    Compiler C;
    C.stopAtFirst = false;
    C.writeFiles = false;
    C.maxErrorsOverride = Request.maxErrorCount;
    // Every source's text comes through here: an open buffer, or the file read once.
    C.reader.textInMemory = [&](const std::string &Path) -> const std::string * {
        const std::string &key = normalOf(Path);
        auto known = data->texts.find(key);
        if (known != data->texts.end())
            return &known->second;
        std::string text;
        if (auto it = open.find(key); it != open.end())
            text = *it->second;
        else if (!ReadWholeFile(Path, text))
            return nullptr;
        return &data->texts.emplace(key, std::move(text)).first->second;
    };
    CheckRecorder recorder(*data, [&normalOf](const std::string &Path) { return normalOf(Path); });
    C.hooks = &recorder;

    std::string summary;
    data->errorCount = RunCompilation(C, data->projectFile, summary, targetFolder, projectFolder);
    // Source numbers start at 1, so index n is source n+1; sources of kind 2 are recorded as
    // library sources.
    for (size_t n = 0; n < C.reader.sources.size(); ++n) {
        const std::string &path = normalOf(C.reader.SourcePath(static_cast<int>(n) + 1));
        data->sources.push_back(path);
        if (C.reader.sources[n].kind == 2)
            data->librarySources.insert(path);
    }
    // Finish reads the compiler's symbol tables, so it must run before they are moved out below.
    recorder.Finish(C);
    data->systemAccess = C.project.systemAccess != 0;
    // The words depend on the target the compilation read, so they are fetched only after it.
    data->words = cache_->Words(programFolder_, targetFolder, C.target);
    data->tables = std::move(C.symbols);
    return std::make_shared<Analysis>(data);
}

} // namespace langservice
