// flash ls, get, put, rm, init and script.
#include "ApfFile.h"
#include "AutoConfig.h"
#include "CliCommands.h"
#include "CliDevice.h"
#include "CliJson.h"
#include "CliStatus.h"
#include "ExplorerTree.h"
#include "FlashMessages.h"
#include "FlashOpsUi.h"
#include "FlashWriteOps.h"
#include "INIdata.h"
#include "MiscStuff.h"
#include "ProgramActions.h"
#include "ProgramSteps.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// One constant serves both TakeSwitch and the usage messages, so the switch and its mention always
// agree.
constexpr const char *SystemSwitch = "--system";

// Messages of the flash operations on standard error; nobody is there to
// answer a question, so every question is answered No.
class CliFlashUi : public FlashOpsUi, public AutoConfigProgress
{
public:
    // Keeps a reference, so the device must outlive this object.
    explicit CliFlashUi(CliDevice &Device) : device_(Device) {}
    void SetStatus(const std::string &) override {}
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override
    {
        // Any warning or error message marks the device failed, so the command ends with status 1
        // even when the operation itself reported success.
        if (Kind != BoxKind::Information)
            device_.MarkFailed();
        std::cerr << Title << ": " << Text << '\n';
    }
    // Every question is answered No.
    bool AskYesNo(const std::string &, const std::string &) override { return false; }
    void SetBusy(bool) override {}

    // A script's progress: each line and how it ended. Lines that are no
    // command are reported after the run, as the environment's unattended run does.
    void ShowCommand(const std::string &Line) override { line_ = Line; }
    // Only stored; it is printed with the next status line.
    void ShowProgress(int Percent) override { percent_ = Percent; }
    void ShowStatus(const std::string &Status) override
    {
        // An "OK" for a line that is no script command is dropped; any other status, for any line,
        // is printed.
        if (Status == "OK" && !AutoConfigScript::IsScriptCommand(line_))
            return;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "[%3d%%] ", percent_);
        std::cerr << prefix << OutputText(line_) << ": " << Status << '\n';
    }

private:
    CliDevice &device_;
    std::string line_;
    int percent_ = 0;
};

// Upper-case hexadecimal without prefix: 0x301F4 gives "301F4". A negative value prints as its
// unsigned 32-bit form.
std::string HexId(int32_t Id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(Id));
    return text;
}

