/*
 * Reads the unit parameter file from the instrument's flash and saves it as "<serial>.apf" in the
 * system folder, returning that path. An empty string means a step failed, the serial is unusable,
 * or a copy already exists in the system folder or the program folder's installed system files.
 * Each step is shown in a status panel, which ReadDeviceParameters clears at the end.
 */
#include "DeviceParameters.h"
#include "ApfFile.h"
#include "DeviceUi.h"
#include "UserFolders.h"
#include "clsFFS.h"

#include <filesystem>

namespace {
constexpr int StatusPanel = 10001;
constexpr int32_t SerialItem = 3;

void Report(DeviceUi *Ui, const std::string &Step)
{
    if (Ui)
        Ui->StatusUpdate(StatusPanel, Step.empty() ? std::string() : "Read Device Parameters:  " + Step);
}

// Every failure returns an empty path without a message.
std::string SaveParameters(clsFFS &FFS, frmComm &Comm, const std::string &FfsFile,
                           const std::string &ProgramFolder, DeviceUi *Ui)
{
    Report(Ui, "Initialize");
    FFS.SetCommDevice(&Comm, FfsFile);
    if (!FFS.ErrorStr().empty())
        return {};
    Report(Ui, "Get flash directory");
    int32_t count = 0;
    if (FFS.Busy() || !FFS.ReadDirectory(count))
        return {};
    Report(Ui, "Get flash file");
    if (FFS.Busy() || !FFS.ReadFile(FileIdUnitParameters, count))
        return {};
    std::string serial;
    for (const FlashItem &item : FFS.Items()) {
        // The first in-use item with the serial's item ID gives the name; with none, serial stays
        // empty and is rejected below.
        if (item.ItemID == SerialItem && item.ItemStatus) {
            serial = item.ItemData;
            break;
        }
    }
    if (!SerialNumberUsableAsFileName(serial))
        return {};
    // A copy the program folder already holds (an installed one's factory files) counts too.
    std::error_code ec;
    const std::string name = serial + ".apf";
    const std::filesystem::path path = std::filesystem::path(FoldersFor(ProgramFolder).SystemFolder()) / name;
    const std::filesystem::path installed =
        std::filesystem::path(ProgramFolder) / "projects" / "standard" / "system" / name;
    // An error from exists counts as present, so nothing is written when existence is unknown.
    if (std::filesystem::exists(path, ec) || ec || std::filesystem::exists(installed, ec) || ec)
        return {};
    // A failure here shows up as WriteApfFile failing below.
    std::filesystem::create_directories(path.parent_path(), ec);
    Report(Ui, "Save to disk");
    std::string error;
    // Every item read is written, under the unit parameter file's identifier.
    if (!WriteApfFile(path.string(), ApfFile{FileIdUnitParameters, FFS.Items()}, error))
        return {};
    return path.string();
}
} // namespace

// Keeps the name a single component of the system folder: "AB12" passes, while "A/B", "..", "C:"
// and control characters are rejected.
bool SerialNumberUsableAsFileName(const std::string &Serial)
{
    if (Serial.empty() || Serial == "." || Serial == "..")
        return false;
    for (char c : Serial)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32)
            return false;
    return true;
}

std::string ReadDeviceParameters(clsFFS &FFS, frmComm &Comm, const std::string &FfsFile,
                                 const std::string &ProgramFolder, DeviceUi *StatusWindow)
{
    const std::string written = SaveParameters(FFS, Comm, FfsFile, ProgramFolder, StatusWindow);
    // An empty step clears the panel after success and failure alike.
    Report(StatusWindow, "");
    return written;
}
