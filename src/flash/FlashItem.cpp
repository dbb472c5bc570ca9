/*
 * Computes the flash data length of each item type, builds and updates in-memory item lists, and
 * parses the decimal text of Integer items. MakeFlashItem and AddFlashItem both take their length
 * from ItemLengthFor. They differ on an unknown type: MakeFlashItem stores 0, while AddFlashItem
 * keeps the length the item already had. AddFlashItem keeps at most one in-use item per identifier
 * by overwriting the first match in place.
 */
#include "FlashItem.h"
#include "MiscStuff.h"

#include <limits>

namespace {
constexpr int32_t MaxStringText = 64;

// Narrows a size to int32_t, saturating at INT32_MAX instead of wrapping.
int32_t ClampedLength(size_t n)
{
    return n > static_cast<size_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(n);
}
} // namespace

int32_t ItemLengthFor(int32_t ItemType, std::string_view ItemData)
{
    switch (ItemType) {
    case ItemInteger:
        return 4;
    case ItemFloat:
    case ItemString:
        // Text of up to 64 characters takes its length plus one ("abc" gives 4). Anything longer
        // is counted as exactly 64.
        return ItemData.size() <= MaxStringText ? static_cast<int32_t>(ItemData.size()) + 1
                                                : MaxStringText;
    case ItemBigString:
        // The extra byte counts the zero byte that follows the text.
        return ClampedLength(ItemData.size() + 1);
    case ItemBinary:
        // Two hex digits make one byte, so "0A1B" gives 2. An odd trailing digit is dropped, so
        // "ABC" gives 1.
        return ClampedLength(ItemData.size() / 2);
    default:
        return -1;
    }
}

FlashItem MakeFlashItem(int32_t ItemID, int32_t ItemType, std::string ItemData)
{
    FlashItem item;
    item.ItemID = ItemID;
    item.ItemType = ItemType;
    item.ItemLength = ItemLengthFor(ItemType, ItemData);
    // The -1 of an unknown type is stored as 0, so a new item never carries a negative length.
    if (item.ItemLength < 0)
        item.ItemLength = 0;
    item.ItemData = std::move(ItemData);
    return item;
}

void AddFlashItem(std::vector<FlashItem> &Items, int32_t ItemID, int32_t ItemType,
                  std::string ItemData)
{
    FlashItem *item = nullptr;
    for (FlashItem &candidate : Items) {
        // Only in-use items match, so a deleted item with the same identifier is not revived; a
        // fresh one is appended instead.
        if (candidate.ItemStatus && candidate.ItemID == ItemID) {
            item = &candidate;
            break;
        }
    }
    if (!item) {
        Items.emplace_back();
        // The pointer is taken after emplace_back, because growing the vector may move every
        // element.
        item = &Items.back();
    }
    item->ItemStatus = true;
    item->ItemID = ItemID;
    item->ItemType = ItemType;
    int32_t length = ItemLengthFor(ItemType, ItemData);
    // An unknown type (-1) leaves the previous length in place; a freshly appended item keeps its
    // default 0.
    if (length >= 0)
        item->ItemLength = length;
    item->ItemData = std::move(ItemData);
}

bool ParseItemInteger(std::string_view Text, int32_t &Value)
{
    std::string t = TrimBlanks(Text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    // An empty text, or a lone sign, is not a number.
    if (i >= t.size())
        return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
        // Stopping once the value passes 2^32 keeps a long run of digits from overflowing int64_t.
        // The bound is still above 2147483648, the magnitude of INT32_MIN.
        if (v > int64_t(1) << 32)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    // Value is written only on success and is left untouched on any false return.
    Value = static_cast<int32_t>(v);
    return true;
}