// A file identifier in hexadecimal, as "flash ls" shows it ("0x" or "&H" may lead).
bool ParseFileId(std::string Text, int32_t &Id)
{
    // Only one prefix is stripped, so "0x0x1" fails the digit check below.
    if (Text.rfind("0x", 0) == 0 || Text.rfind("0X", 0) == 0 || Text.rfind("&H", 0) == 0 || Text.rfind("&h", 0) == 0)
        Text = Text.substr(2);
    // At most eight hex digits, so the value fits in 32 bits before the range check.
    if (Text.empty() || Text.size() > 8 || Text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(Text, nullptr, 16);
    // Zero and values above 0x7FFFFFFF are refused, so the cast below stays positive: "&H301F4"
    // gives 0x301F4.
    if (value == 0 || value > 0x7FFFFFFFul)
        return false;
    Id = static_cast<int32_t>(value);
    return true;
}

// A directory or an unopenable file fails, so the error names the file before any connection is
// made.
bool ReadableFile(const std::string &Path)
{
    std::error_code ec;
    return fs::is_regular_file(Path, ec) && std::ifstream(Path, std::ios::binary).good();
}

// Connected, flash attached and its directory read; 0 or the exit status.
int OpenFlash(CliContext &Context, CliDevice &Device, int32_t &Entries)
{
    // The order matters: connect, attach the flash, then read the directory; the first non-zero
    // status is returned.
    if (const int status = Device.Connect(Context.Options))
        return status;
    if (const int status = Device.AttachFlash())
        return status;
    if (!Device.FFS.ReadDirectory(Entries)) {
        std::cerr << "mvat: " << Device.FFS.ErrorStr() << '\n';
        return CliStatus::Failed;
    }
    return CliStatus::Ok;
}

struct ListedFile {
    int32_t Id = 0, Length = 0;
    std::string Title;
};

// The files in use, with the title item of each (read from the file's start).
std::vector<ListedFile> ListFiles(clsFFS &FFS, int32_t Entries)
{
    // Passed to ReadFileShort as the amount to read for each file.
    constexpr int32_t TitleBytes = 160; // item headers and a title of up to 64 characters
    std::vector<ListedFile> files;
    for (int i = 0; i < Entries; ++i) {
        bool inUse = false;
        int32_t id = 0, offset = 0, length = 0;
        // Unreadable and unused entries are skipped without a message.
        if (!FFS.ReadDirInfo(i, inUse, id, offset, length) || !inUse)
            continue;
        ListedFile file{id, length, {}};
        int32_t items = 0;
        // When the short read fails the file is still listed, with an empty title.
        if (FFS.ReadFileShort(id, items, TitleBytes))
            for (const FlashItem &item : FFS.Items())
                if (item.ItemStatus && item.ItemID == ItemIdTitle) {
                    file.Title = item.ItemData;
                    break;
                }
        files.push_back(file);
    }
    return files;
}

int FlashLs(CliContext &Context)
{
    if (!Context.Options.Args.empty())
        return CommandUsage(Context, "takes no arguments");
    CliDevice device(Context.ProgramFolder);
    int32_t entries = 0;
    if (const int status = OpenFlash(Context, device, entries))
        return status;
    const std::vector<ListedFile> files = ListFiles(device.FFS, entries);
    if (Context.Options.Json) {
        int64_t left = 0, total = 0;
        // Free and total space are read only for the JSON form.
        device.FFS.SpaceLeft(left, total);
        QJsonArray array;
        for (const ListedFile &f : files)
            array.append(QJsonObject{{"id", JsonText(HexId(f.Id))},
                                     {"length", f.Length},
                                     {"title", JsonText(f.Title)}});
        PrintJson(QJsonDocument(QJsonObject{
            {"files", array}, {"bytesLeft", static_cast<double>(left)}, {"totalBytes", static_cast<double>(total)}}));
    } else {
        for (const ListedFile &f : files)
            std::cout << HexId(f.Id) << '\t' << f.Length << '\t' << OutputText(f.Title) << '\n';
    }
    // Fails when the device layer raised a failure while listing, even though the listing was
    // printed.
    return device.Failed() ? CliStatus::Failed : CliStatus::Ok;
}

int FlashGet(CliContext &Context)
{
    const std::vector<std::string> &args = Context.Options.Args;
    int32_t id = 0;
    if (args.size() != 2 || !ParseFileId(args[0], id))
        return CommandUsage(Context, "needs a file identifier (hexadecimal) and a file name");
    CliDevice device(Context.ProgramFolder);
    int32_t entries = 0, items = 0;
    if (const int status = OpenFlash(Context, device, entries))
        return status;
    if (!device.FFS.ReadFileToDisk(id, items, args[1])) {
        // An error text starting with FlashMsg::DiskSave marks a fault on the disk side; it is
        // reported against the file name with the usage status, while other errors name the flash
        // ID and give Failed.
        const bool disk = device.FFS.ErrorStr().rfind(FlashMsg::DiskSave, 0) == 0;
        std::cerr << "mvat: " << (disk ? args[1] : HexId(id)) << ": " << device.FFS.ErrorStr() << '\n';
        return disk ? CliStatus::Usage : CliStatus::Failed;
    }
    return CliStatus::Ok;
}

int FlashPut(CliContext &Context)
{
    std::vector<std::string> args = Context.Options.Args;
    // TakeSwitch takes --system from any position before the argument count is checked.
    const bool system = TakeSwitch(args, SystemSwitch);
    if (args.size() != 1 || !UnknownOption(args).empty())
        return CommandUsage(Context, "needs one flash program file (.apf)");
    if (!ReadableFile(args[0])) {
        std::cerr << "mvat: cannot read \"" << args[0] << "\"\n";
        return CliStatus::Usage;
    }
    int32_t fileId = 0;
    std::string error;
    // The system-file check runs before connecting, so a refused file costs no connection.
    if (ReadApfFileID(args[0], fileId, error) && IsSystemFlashFile(fileId) && !system)
        return CommandUsage(Context, args[0] + " holds system file " + HexId(fileId) + ": writing it needs " +
                                         SystemSwitch);
    CliDevice device(Context.ProgramFolder);
    int32_t entries = 0;
    if (const int status = OpenFlash(Context, device, entries))
        return status;
    CliFlashUi ui(device);
    // Done gives Ok, a disk-side error gives the usage status, and every other result gives
    // Failed.
    switch (WriteProgramFileToFlash(device.FFS, ui, args[0], {}, true)) {
    case FlashWriteResult::Done:
        return CliStatus::Ok;
    case FlashWriteResult::DiskError:
        return CliStatus::Usage;
    default:
        return CliStatus::Failed;
    }
}

int FlashRm(CliContext &Context)
{
    std::vector<std::string> args = Context.Options.Args;
    const bool system = TakeSwitch(args, SystemSwitch);
    int32_t first = 0, last = 0;
    if (args.empty() || args.size() > 2 || !ParseFileId(args[0], first) ||
        (args.size() == 2 && !ParseFileId(args[1], last)))
        return CommandUsage(Context, "needs a file identifier (hexadecimal), or the first and last of a range");
    // A single identifier becomes a range of one.
    if (args.size() == 1)
        last = first;
    if (last < first)
        return CommandUsage(Context, "the last identifier is below the first");
    // Only user program files (3000A to 3FFFF) go without the switch; every
    // identifier between two of them is one too.
    const bool systemFiles =
        IsSystemFlashFile(first) || IsSystemFlashFile(last) || (first & ~0xFFFF) != (last & ~0xFFFF);
    if (systemFiles && !system)
        return CommandUsage(Context, (first == last ? HexId(first) + " is a system file"
                                                    : HexId(first) + " to " + HexId(last) + " includes system files") +
                                         ": deleting needs " + SystemSwitch);
    CliDevice device(Context.ProgramFolder);
    int32_t entries = 0;
    if (const int status = OpenFlash(Context, device, entries))
        return status;
    int deleted = 0;
    // The loop walks its own copy of the directory, so changes DeleteFile makes to the directory
    // cannot disturb it; only entries in use inside the range are deleted.
    for (const DirEntry &e : std::vector<DirEntry>(device.FFS.Directory()))
        if (e.FileStatus && e.FileID >= first && e.FileID <= last && device.FFS.DeleteFile(e.FileID))
            ++deleted;
    // Nothing deleted means a failed command, and the directory is not saved.
    if (deleted == 0) {
        std::cerr << "mvat: " << (first == last ? HexId(first) : HexId(first) + " to " + HexId(last)) << ": "
                  << FlashMsg::NotInDirectory << '\n';
        return CliStatus::Failed;
    }
    // The directory is saved once, after all deletions.
    if (!device.FFS.SaveDirectory()) {
        std::cerr << "mvat: " << device.FFS.ErrorStr() << '\n';
        return CliStatus::Failed;
    }
    return CliStatus::Ok;
}

int FlashInit(CliContext &Context)
{
    if (!Context.Options.Args.empty())
        return CommandUsage(Context, "takes no arguments");
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    // Unlike OpenFlash, the old directory is not read, since NewDirectory writes an empty one in
    // its place.
    if (const int status = device.AttachFlash())
        return status;
    if (!device.FFS.NewDirectory()) {
        std::cerr << "mvat: Can't initialize the flash memory.  " << device.FFS.ErrorStr() << '\n';
        return CliStatus::Failed;
    }
    return CliStatus::Ok;
}

// Whether any line of the file is a script command (lines end at CR or LF).
bool HoldsScriptCommand(const std::string &Path)
{
    std::string text;
    // An unreadable file counts as holding no command.
    if (!ReadWholeFile(Path, text))
        return false;
    size_t start = 0;
    // The <= bound also checks the last line when it has no line end, and checks an empty file
    // once; "A\r\nB" yields "A", "" and "B".
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (AutoConfigScript::IsScriptCommand(TrimBlanks(std::string_view(text).substr(start, end - start))))
            return true;
        start = end + 1;
    }
    return false;
}

