/*
 * Runs auto-config scripts. Run reads the flash directory, Interpret reads the script, splits and
 * trims its lines and reports progress, and ExecuteLine hands each known command to its own
 * method. Every command method returns an empty string on success or a message, and the first
 * message stops the script. The directory is saved afterwards even when a line failed. Paths in
 * commands resolve against folder_, which Interpret sets from the script's path.
 */
#include "AutoConfig.h"
#include "FlashOpsUi.h"
#include "FlashWriteOps.h"
#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "clsFFS.h"

#include <set>

namespace {
constexpr int MaxFieldIndex = 10; // 11 fields
constexpr size_t ShownLine = 60;
const char *const InvalidLine = "Invalid command line.";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Only non-Windows builds rewrite backslashes; on Windows the path is returned unchanged.
std::string NativeSeparators(std::string Path)
{
#ifndef _WIN32
    for (char &c : Path)
        if (c == '\\')
            c = '/';
#endif
    return Path;
}

// The script's lines without their line ends (CR LF, LF or CR).
std::vector<std::string> SplitLines(const std::string &Text)
{
    // A trailing line end adds no empty line, while blank lines inside are kept: "a\r\n\r\nb"
    // gives "a", "", "b".
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < Text.size()) {
        size_t end = Text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = Text.size();
        lines.push_back(Text.substr(pos, end - pos));
        pos = end;
        if (pos < Text.size() && Text[pos] == '\r')
            ++pos;
        if (pos < Text.size() && Text[pos] == '\n')
            ++pos;
    }
    return lines;
}
} // namespace

AutoConfigScript::AutoConfigScript(clsFFS &FFS, FlashOpsUi &Ui, AutoConfigProgress &Progress)
    : ffs_(FFS), ui_(Ui), progress_(Progress)
{
}

std::string AutoConfigScript::ResolvePath(const std::string &ScriptFolder, const std::string &Path)
{
    // A drive letter (":" second) or a leading separator makes a path absolute. Folder
    // "C:\scripts" and path "data\x.apf" give "C:\scripts/data\x.apf", with every separator made
    // "/" on non-Windows builds.
    const bool absolute = (Path.size() >= 2 && Path[1] == ':') || (!Path.empty() && IsSeparator(Path[0]));
    if (absolute || ScriptFolder.empty())
        return NativeSeparators(Path);
    std::string folder = ScriptFolder;
    if (!IsSeparator(folder.back()))
        folder += '/';
    return NativeSeparators(folder + Path);
}

bool AutoConfigScript::Run(const std::string &ScriptPath)
{
    failure_.clear();
    // A busy flash client returns false without a failure message or status.
    if (ffs_.Busy())
        return false;
    ui_.SetStatus("Reading directory information...");
    int32_t entries = 0;
    if (!ffs_.ReadDirectory(entries)) {
        failure_ = ffs_.ErrorStr();
        ui_.SetStatus(failure_);
        return false;
    }
    // Directory changes made by lines before a failing one are still saved below.
    const bool ran = Interpret(ScriptPath);
    ui_.SetStatus("Updating directory information...");
    if (!ffs_.SaveDirectory()) {
        // A failing line's message is kept over the save error, though the status shows the save
        // error.
        if (failure_.empty())
            failure_ = ffs_.ErrorStr();
        ui_.SetStatus(ffs_.ErrorStr());
        return false;
    }
    return ran;
}

bool AutoConfigScript::Interpret(const std::string &ScriptPath)
{
    failure_.clear();
    failureLine_ = 0;
    skipped_.clear();
    std::string text;
    // An empty folder means the path is only given native separators.
    if (!ReadWholeFile(ResolvePath({}, ScriptPath), text)) {
        failure_ = "File not found";
        ui_.ShowMessage(FlashOpsUi::BoxKind::Critical, "Error in executing auto-config file.", failure_);
        return false;
    }
    // folder_ is set only once the script was read.
    folder_ = PathOnly(ScriptPath);
    size_t done = 0;
    int number = 0;
    for (const std::string &raw : SplitLines(text)) {
        ++number;
        const std::string line = TrimBlanks(raw);
        progress_.ShowCommand(line.size() > ShownLine ? line.substr(0, ShownLine) + "..." : line);
        // Computed before counting the current line, so the first line shows 0; line ends are not
        // counted, so it stays below 100. Text is non-empty whenever a line exists, so the
        // division never sees zero.
        progress_.ShowProgress(static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(text.size())));
        done += raw.size();
        const std::string message = ExecuteLine(line);
        if (!message.empty()) {
            failure_ = message;
            failureLine_ = number;
            progress_.ShowStatus(message);
            return false;
        }
        // Unknown commands return an empty message from ExecuteLine and are recorded only after
        // that.
        if (!line.empty() && !IsScriptCommand(line))
            skipped_.emplace_back(number, line);
        progress_.ShowStatus("OK");
    }
    return true;
}

