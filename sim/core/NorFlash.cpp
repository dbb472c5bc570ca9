/*
 * Holds the flash content as one byte vector split into eight equal blocks, plus a RAM buffer one
 * block long. Every flash command goes through that buffer: Load copies a block into it, Read and
 * Write work on it in chunks of 1 to 128 bytes, Erase fills a block with 0xFF, and Store copies
 * the buffer back only into an erased block. To change a block, a caller must therefore Load,
 * Write, Erase and then Store, in that order. Every failing command returns its reason as text and
 * leaves the content, the buffer and the output unchanged.
 */
#include "NorFlash.h"

#include <algorithm>
#include <cstddef>

namespace mvsim {

namespace {
constexpr int kMaxTransfer = 128;
const char *kHexDigits = "0123456789ABCDEF";
} // namespace

// A negative size clamps to zero. Blocks are TotalBytes divided by eight, rounded down, so with
// 1030 bytes each block has 128 bytes and the last 6 bytes belong to no block.
NorFlash::NorFlash(int totalBytes)
    : bytes_(static_cast<size_t>(std::max(totalBytes, 0)), 0xFF),
      buffer_(bytes_.size() / kBlocks, 0xFF)
{
}

bool NorFlash::SetBytes(const std::vector<uint8_t> &bytes)
{
    // Sizes must match exactly, so the block size stays the same for the life of the object.
    if (bytes.size() != bytes_.size())
        return false;
    bytes_ = bytes;
    return true;
}

std::string NorFlash::Load(int block)
{
    if (!ValidBlock(block))
        return "Invalid block number";
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(block) * BlockBytes();
    std::copy(first, first + BlockBytes(), buffer_.begin());
    return {};
}

std::string NorFlash::Read(int offset, int count, std::string &hex) const
{
    if (count < 1 || count > kMaxTransfer)
        return "Invalid byte count";
    // The chunk must lie inside the buffer. With 128-byte blocks and count 16, the offset may be 0
    // to 112.
    if (offset < 0 || offset > BlockBytes() - count)
        return "Invalid buffer offset";
    hex.clear();
    for (int i = 0; i < count; ++i) {
        const uint8_t b = buffer_[static_cast<size_t>(offset + i)];
        // The high nibble comes first, in upper case, so 0x3C becomes "3C".
        hex += kHexDigits[b >> 4];
        hex += kHexDigits[b & 15];
    }
    return {};
}

std::string NorFlash::Write(int offset, const std::vector<uint8_t> &data)
{
    const int count = static_cast<int>(data.size());
    if (count < 1 || count > kMaxTransfer)
        return "Invalid byte count";
    if (offset < 0 || offset > BlockBytes() - count)
        return "Invalid buffer offset";
    std::copy(data.begin(), data.end(), buffer_.begin() + offset);
    return {};
}

std::string NorFlash::Erase(int block)
{
    if (!ValidBlock(block))
        return "Invalid block number";
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(block) * BlockBytes();
    std::fill(first, first + BlockBytes(), 0xFF);
    return {};
}

bool NorFlash::IsErased(int block) const
{
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(block) * BlockBytes();
    return std::all_of(first, first + BlockBytes(), [](uint8_t b) { return b == 0xFF; });
}

std::string NorFlash::Store(int block)
{
    if (!ValidBlock(block))
        return "Invalid block number";
    // As on real NOR flash, a block must be erased before the buffer can be programmed into it.
    if (!IsErased(block))
        return "Block not erased";
    std::copy(buffer_.begin(), buffer_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(block) * BlockBytes());
    return {};
}

} // namespace mvsim