// The script with the framing of the environment: programs stopped, the
// script run between reading and saving the directory, programs restarted.
int Script(CliContext &Context)
{
    const std::vector<std::string> &args = Context.Options.Args;
    if (args.size() != 1)
        return CommandUsage(Context, "needs one auto-config script (.acx)");
    if (!ReadableFile(args[0])) {
        std::cerr << "mvat: cannot read \"" << args[0] << "\"\n";
        return CliStatus::Usage;
    }
    // The absolute path is what the script runs on and what every message names.
    const std::string path = fs::absolute(args[0]).string();
    // Checked before connecting, so a file with no command never touches the instrument.
    if (!HoldsScriptCommand(path)) {
        std::cerr << "mvat: " << args[0]
                  << " is no auto-config script: no line holds DELETEFILE, READFILE, WRITEFILE, WRITEAPP or "
                     "INITFLASH\n";
        return CliStatus::Failed;
    }
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    if (const int status = device.AttachFlash())
        return status;
    CliFlashUi ui(device);
    // Every program is stopped before the script and Reset runs after it, whether or not the
    // script completed.
    RunProgramSteps(device.Main, ProgramActionSteps(static_cast<int>(ProgramAction::StopAll), 0, 0), {});
    AutoConfigScript script(device.FFS, ui, ui);
    const bool completed = script.Run(path);
    RunProgramSteps(device.Main, ProgramActionSteps(static_cast<int>(ProgramAction::Reset), 0, 0), {});
    device.Drain();
    // Skipped lines are reported only after the run and the drain, each with its line number.
    for (const auto &[line, text] : script.SkippedLines())
        std::cerr << path << ", line " << line << ": unknown command skipped: " << OutputText(text) << '\n';
    if (!completed) {
        // When the script records no failure text, the flash layer's error text is used instead.
        const std::string why = !script.Failure().empty() ? script.Failure() : device.FFS.ErrorStr();
        std::cerr << "Auto-Config failed: " << path
                  << (script.FailureLine() > 0 ? ", line " + std::to_string(script.FailureLine()) : std::string())
                  << ": " << why << '\n';
        return CliStatus::Failed;
    }
    return device.Failed() ? CliStatus::Failed : CliStatus::Ok;
}

} // namespace

