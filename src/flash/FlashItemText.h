#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How the flash file editor shows and reads back items.

// "Integer", "Float", "String", "BigStr", "Binary", or "Type" + the number.
std::string ItemTypeName(int32_t ItemType);

// An item identifier formatted "0000" (a sign before the digits when negative).
std::string ItemIdText(int32_t ItemID);

// The type list of the item dialog: "1  Integer" .. "5  Binary", "(unknown)".
const std::vector<std::string> &ItemTypeEntries();
// The entry of a type: 0..4 for types 1..5, 5 ("(unknown)") for any other.
int ItemTypeEntryIndex(int32_t ItemType);
// The type an entry stands for: its leading number, 0 for "(unknown)".
int32_t ItemTypeOfEntry(const std::string &Entry);

// Types edited in the one-line box (Integer, Float, String); the others use
// the multi-line box.
bool ItemUsesSmallBox(int32_t ItemType);

// The item number typed in "Add Item": the leading number, 0 when empty;
// false when it does not fit an identifier.
bool ItemIdFromAnswer(const std::string &Answer, int32_t &ItemID);

// Item data as one line of a list: at most MaxChars characters, "..." marking
// a cut, line ends shown as blanks.
std::string ItemDataPreview(const std::string &Data, size_t MaxChars = 80);
