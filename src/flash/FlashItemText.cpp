/*
 * Turns item types and identifiers into the texts the flash file editor lists, and reads a type or
 * identifier back from a dialog entry or typed answer. ItemTypeEntryIndex gives positions in the
 * vector that ItemTypeEntries returns, with the last position standing for any type outside 1..5.
 */
#include "FlashItemText.h"
#include "LeadingNumber.h"

#include <climits>
#include <cmath>
#include <cstdio>

std::string ItemTypeName(int32_t ItemType)
{
    switch (ItemType) {
    case 1:
        return "Integer";
    case 2:
        return "Float";
    case 3:
        return "String";
    case 4:
        return "BigStr";
    case 5:
        return "Binary";
    default:
        return "Type" + std::to_string(ItemType);
    }
}

std::string ItemIdText(int32_t ItemID)
{
    char text[16];
    // Zero-padded to four characters: 7 gives "0007" and -5 gives "-005". Sixteen bytes hold any
    // int32_t.
    std::snprintf(text, sizeof text, "%04d", ItemID);
    return text;
}

const std::vector<std::string> &ItemTypeEntries()
{
    // Built once on first call; callers hold a reference to this single vector.
    static const std::vector<std::string> entries = {"1  Integer",    "2  Float",  "3  String",
                                                     "4  Big String", "5  Binary", "(unknown)"};
    return entries;
}

int ItemTypeEntryIndex(int32_t ItemType) { return ItemType >= 1 && ItemType <= 5 ? ItemType - 1 : 5; }

int32_t ItemTypeOfEntry(const std::string &Entry) { return static_cast<int32_t>(LeadingInteger(Entry)); }

bool ItemUsesSmallBox(int32_t ItemType) { return ItemType >= 1 && ItemType <= 3; }

bool ItemIdFromAnswer(const std::string &Answer, int32_t &ItemID)
{
    const int64_t value = LeadingInteger(Answer);
    // LeadingInteger yields a 64-bit value, so anything outside the int32_t range is refused
    // rather than truncated.
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    ItemID = static_cast<int32_t>(value);
    return true;
}

std::string ItemDataPreview(const std::string &Data, size_t MaxChars)
{
    // The "..." follows the kept characters, so a cut result is MaxChars + 3 long. With the
    // default 80, a 100-character text gives 83 characters.
    std::string out = Data.size() > MaxChars ? Data.substr(0, MaxChars) + "..." : Data;
    for (char &c : out)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return out;
}