// Appends the flash commands and the script command, each with its usage line, its help text and
// its handler.
void AddFlashCommands(std::vector<CliCommand> &Commands)
{
    Commands.insert(
        Commands.end(),
        {
            {"flash ls", "flash ls", "the flash directory: identifier (hex), length, title, one file a line\n"
                                     "Fields separated by a tab. With --json {files: [{id, length, title}],\n"
                                     "bytesLeft, totalBytes}.\n",
             FlashLs},
            {"flash get", "flash get ID FILE.apf", "read a flash file to disk\n"
                                                   "ID in hexadecimal as flash ls shows it (e.g. 301F4).\n",
             FlashGet},
            {"flash put", "flash put FILE.apf [--system]",
             "write a flash program file (replacing one with the same identifier)\n"
             "A system file (not a user program 3000A to 3FFFF) needs --system, as the\n"
             "environment needs \"Access System Files\".\n",
             FlashPut},
            {"flash rm", "flash rm ID [ID2] [--system]",
             "delete files\n"
             "The file ID, or every file from ID to ID2 (hexadecimal). System files (all but\n"
             "the user programs 3000A to 3FFFF) need --system.\n",
             FlashRm},
            {"flash init", "flash init", "initialise the flash\n"
                                         "Writes an empty flash directory: every file is lost.\n",
             FlashInit},
            {"script", "script FILE.acx", "run an auto-config script, as /ACX does\n"
                                          "Each line and its status go to standard error; the first failing line\n"
                                          "stops the script (status 1). Lines that are no command are reported\n"
                                          "and skipped; a file without any command is refused (status 1).\n",
             Script},
        });
}
