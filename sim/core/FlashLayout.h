#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mvsim {

// The flash file system as the environment lays it out: a directory of 16-byte
// entries at DirBase, files of typed items, space allocated by sectors. The
// instrument itself never needs it except to build its factory state and to
// read items for its properties and its virtual processors.

struct FlashGeometry {
    int totalBytes = 0;
    int sectorSize = 0;
    int maxFiles = 0;
    int dirBase = 0;
    int BlockBytes() const { return totalBytes / 8; }
};

enum ItemType : uint32_t { kInteger = 1, kFloat = 2, kString = 3, kBigString = 4, kBinary = 5 };

struct FlashItem {
    uint32_t id = 0;
    uint32_t type = 0;
    std::string bytes; // the item's data exactly as it lies in flash
};

struct FlashFile {
    uint32_t id = 0;
    std::vector<FlashItem> items;
};

// Items with their data encoded the way the environment writes them.
FlashItem IntegerItem(uint32_t id, int32_t value);
FlashItem StringItem(uint32_t id, const std::string &text);
FlashItem FloatItem(uint32_t id, const std::string &text);
FlashItem BigStringItem(uint32_t id, const std::string &text);
FlashItem BinaryItem(uint32_t id, const std::string &hexDigits);

std::string EncodeFileImage(const FlashFile &file);

// Writes `files` and their directory into `flash` (which must hold totalBytes
// bytes), allocating sectors the way the environment does. False when they do not fit.
bool LayOutFiles(const std::vector<FlashFile> &files, const FlashGeometry &geometry,
                 std::vector<uint8_t> &flash, std::string &error);

struct DirectoryEntry {
    uint32_t id = 0;
    uint32_t address = 0;
    uint32_t length = 0;
};

// The directory in `flash`; nullopt when it is damaged (count beyond the limits).
std::optional<std::vector<DirectoryEntry>> ReadDirectory(const std::vector<uint8_t> &flash,
                                                         const FlashGeometry &geometry);
// The items of the first file with identifier `fileId`; nullopt when there is no
// such file or its image is damaged.
std::optional<std::vector<FlashItem>> ReadFileItems(const std::vector<uint8_t> &flash,
                                                    const FlashGeometry &geometry, uint32_t fileId);
// The text of an item of type 2, 3 or 4 (zero bytes dropped), the decimal number
// of an Integer item, the hexadecimal digits of a Binary item.
std::string ItemText(const FlashItem &item);
double ItemNumber(const FlashItem &item);

} // namespace mvsim
