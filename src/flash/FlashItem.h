#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Typed items of a flash file, held in memory as the flash client, the ".apf"
// reader and writer and the build commands see them.

enum FlashItemType : int32_t {
    ItemInteger = 1,   // one 32-bit number, ItemData holds it in decimal
    ItemFloat = 2,     // the value as text
    ItemString = 3,    // text of at most 64 characters
    ItemBigString = 4, // text followed by one zero byte
    ItemBinary = 5,    // two upper-case hexadecimal digits per byte
};

// Item identifiers used by the environment.
enum FlashItemId : int32_t {
    ItemIdTitle = 0,
    ItemIdSourceName = 1,
    ItemIdSourceDate = 2,
    ItemIdAppCode = 10,
    ItemIdObjectCode = 11,
};

// File identifiers: the high half tells the kind, the low half a number.
constexpr int32_t FileIdSystemApp = 0x10000;    // + n, n 0..65535
constexpr int32_t FileIdUnitParameters = 0x20000;
constexpr int32_t FileIdProgram = 0x30000;      // + program number

struct FlashItem {
    bool ItemStatus = true; // in use
    int32_t ItemID = 0;
    int32_t ItemType = 0;
    std::string ItemData;   // Latin-1 text; a decimal number for Integer items
    int32_t ItemLength = 0; // bytes of data in flash
};

// The flash data length of an item of this type and text, or -1 for a type
// outside 1..5 (such an item has no length and cannot be written).
int32_t ItemLengthFor(int32_t ItemType, std::string_view ItemData);

// An item in use with its length set from type and data.
FlashItem MakeFlashItem(int32_t ItemID, int32_t ItemType, std::string ItemData);

// Adds or replaces (the item in use with the same identifier) an item in Items.
// For a type outside 1..5 the data is stored and the length is left as it was.
void AddFlashItem(std::vector<FlashItem> &Items, int32_t ItemID, int32_t ItemType,
                  std::string ItemData);

// Reads an Integer item's text as a 32-bit number: optional blanks, an
// optional sign and decimal digits only. False when it is no such number.
bool ParseItemInteger(std::string_view Text, int32_t &Value);
