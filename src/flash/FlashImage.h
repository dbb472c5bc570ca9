#pragma once
#include "FlashItem.h"
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The binary image of one flash file: the number of items m, then per item
// ItemID, ItemType, ItemLength (32-bit, least significant byte first) and
// ItemLength bytes of data. Pure byte layout, no device access.

// 4 + the sum over items in use of (12 + ItemLength).
int64_t FileImageSize(const std::vector<FlashItem> &Items);

// Why an item in use cannot be written (a type outside 1..5, an Integer item
// that is no 32-bit number, a length that does not suit its type); empty when
// it can.
std::string ItemProblem(const FlashItem &Item);

// The image of the items in use, in list order. Fails with Error, and builds
// nothing, when an item cannot be written: a type outside 1..5, an Integer
// item that is no number, a length that does not suit its type.
bool BuildFileImage(const std::vector<FlashItem> &Items, std::vector<uint8_t> &Image,
                     std::string &Error);

// Decodes a whole image. A count, length or item type that points past the
// bytes ends the decoding with Error; nothing is read out of bounds.
bool DecodeFileImage(std::span<const uint8_t> Image, std::vector<FlashItem> &Items,
                     std::string &Error);

// Decodes the items that lie complete within Image (the first bytes of a
// file): the item count is limited to 0..1000 and decoding stops quietly at
// the first item whose header or data is incomplete or whose type is unknown.
std::vector<FlashItem> DecodeFileImagePrefix(std::span<const uint8_t> Image);
