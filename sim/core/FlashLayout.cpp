/*
 * Encodes and decodes a flash image made of a directory and files that are lists of items. Item
 * builders turn values into typed bytes, and EncodeFileImage writes a file as little-endian words:
 * the item count, then each item's id, type, length and bytes. LayOutFiles puts each file in the
 * first run of free sectors and writes at dirBase a count word and 16-byte entries (id, address,
 * length, zero). ReadDirectory and ReadFileItems read this back with bounds checks, and ItemText
 * and ItemNumber render an item's value.
 */
#include "FlashLayout.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <algorithm>
#include <cstddef>

namespace mvsim {

namespace {

constexpr int kDirectoryBytes = 2048;
// The 2048 directory bytes less the 4-byte count, at 16 bytes per entry, hold 127 entries.
constexpr uint32_t kMaxDirectoryEntries = (kDirectoryBytes - 4) / 16;

// Least significant byte first, matching GetWord.
void PutWord(std::string &out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetWord(const std::vector<uint8_t> &bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// String and Float data: the text padded with blanks to its length, the last byte
// a zero when the length is below 64.
FlashItem PaddedTextItem(uint32_t id, uint32_t type, const std::string &text)
{
    // "abc" becomes 4 bytes, "abc\0". A 63-character text becomes the text plus one blank with no
    // zero. Text of 64 or more characters is cut to 64 with no zero.
    const size_t length = text.size() <= 64 ? text.size() + 1 : 64;
    std::string data = text.substr(0, length);
    data.resize(length, ' ');
    if (length < 64)
        data.back() = '\0';
    return {id, type, data};
}

// Not a hex digit counts as 0.
int HexValue(char c) { return std::max(0, HexDigitValue(c)); }

} // namespace

FlashItem IntegerItem(uint32_t id, int32_t value)
{
    std::string data;
    PutWord(data, static_cast<uint32_t>(value));
    return {id, kInteger, data};
}

FlashItem StringItem(uint32_t id, const std::string &text) { return PaddedTextItem(id, kString, text); }
FlashItem FloatItem(uint32_t id, const std::string &text) { return PaddedTextItem(id, kFloat, text); }

FlashItem BigStringItem(uint32_t id, const std::string &text)
{
    // No length limit, one zero byte appended.
    return {id, kBigString, text + std::string(1, '\0')};
}

FlashItem BinaryItem(uint32_t id, const std::string &hexDigits)
{
    std::string data;
    // Digits are taken in pairs; an odd last digit is dropped and a non-hex digit counts as 0.
    for (size_t i = 0; i + 1 < hexDigits.size(); i += 2)
        data += static_cast<char>(HexValue(hexDigits[i]) * 16 + HexValue(hexDigits[i + 1]));
    return {id, kBinary, data};
}

std::string EncodeFileImage(const FlashFile &file)
{
    std::string image;
    PutWord(image, static_cast<uint32_t>(file.items.size()));
    for (const FlashItem &item : file.items) {
        PutWord(image, item.id);
        PutWord(image, item.type);
        PutWord(image, static_cast<uint32_t>(item.bytes.size()));
        image += item.bytes;
    }
    return image;
}

bool LayOutFiles(const std::vector<FlashFile> &files, const FlashGeometry &g,
                 std::vector<uint8_t> &flash, std::string &error)
{
    if (files.size() > static_cast<size_t>(std::min<int>(g.maxFiles, kMaxDirectoryEntries))) {
        error = "too many files for the directory";
        return false;
    }
    // A partial sector at the end of the flash is never used.
    const int sectors = g.totalBytes / g.sectorSize;
    std::vector<bool> used(static_cast<size_t>(sectors), false);
    auto mark = [&](int first, int count) {
        for (int s = first; s < first + count && s < sectors; ++s)
            used[static_cast<size_t>(s)] = true;
    };
    // The sectors of the first BlockBytes() bytes are reserved before any file is placed.
    mark(0, g.BlockBytes() / g.sectorSize);
    mark(g.dirBase / g.sectorSize, (g.dirBase + kDirectoryBytes) / g.sectorSize - g.dirBase / g.sectorSize);

    std::string directory;
    PutWord(directory, static_cast<uint32_t>(files.size()));
    for (const FlashFile &file : files) {
        const std::string image = EncodeFileImage(file);
        // Integer division plus one, so an image of exactly one sector's size takes two sectors.
        const int need = static_cast<int>(image.size()) / g.sectorSize + 1;
        int run = 0, first = -1;
        // First fit: the lowest run of `need` consecutive free sectors, scanning from sector 0.
        for (int s = 0; s < sectors && first < 0; ++s) {
            run = used[static_cast<size_t>(s)] ? 0 : run + 1;
            if (run == need)
                first = s - need + 1;
        }
        if (first < 0) {
            error = "not enough flash for file " + std::to_string(file.id);
            return false;
        }
        mark(first, need);
        const size_t address = static_cast<size_t>(first) * g.sectorSize;
        std::copy(image.begin(), image.end(), flash.begin() + static_cast<std::ptrdiff_t>(address));
        PutWord(directory, file.id);
        PutWord(directory, static_cast<uint32_t>(address));
        PutWord(directory, static_cast<uint32_t>(image.size()));
        PutWord(directory, 0);
    }
    // A zero byte follows the last entry.
    directory += '\0';
    // `flash` must already hold totalBytes, since files and directory are copied in without
    // growing it.
    std::copy(directory.begin(), directory.end(), flash.begin() + g.dirBase);
    return true;
}

std::optional<std::vector<DirectoryEntry>> ReadDirectory(const std::vector<uint8_t> &flash,
                                                         const FlashGeometry &g)
{
    // The whole 2048-byte directory must lie inside the flash.
    if (g.dirBase < 0 || static_cast<size_t>(g.dirBase) + kDirectoryBytes > flash.size())
        return std::nullopt;
    const uint32_t count = GetWord(flash, static_cast<size_t>(g.dirBase));
    // A count over either limit, such as the 0xFFFFFFFF of an erased directory, gives nullopt.
    if (count > kMaxDirectoryEntries || count > static_cast<uint32_t>(g.maxFiles))
        return std::nullopt;
    std::vector<DirectoryEntry> entries;
    for (uint32_t k = 0; k < count; ++k) {
        const size_t at = static_cast<size_t>(g.dirBase) + 4 + 16 * k;
        entries.push_back({GetWord(flash, at), GetWord(flash, at + 4), GetWord(flash, at + 8)});
    }
    return entries;
}

std::optional<std::vector<FlashItem>> ReadFileItems(const std::vector<uint8_t> &flash,
                                                    const FlashGeometry &g, uint32_t fileId)
{
    const auto directory = ReadDirectory(flash, g);
    if (!directory)
        return std::nullopt;
    const auto entry = std::find_if(directory->begin(), directory->end(),
                                    [&](const DirectoryEntry &e) { return e.id == fileId; });
    // At least the 4-byte item count, and address and length inside the flash, checked without
    // adding them so the sum cannot overflow.
    if (entry == directory->end() || entry->length < 4 || entry->address > flash.size() ||
        entry->length > flash.size() - entry->address)
        return std::nullopt;
    const size_t begin = entry->address, end = begin + entry->length;
    const uint32_t count = GetWord(flash, begin);
    std::vector<FlashItem> items;
    size_t at = begin + 4;
    for (uint32_t k = 0; k < count; ++k) {
        // Any item header or data that runs past the file's end gives nullopt, never a partial
        // list.
        if (end - at < 12)
            return std::nullopt;
        FlashItem item{GetWord(flash, at), GetWord(flash, at + 4), {}};
        const uint32_t length = GetWord(flash, at + 8);
        at += 12;
        if (length > end - at)
            return std::nullopt;
        item.bytes.assign(flash.begin() + static_cast<std::ptrdiff_t>(at),
                          flash.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        items.push_back(std::move(item));
    }
    return items;
}

std::string ItemText(const FlashItem &item)
{
    static const char *digits = "0123456789ABCDEF";
    std::string text;
    switch (item.type) {
    case kInteger:
        // The first four bytes as a signed little-endian integer; fewer bytes give "0".
        if (item.bytes.size() >= 4) {
            std::vector<uint8_t> b(item.bytes.begin(), item.bytes.begin() + 4);
            return std::to_string(static_cast<int32_t>(GetWord(b, 0)));
        }
        return "0";
    case kBinary:
        // Two upper-case hex digits per byte, the reverse of BinaryItem.
        for (unsigned char c : item.bytes) {
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        return text;
    default:
        // Zero bytes are dropped but padding blanks stay.
        for (char c : item.bytes)
            if (c != '\0')
                text += c;
        return text;
    }
}

double ItemNumber(const FlashItem &item)
{
    // Binary items give 0; other types give LeadingNumber of their text.
    return item.type == kBinary ? 0.0 : LeadingNumber(ItemText(item));
}

} // namespace mvsim
