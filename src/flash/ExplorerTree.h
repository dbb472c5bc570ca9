#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How the flash explorer lays out the instrument's files: which branch a file
// identifier goes under, the texts of the nodes and status line, the files the
// save-all dialog offers and the printable listing. No widgets here.

enum class ExplorerGroup {
    Hidden,          // not shown in this view
    UserPrograms,    // "UPF"
    SystemPrograms,  // "SPF", system view only
    OperatingSystem, // "OS", system view only
};

// Program files (high part 3) numbered below 10 are system programs, the
// others user programs; every other identifier is an operating system file.
// Outside system view only 0x3000A to 0x3FFFE are shown.
ExplorerGroup GroupForFile(int32_t FileID, bool SystemView);

// The program number of a program file identifier (identifier AND 0x100FFFF).
int64_t ProgramNumberOf(int32_t FileID);

// Whether writing this file needs system access: its high part is not 3 or
// its number is below 10.
bool IsSystemFlashFile(int32_t FileID);

// Program files the save-all dialog is given: 0x3000A to 0x3FFFE.
bool InSaveAllRange(int32_t FileID);

// Save-all types: 0 "User Programs (500-599)" (number 100 and up),
// 1 "Standard Programs (10-99)" (below 100), 2 "All Programs (10-99,500-599)".
const std::vector<std::string> &SaveAllTypeNames();
bool SaveAllTypeShows(int TypeIndex, int64_t Number);

// Node key and text of a file: "FID:" + decimal identifier; program files
// read title, three blanks and program number, other files the title.
std::string FileNodeKey(int32_t FileID);
bool FileIdFromKey(const std::string &Key, int32_t &FileID);
std::string FileNodeText(int32_t FileID, const std::string &Title);

// The disk name for a flash file: its source file name up to the first "."
// and ".apf". Only the name part counts (a name read from the instrument
// never leads out of the chosen folder); an empty name gives "File" and the
// identifier in hexadecimal.
std::string ApfNameForFile(const std::string &SourceName, int32_t FileID);

// Status line texts: the root's free space and a file's source.
std::string FreeSpaceText(int64_t BytesLeft, int64_t TotalBytes);
std::string SourceText(const std::string &SourceName, const std::string &SourceDate);

// One node of the tree as the printable listing sees it.
struct ListingNode {
    std::string Text;
    bool Expanded = true;
    std::vector<ListingNode> Children;
};

// The root's text and a line end, then each child, depth-first in order,
// indented by one tab per level; children of collapsed nodes are left out.
std::string ListingText(const ListingNode &Root);