bool AutoConfigScript::IsScriptCommand(const std::string &Line)
{
    const std::vector<std::string> fields = ParseBarFields(Line, MaxFieldIndex);
    const std::string command = fields.empty() ? std::string() : UpperText(fields[0]);
    for (const char *known : {"DELETEFILE", "READFILE", "WRITEFILE", "WRITEAPP", "INITFLASH"})
        if (command == known)
            return true;
    return false;
}

std::string AutoConfigScript::ExecuteLine(const std::string &Line)
{
    const std::vector<std::string> fields = ParseBarFields(Line, MaxFieldIndex);
    // Compared in upper case, so "deletefile" also runs.
    const std::string command = fields.empty() ? std::string() : UpperText(fields[0]);
    if (command == "DELETEFILE")
        return DeleteFiles(fields);
    if (command == "READFILE")
        return ReadFileToDisk(fields);
    if (command == "WRITEFILE")
        return WriteFile(fields);
    if (command == "WRITEAPP")
        return WriteApp(fields);
    if (command == "INITFLASH")
        return InitFlash(fields);
    return {};
}

// DELETEFILE | n  or  DELETEFILE | first | last
std::string AutoConfigScript::DeleteFiles(const std::vector<std::string> &Fields)
{
    if (Fields.size() != 2 && Fields.size() != 3)
        return InvalidLine;
    const int64_t first = LeadingInteger(Fields[1]);
    // The first number must be positive; a last below first matches no file.
    if (first <= 0)
        return InvalidLine;
    const int64_t last = Fields.size() == 3 ? LeadingInteger(Fields[2]) : first;
    // A number below 0x10000 is a program number (0x30000 + n), a larger one an
    // identifier. One deletion per number in the range that names a listed file.
    std::set<int32_t> doomed;
    // Only entries whose FileStatus is set count. Deletions wait until the walk over Directory()
    // is done, and the set gives each identifier a single deletion.
    for (const DirEntry &e : ffs_.Directory()) {
        if (!e.FileStatus)
            continue;
        const int64_t id = e.FileID;
        // Range 5 to 5 matches a file with identifier 0x30005 as program 5; range 0x30005 to
        // 0x30005 matches it as an identifier, since 0x30005 is at least 0x10000.
        const bool asProgram = id - 0x30000 >= first && id - 0x30000 <= last && id - 0x30000 < 0x10000;
        const bool asIdentifier = id >= 0x10000 && id >= first && id <= last;
        if (asProgram || asIdentifier)
            doomed.insert(e.FileID);
    }
    for (int32_t id : doomed)
        ffs_.DeleteFile(id);
    return {};
}

// READFILE | identifier | path
std::string AutoConfigScript::ReadFileToDisk(const std::vector<std::string> &Fields)
{
    if (Fields.size() != 3)
        return InvalidLine;
    const int64_t id = LeadingInteger(Fields[1]);
    int32_t items = 0;
    // An identifier outside int32 is reported like a failed read.
    if (id < INT32_MIN || id > INT32_MAX ||
        !ffs_.ReadFileToDisk(static_cast<int32_t>(id), items, ResolvePath(folder_, Fields[2])))
        return "Error in reading file from flash.";
    return {};
}

// WRITEFILE | path
std::string AutoConfigScript::WriteFile(const std::vector<std::string> &Fields)
{
    if (Fields.size() != 2)
        return InvalidLine;
    if (WriteProgramFileToFlash(ffs_, ui_, ResolvePath(folder_, Fields[1]), nullptr, false) !=
        FlashWriteResult::Done)
        return "Error in saving file to flash.";
    return {};
}

// WRITEAPP | number | title | path
std::string AutoConfigScript::WriteApp(const std::vector<std::string> &Fields)
{
    if (Fields.size() != 4)
        return InvalidLine;
    const std::string path = ResolvePath(folder_, Fields[3]);
    // The number comes from the second field, and FileOnly takes the file-name part of the path as
    // written in the script.
    if (WriteSystemApplication(ffs_, ui_, Fields[2], LeadingInteger(Fields[1]), path, FileOnly(Fields[3])) !=
        FlashWriteResult::Done)
        return "Error in saving system file to flash.";
    return {};
}

// INITFLASH
std::string AutoConfigScript::InitFlash(const std::vector<std::string> &)
{
    // Fields are ignored, so extra fields on the line are accepted.
    if (!ffs_.NewDirectory())
        return "Can't initialize the flash memory.";
    return {};
}
