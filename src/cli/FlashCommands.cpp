// flash ls, get, put, rm, init and script.
#include "AutoConfig.h"
#include "CliCommands.h"
#include "CliDevice.h"
#include "CliJson.h"
#include "CliStatus.h"
#include "FlashMessages.h"
#include "FlashOpsUi.h"
#include "FlashWriteOps.h"
#include "ProgramActions.h"
#include "ProgramSteps.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Messages of the flash operations on standard error; nobody is there to
// answer a question, so every question is answered No.
class CliFlashUi : public FlashOpsUi, public AutoConfigProgress
{
public:
    explicit CliFlashUi(CliDevice &Device) : device_(Device) {}
    void SetStatus(const std::string &) override {}
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override
    {
        if (Kind != BoxKind::Information)
            device_.MarkFailed();
        std::cerr << Title << ": " << Text << '\n';
    }
    bool AskYesNo(const std::string &, const std::string &) override { return false; }
    void SetBusy(bool) override {}

    // A script's progress: each line and how it ended.
    void ShowCommand(const std::string &Line) override { line_ = Line; }
    void ShowProgress(int Percent) override { percent_ = Percent; }
    void ShowStatus(const std::string &Status) override
    {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "[%3d%%] ", percent_);
        std::cerr << prefix << line_ << ": " << Status << '\n';
    }

private:
    CliDevice &device_;
    std::string line_;
    int percent_ = 0;
};

std::string HexId(int32_t Id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(Id));
    return text;
}

// A file identifier in hexadecimal, as "flash ls" shows it ("0x" or "&H" may lead).
bool ParseFileId(std::string Text, int32_t &Id)
{
    if (Text.rfind("0x", 0) == 0 || Text.rfind("0X", 0) == 0 || Text.rfind("&H", 0) == 0 || Text.rfind("&h", 0) == 0)
        Text = Text.substr(2);
    if (Text.empty() || Text.size() > 8 || Text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(Text, nullptr, 16);
    if (value == 0 || value > 0x7FFFFFFFul)
        return false;
    Id = static_cast<int32_t>(value);
    return true;
}

bool ReadableFile(const std::string &Path)
{
    std::error_code ec;
    return fs::is_regular_file(Path, ec) && std::ifstream(Path, std::ios::binary).good();
}

// Connected, flash attached and its directory read; 0 or the exit status.
int OpenFlash(CliContext &Context, CliDevice &Device, int32_t &Entries)
{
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
    constexpr int32_t TitleBytes = 160; // item headers and a title of up to 64 characters
    std::vector<ListedFile> files;
    for (int i = 0; i < Entries; ++i) {
        bool inUse = false;
        int32_t id = 0, offset = 0, length = 0;
        if (!FFS.ReadDirInfo(i, inUse, id, offset, length) || !inUse)
            continue;
        ListedFile file{id, length, {}};
        int32_t items = 0;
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
            std::cout << HexId(f.Id) << '\t' << f.Length << '\t' << f.Title << '\n';
    }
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
        std::cerr << "mvat: " << device.FFS.ErrorStr() << '\n';
        return device.FFS.ErrorStr().rfind(FlashMsg::DiskSave, 0) == 0 ? CliStatus::Usage : CliStatus::Failed;
    }
    return CliStatus::Ok;
}

int FlashPut(CliContext &Context)
{
    const std::vector<std::string> &args = Context.Options.Args;
    if (args.size() != 1)
        return CommandUsage(Context, "needs one flash program file (.apf)");
    if (!ReadableFile(args[0])) {
        std::cerr << "mvat: cannot read \"" << args[0] << "\"\n";
        return CliStatus::Usage;
    }
    CliDevice device(Context.ProgramFolder);
    int32_t entries = 0;
    if (const int status = OpenFlash(Context, device, entries))
        return status;
    CliFlashUi ui(device);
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
    const std::vector<std::string> &args = Context.Options.Args;
    int32_t first = 0, last = 0;
    if (args.empty() || args.size() > 2 || !ParseFileId(args[0], first) ||
        (args.size() == 2 && !ParseFileId(args[1], last)))
        return CommandUsage(Context, "needs a file identifier (hexadecimal), or the first and last of a range");
    if (args.size() == 1)
        last = first;
    if (last < first)
        return CommandUsage(Context, "the last identifier is below the first");
    CliDevice device(Context.ProgramFolder);
    int32_t entries = 0;
    if (const int status = OpenFlash(Context, device, entries))
        return status;
    int deleted = 0;
    for (const DirEntry &e : std::vector<DirEntry>(device.FFS.Directory()))
        if (e.FileStatus && e.FileID >= first && e.FileID <= last && device.FFS.DeleteFile(e.FileID))
            ++deleted;
    if (deleted == 0) {
        std::cerr << "mvat: " << FlashMsg::NotInDirectory << '\n';
        return CliStatus::Failed;
    }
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
    if (const int status = device.AttachFlash())
        return status;
    if (!device.FFS.NewDirectory()) {
        std::cerr << "mvat: Can't initialize the flash memory.  " << device.FFS.ErrorStr() << '\n';
        return CliStatus::Failed;
    }
    return CliStatus::Ok;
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
    const std::string path = fs::absolute(args[0]).string();
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    if (const int status = device.AttachFlash())
        return status;
    CliFlashUi ui(device);
    RunProgramSteps(device.Main, ProgramActionSteps(static_cast<int>(ProgramAction::StopAll), 0, 0), {});
    AutoConfigScript script(device.FFS, ui, ui);
    const bool completed = script.Run(path);
    RunProgramSteps(device.Main, ProgramActionSteps(static_cast<int>(ProgramAction::Reset), 0, 0), {});
    device.Drain();
    if (!completed) {
        const std::string why = !script.Failure().empty() ? script.Failure() : device.FFS.ErrorStr();
        std::cerr << "Auto-Config failed: " << path << ": " << why << '\n';
        return CliStatus::Failed;
    }
    return device.Failed() ? CliStatus::Failed : CliStatus::Ok;
}

} // namespace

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
            {"flash put", "flash put FILE.apf", "write a flash program file (replacing one with the same identifier)\n",
             FlashPut},
            {"flash rm", "flash rm ID [ID2]", "delete files\n"
                                              "The file ID, or every file from ID to ID2 (hexadecimal).\n",
             FlashRm},
            {"flash init", "flash init", "initialise the flash\n"
                                         "Writes an empty flash directory: every file is lost.\n",
             FlashInit},
            {"script", "script FILE.acx", "run an auto-config script, as /ACX does\n"
                                          "Each line and its status go to standard error; the first failing line\n"
                                          "stops the script (status 1).\n",
             Script},
        });
}
