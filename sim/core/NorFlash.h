#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mvsim {

// The instrument's flash: 8 blocks that behave like NOR flash, and the RAM block
// buffer that the flash commands work on. Erasing sets a block to 0xFF; storing
// the buffer into a block that is not erased is refused.
class NorFlash {
public:
    static constexpr int kBlocks = 8;

    explicit NorFlash(int totalBytes = 0);

    int TotalBytes() const { return static_cast<int>(bytes_.size()); }
    int BlockBytes() const { return TotalBytes() / kBlocks; }
    const std::vector<uint8_t> &Bytes() const { return bytes_; }
    // Replaces the whole content; false (content unchanged) when the size differs.
    bool SetBytes(const std::vector<uint8_t> &bytes);

    // The flash commands. Each returns an empty text on success, else the reason.
    std::string Load(int block);                                  // FL
    std::string Read(int offset, int count, std::string &hex) const; // FR
    std::string Write(int offset, const std::vector<uint8_t> &data); // FW
    std::string Erase(int block);                                 // FERASE
    std::string Store(int block);                                 // FS

    bool IsErased(int block) const;
    const std::vector<uint8_t> &Buffer() const { return buffer_; }

private:
    bool ValidBlock(int block) const { return block >= 0 && block < kBlocks; }
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> buffer_;
};

} // namespace mvsim
