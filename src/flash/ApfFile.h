#pragma once
#include "FlashItem.h"
#include <cstdint>
#include <string>
#include <string_view>

// The ".apf" flash program file: the disk form of one flash file. Text with
// CR LF line ends:
//   FileID
//   number of items
//   per item: "ItemID,ItemStatus,ItemType,length of data text" and a line of
//   exactly that many characters of data (decimal number, text or hex digits).
// Independent of Qt, shared by the flash client, the build commands, the
// explorer, the scripts and the maintenance procedures.

struct ApfFile {
    int32_t FileID = 0;
    std::vector<FlashItem> Items; // lengths set from type and data
};

// Parses the text of a flash program file. Items whose status is 0 are
// skipped. Accepts CR LF and LF line ends. On failure Error describes why
// (the file is never trusted: counts and lengths past the text end it).
bool ParseApf(std::string_view Text, ApfFile &File, std::string &Error);

// Only the identifier on the first line.
bool ParseApfFileID(std::string_view Text, int32_t &FileID, std::string &Error);

// The text of a flash program file; every item is written with its status
// (-1 in use, 0 not). The item count line counts all of them.
std::string FormatApf(const ApfFile &File);

// Disk helpers. Reading fails with a description when the file cannot be
// opened or parsed; writing replaces the file only once it is complete.
bool ReadApfFile(const std::string &Path, ApfFile &File, std::string &Error);
bool ReadApfFileID(const std::string &Path, int32_t &FileID, std::string &Error);
bool WriteApfFile(const std::string &Path, const ApfFile &File, std::string &Error);
