/*
 * Decides which branch of the explorer tree a flash file identifier belongs to, and builds the
 * texts for the tree, the status line, the save-all dialog and the printable listing. Program
 * files are recognised by a mask test on FileIdProgram. Their numbers come from ProgramNumberOf,
 * which both the node text and the properties dialog use. FileIdFromKey turns the keys made by
 * FileNodeKey back into identifiers, and the listing recurses over a ListingNode tree.
 */
#include "ExplorerTree.h"
#include "FlashItem.h"

#include <climits>
#include <cstdio>

namespace {
constexpr int32_t FirstShownProgram = FileIdProgram + 10; // 0x3000A
constexpr int32_t LastShownProgram = 0x3FFFE;

// Every bit of FileIdProgram must be set, but other high bits are not checked.
bool IsProgramFile(int32_t FileID) { return (FileID & FileIdProgram) == FileIdProgram; }

void AppendChildren(const ListingNode &Node, int Depth, std::string &Out)
{
    for (const ListingNode &child : Node.Children) {
        Out.append(static_cast<size_t>(Depth), '\t');
        Out += child.Text + "\r\n";
        if (child.Expanded)
            AppendChildren(child, Depth + 1, Out);
    }
}
} // namespace

ExplorerGroup GroupForFile(int32_t FileID, bool SystemView)
{
    // The range filter runs first, so outside system view no identifier beyond
    // FirstShownProgram..LastShownProgram reaches the program tests below.
    if (!SystemView && (FileID < FirstShownProgram || FileID > LastShownProgram))
        return ExplorerGroup::Hidden;
    if (!IsProgramFile(FileID))
        return SystemView ? ExplorerGroup::OperatingSystem : ExplorerGroup::Hidden;
    // The number, not only its low ten bits: program 1024 is no system program.
    if ((FileID & 0xFFFF) < 10)
        return SystemView ? ExplorerGroup::SystemPrograms : ExplorerGroup::Hidden;
    return ExplorerGroup::UserPrograms;
}

int64_t ProgramNumberOf(int32_t FileID) { return FileID & 0x100FFFF; }

bool IsSystemFlashFile(int32_t FileID)
{
    // Unlike IsProgramFile, this compares the whole high part for equality, so an identifier with
    // extra high bits counts as a system file.
    return (FileID & ~0xFFFF) != FileIdProgram || ProgramNumberOf(FileID) < 10;
}

bool InSaveAllRange(int32_t FileID) { return FileID >= FirstShownProgram && FileID <= LastShownProgram; }

const std::vector<std::string> &SaveAllTypeNames()
{
    static const std::vector<std::string> names = {"User Programs (500-599)", "Standard Programs (10-99)",
                                                    "All Programs (10-99,500-599)"};
    return names;
}

bool SaveAllTypeShows(int TypeIndex, int64_t Number)
{
    switch (TypeIndex) {
    case 0:
        return Number >= 100;
    case 1:
        return Number < 100;
    case 2:
        return true;
    default:
        // Any index other than 0, 1 or 2 shows nothing.
        return false;
    }
}

std::string FileNodeKey(int32_t FileID) { return "FID:" + std::to_string(FileID); }

bool FileIdFromKey(const std::string &Key, int32_t &FileID)
{
    // rfind at position 0 is a starts-with test, and a key that is only the prefix is rejected
    // here.
    if (Key.rfind("FID:", 0) != 0 || Key.size() == 4)
        return false;
    try {
        size_t used = 0;
        const long long value = std::stoll(Key.substr(4), &used);
        // used must cover the rest of the key, so "FID:12x" stops after 2 of 3 characters and
        // fails; values outside int32_t fail instead of wrapping.
        if (used != Key.size() - 4 || value < INT32_MIN || value > INT32_MAX)
            return false;
        FileID = static_cast<int32_t>(value);
        return true;
    } catch (...) {
        return false;
    }
}

std::string FileNodeText(int32_t FileID, const std::string &Title)
{
    if (IsProgramFile(FileID))
        return Title + "   " + std::to_string(ProgramNumberOf(FileID));
    return Title;
}

std::string ApfNameForFile(const std::string &SourceName, int32_t FileID)
{
    // Cutting after the last slash, backslash or colon drops any folder or drive: "C:\progs\Mill
    // 12.src" becomes "Mill 12.src", then "Mill 12", giving "Mill 12.apf".
    const size_t slash = SourceName.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? SourceName : SourceName.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // A name made only of blanks, or one that began with a dot, also ends up empty here.
    if (name.empty()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<uint32_t>(FileID));
        name = std::string("File") + hex;
    }
    return name + ".apf";
}

std::string FreeSpaceText(int64_t BytesLeft, int64_t TotalBytes)
{
    return "Free space: " + std::to_string(BytesLeft) + " bytes,       Out of a total of: " +
           std::to_string(TotalBytes) + " bytes.";
}

std::string SourceText(const std::string &SourceName, const std::string &SourceDate)
{
    return "Source:  " + SourceName + "    " + SourceDate;
}

std::string ListingText(const ListingNode &Root)
{
    // The root line has no tab; its children start at depth 1, and every line ends in CR LF.
    std::string out = Root.Text + "\r\n";
    AppendChildren(Root, 1, out);
    return out;
}
