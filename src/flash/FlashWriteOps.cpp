/*
 * Runs the two flash writes the explorer and scripts share, reporting progress and errors through
 * a FlashOpsUi. Each write loads the clsFFS client's item list from a disk file, saves it as one
 * flash file and turns any failure into a message box and a FlashWriteResult. A BusyScope spans
 * each operation so the window is marked busy while it runs and shows "Done" however it ends.
 */
#include "FlashWriteOps.h"
#include "ApfFile.h"
#include "FlashMessages.h"
#include "FlashOpsUi.h"
#include "clsFFS.h"

namespace {
const char *const TitleDiskError = "Error in Saving File to Flash";

// Busy for the life of one operation, with "Done" at its end.
class BusyScope
{
public:
    // Busy is set on construction and cleared, after the "Done" status, on every return path,
    // including Declined and errors.
    explicit BusyScope(FlashOpsUi &Ui) : ui_(Ui) { ui_.SetBusy(true); }
    ~BusyScope()
    {
        ui_.SetStatus("Done");
        ui_.SetBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    FlashOpsUi &ui_;
};
} // namespace

FlashWriteResult WriteProgramFileToFlash(clsFFS &FFS, FlashOpsUi &Ui, const std::string &Path,
                                         const FileTitleLookup &AskOverwrite, bool UpdateDirectory)
{
    BusyScope busy(Ui);
    Ui.SetStatus("Reading file " + Path + "...");
    ApfFile file;
    std::string error;
    if (!ReadApfFile(Path, file, error)) {
        Ui.ShowMessage(FlashOpsUi::BoxKind::Critical, TitleDiskError, error);
        return FlashWriteResult::DiskError;
    }
    std::string title;
    // The lookup returns true and fills title only when the file is already listed. The question
    // is asked only then, so a new identifier is written without asking.
    if (AskOverwrite && AskOverwrite(file.FileID, title) &&
        !Ui.AskYesNo("Save File to Flash", "You are about to overwrite the file:  \r\n\r\n" + title +
                                               "\r\n\r\nDo you wish to continue?"))
        return FlashWriteResult::Declined;
    FFS.NewFile();
    for (const FlashItem &item : file.Items)
        FFS.AddItem(item.ItemID, item.ItemType, item.ItemData);
    Ui.SetStatus("Saving file to flash memory...");
    // The error text is cleared first, so any text present after SaveFile means this save failed.
    FFS.SetErrorStr("");
    FFS.SaveFile(file.FileID);
    if (!FFS.ErrorStr().empty()) {
        Ui.ShowMessage(FlashOpsUi::BoxKind::Warning, "Unable to Save File in Flash", FFS.ErrorStr());
        return FlashWriteResult::FlashError;
    }
    // SaveFile changes only the client's in-memory directory, so without this step the flash
    // directory does not list the new file.
    if (UpdateDirectory) {
        Ui.SetStatus("Updating directory information...");
        if (!FFS.SaveDirectory()) {
            Ui.ShowMessage(FlashOpsUi::BoxKind::Warning, "Unable to Save File in Flash", FFS.ErrorStr());
            return FlashWriteResult::FlashError;
        }
    }
    return FlashWriteResult::Done;
}

FlashWriteResult WriteSystemApplication(clsFFS &FFS, FlashOpsUi &Ui, const std::string &Title,
                                        int64_t Number, const std::string &Path,
                                        const std::string &FileTitle)
{
    // Checked before BusyScope exists, so a bad number neither marks the window busy nor shows
    // "Done".
    if (Number < 0 || Number > 0xFFFF)
        return FlashWriteResult::BadNumber;
    BusyScope busy(Ui);
    Ui.SetStatus("Reading file " + Path + "...");
    if (!FFS.BuildAppFile(Title, FileTitle, Path)) {
        const std::string prefix = FlashMsg::DiskRead;
        const std::string &text = FFS.ErrorStr();
        Ui.ShowMessage(FlashOpsUi::BoxKind::Critical, TitleDiskError,
                       text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text);
        return FlashWriteResult::DiskError;
    }
    Ui.SetStatus("Saving file to flash...");
    FFS.SetErrorStr("");
    // For example, Number 5 gives file 0x10005 (65541).
    if (!FFS.SaveFile(FileIdSystemApp + static_cast<int32_t>(Number))) {
        Ui.ShowMessage(FlashOpsUi::BoxKind::Warning, "Error in Saving File", FFS.ErrorStr());
        return FlashWriteResult::FlashError;
    }
    return FlashWriteResult::Done;
}
