/*
 * Converts between a list of FlashItem records and the byte image of a flash file, and checks
 * items before they are written. BuildFileImage runs ItemProblem over every item in use, then
 * writes the count and each item's 12-byte header and data. Each Put helper emits exactly
 * ItemLength bytes, so the total matches FileImageSize. DecodeFileImage reads a whole image
 * strictly, while DecodeFileImagePrefix reads a partial one leniently; both turn data into text
 * through DecodedItem.
 */
#include "FlashImage.h"
#include "ZeDeda.h"

#include <limits>

namespace {
constexpr int32_t MaxPaddedText = 64;

// String and Float: ItemLength bytes of the text padded with spaces; below
// 64 bytes the last one is a zero byte.
void PutPaddedText(std::vector<uint8_t> &Out, const std::string &Text, int32_t Length)
{
    for (int32_t i = 0; i < Length; ++i)
        Out.push_back(i < static_cast<int32_t>(Text.size()) ? static_cast<uint8_t>(Text[i]) : ' ');
    // Below 64 bytes the zero replaces the last byte written, so "ABCDEF" at length 4 gives "ABC"
    // and a zero; from 64 bytes up, no zero is written.
    if (Length > 0 && Length < MaxPaddedText)
        Out.back() = 0;
}

// Big String: the text, then a zero byte, ItemLength bytes in all.
void PutZeroEndedText(std::vector<uint8_t> &Out, const std::string &Text, int32_t Length)
{
    for (int32_t i = 0; i < Length; ++i)
        Out.push_back(i < static_cast<int32_t>(Text.size()) ? static_cast<uint8_t>(Text[i]) : 0);
    // Forcing the zero keeps the field terminated even when Text is Length characters or longer.
    if (Length > 0)
        Out.back() = 0;
}

// Binary: each pair of hex digits gives a byte; a missing pair gives 0 and
// a pair that is no hex number gives the value of its leading digits.
void PutBinary(std::vector<uint8_t> &Out, const std::string &Hex, int32_t Length)
{
    for (int32_t i = 0; i < Length; ++i) {
        size_t p = 2 * static_cast<size_t>(i);
        int hi = p < Hex.size() ? HexValue(Hex[p]) : -1;
        int lo = p + 1 < Hex.size() ? HexValue(Hex[p + 1]) : -1;
        // Example: "1A" gives 0x1A. A digit followed by a character that HexValue rejects gives
        // just that digit's value. Past the end of Hex the byte is 0.
        int value = hi < 0 ? 0 : (lo < 0 ? hi : hi * 16 + lo);
        Out.push_back(static_cast<uint8_t>(value));
    }
}

void PutWordBack(std::vector<uint8_t> &Out, uint32_t Value)
{
    // Least significant byte first, as the image layout requires.
    for (int i = 0; i < 4; ++i)
        Out.push_back(static_cast<uint8_t>(Value >> (8 * i)));
}

std::string Corrupted(const std::string &Detail)
{
    return "The flash file is corrupted (" + Detail + ").";
}

std::string TextOfBytes(std::span<const uint8_t> Data)
{
    std::string text;
    for (uint8_t b : Data)
        if (b != 0)
            text += static_cast<char>(b);
    return text;
}

bool KnownType(int32_t Type) { return Type >= ItemInteger && Type <= ItemBinary; }

FlashItem DecodedItem(int32_t Id, int32_t Type, std::span<const uint8_t> Data)
{
    FlashItem item;
    item.ItemID = Id;
    item.ItemType = Type;
    item.ItemLength = static_cast<int32_t>(Data.size());
    // Only the first four bytes are read, as a signed number; both decoders ensure an Integer item
    // has at least four.
    if (Type == ItemInteger)
        item.ItemData = std::to_string(static_cast<int32_t>(cByteWord(Data, 0)));
    else if (Type == ItemBinary)
        item.ItemData = HexDigits(Data);
    else
        item.ItemData = TextOfBytes(Data);
    return item;
}

// Reads the header of the item at Pos; false when it is not complete.
bool ItemHeader(std::span<const uint8_t> Image, size_t Pos, int32_t &Id, int32_t &Type,
                int64_t &Length)
{
    // Requires Pos <= Image.size(), which both decoders keep because they only advance past bytes
    // they have checked.
    if (Image.size() - Pos < 12)
        return false;
    Id = static_cast<int32_t>(cByteWord(Image, Pos));
    Type = static_cast<int32_t>(cByteWord(Image, Pos + 4));
    // The length is sign-extended through int32_t, so a word with its top bit set becomes negative
    // and the callers' length checks reject it.
    Length = static_cast<int32_t>(cByteWord(Image, Pos + 8));
    return true;
}
} // namespace

std::string ItemProblem(const FlashItem &Item)
{
    const std::string which = "Unable to save file: item " + std::to_string(Item.ItemID);
    if (Item.ItemType < ItemInteger || Item.ItemType > ItemBinary)
        return which + " has the invalid type " + std::to_string(Item.ItemType) + ".";
    int32_t number = 0;
    if (Item.ItemType == ItemInteger && !ParseItemInteger(Item.ItemData, number))
        return which + " is an Integer item whose data is not a number.";
    // An Integer needs exactly 4 bytes and a Big String at least 1 for its closing zero; Float,
    // String and Binary may be empty.
    bool lengthFits = Item.ItemType == ItemInteger     ? Item.ItemLength == 4
                      : Item.ItemType == ItemBigString ? Item.ItemLength >= 1
                                                       : Item.ItemLength >= 0;
    if (!lengthFits)
        return which + " has a length that does not suit its type.";
    return {};
}

