#pragma once
#include <cstdint>
#include <functional>
#include <string>

class clsFFS;
class FlashOpsUi;

// The two writes the explorer and the scripts share: a flash program file
// into the flash, and a hexadecimal application image as a system file.

enum class FlashWriteResult {
    Done,
    Declined,   // the user answered No to the overwrite question
    DiskError,  // the file could not be read
    FlashError, // the save to flash failed (the client's ErrorStr says why)
    BadNumber,  // a system application number outside 0..65535
};

// The title of a file already listed, for the overwrite question.
using FileTitleLookup = std::function<bool(int32_t FileID, std::string &Title)>;

// Writes the ".apf" file at Path into the flash under the identifier it names.
// With AskOverwrite set, a file it finds is only replaced after the user says
// Yes; with UpdateDirectory the directory is saved afterwards.
FlashWriteResult WriteProgramFileToFlash(clsFFS &FFS, FlashOpsUi &Ui, const std::string &Path,
                                         const FileTitleLookup &AskOverwrite, bool UpdateDirectory);

// Writes the Extended Tektronix hex image at Path as system application file
// 0x10000 + Number with the given title and file title.
FlashWriteResult WriteSystemApplication(clsFFS &FFS, FlashOpsUi &Ui, const std::string &Title,
                                        int64_t Number, const std::string &Path,
                                        const std::string &FileTitle);