int64_t FileImageSize(const std::vector<FlashItem> &Items)
{
    int64_t size = 4;
    // Example: two items in use of 4 and 10 bytes give 4 + 16 + 22 = 42.
    for (const FlashItem &item : Items)
        if (item.ItemStatus)
            size += 12 + static_cast<int64_t>(item.ItemLength);
    return size;
}

bool BuildFileImage(const std::vector<FlashItem> &Items, std::vector<uint8_t> &Image,
                    std::string &Error)
{
    uint32_t count = 0;
    // Every item is checked before anything is written, so on failure Image keeps its earlier
    // contents.
    for (const FlashItem &item : Items) {
        if (!item.ItemStatus)
            continue;
        if (std::string problem = ItemProblem(item); !problem.empty()) {
            Error = problem;
            return false;
        }
        ++count;
    }
    int64_t size = FileImageSize(Items);
    // The lengths are summed in 64 bits and ItemProblem has ruled out negative ones, so the sum is
    // exact when compared here.
    if (size > std::numeric_limits<int32_t>::max()) {
        Error = "Unable to save file: the file is too large.";
        return false;
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(size));
    PutWordBack(out, count);
    for (const FlashItem &item : Items) {
        if (!item.ItemStatus)
            continue;
        PutWordBack(out, static_cast<uint32_t>(item.ItemID));
        PutWordBack(out, static_cast<uint32_t>(item.ItemType));
        PutWordBack(out, static_cast<uint32_t>(item.ItemLength));
        switch (item.ItemType) {
        case ItemInteger: {
            int32_t number = 0;
            // The result is ignored because ItemProblem has already confirmed that the data
            // parses.
            ParseItemInteger(item.ItemData, number);
            PutWordBack(out, static_cast<uint32_t>(number));
            break;
        }
        case ItemFloat:
        case ItemString:
            PutPaddedText(out, item.ItemData, item.ItemLength);
            break;
        case ItemBigString:
            PutZeroEndedText(out, item.ItemData, item.ItemLength);
            break;
        case ItemBinary:
            PutBinary(out, item.ItemData, item.ItemLength);
            break;
        }
    }
    Image = std::move(out);
    return true;
}

bool DecodeFileImage(std::span<const uint8_t> Image, std::vector<FlashItem> &Items,
                     std::string &Error)
{
    Items.clear();
    if (Image.size() < 4) {
        Error = Corrupted("no item count");
        return false;
    }
    int64_t count = static_cast<int32_t>(cByteWord(Image, 0));
    // Each item needs at least a 12-byte header, so a 40-byte image can hold at most 3 items. This
    // also keeps a huge count from driving a long loop.
    if (count < 0 || count > static_cast<int64_t>((Image.size() - 4) / 12)) {
        Error = Corrupted("invalid item count " + std::to_string(count));
        return false;
    }
    size_t pos = 4;
    for (int64_t k = 0; k < count; ++k) {
        int32_t id = 0, type = 0;
        int64_t length = 0;
        if (!ItemHeader(Image, pos, id, type, length)) {
            Error = Corrupted("item " + std::to_string(k) + " is incomplete");
            // Items is cleared on every failure, so the caller never receives a partial list.
            Items.clear();
            return false;
        }
        pos += 12;
        if (!KnownType(type)) {
            Error = Corrupted("item " + std::to_string(id) + " has the unknown type " + std::to_string(type));
            Items.clear();
            return false;
        }
        // The length is checked against the bytes after the header, which keeps the subspan below
        // inside Image.
        if (length < 0 || length > static_cast<int64_t>(Image.size() - pos) ||
            (type == ItemInteger && length < 4)) {
            Error = Corrupted("item " + std::to_string(id) + " has the invalid length " + std::to_string(length));
            Items.clear();
            return false;
        }
        Items.push_back(DecodedItem(id, type, Image.subspan(pos, static_cast<size_t>(length))));
        pos += static_cast<size_t>(length);
    }
    return true;
}

std::vector<FlashItem> DecodeFileImagePrefix(std::span<const uint8_t> Image)
{
    std::vector<FlashItem> items;
    if (Image.size() < 4)
        return items;
    int64_t count = static_cast<int32_t>(cByteWord(Image, 0));
    if (count < 0)
        count = 0;
    // The count is clamped instead of rejected, so a truncated image stays usable while the loop
    // stays bounded.
    if (count > 1000)
        count = 1000;
    size_t pos = 4;
    for (int64_t k = 0; k < count; ++k) {
        int32_t id = 0, type = 0;
        int64_t length = 0;
        if (!ItemHeader(Image, pos, id, type, length) || !KnownType(type))
            break;
        // ItemHeader has just found 12 bytes at pos, so Image.size() - pos - 12 cannot wrap.
        if (length < 0 || length > static_cast<int64_t>(Image.size() - pos - 12) ||
            (type == ItemInteger && length < 4))
            break;
        items.push_back(DecodedItem(id, type, Image.subspan(pos + 12, static_cast<size_t>(length))));
        pos += 12 + static_cast<size_t>(length);
    }
    return items;
}
