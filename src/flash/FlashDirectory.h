#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The flash directory and the allocation of flash space to files. Pure byte
// layout and arithmetic, no device access.

// Geometry of one file system version, from the flash file system data file.
struct FlashGeometry {
    int32_t FlashSize = 0;  // kilobits
    int32_t SectorSize = 0; // bytes, the unit of allocation
    int32_t MaxFiles = 0;   // most directory entries allowed
    int32_t DirBase = 0;    // flash address of the directory

    int64_t FlashBytes() const { return int64_t(FlashSize) * 128; }
    int64_t BlockSize() const { return int64_t(FlashSize) * 16; } // 8 blocks
    int64_t SectorCount() const { return SectorSize > 0 ? FlashBytes() / SectorSize : 0; }
};

constexpr int FlashBlocks = 8;
constexpr int DirAreaBytes = 2048;
constexpr int MaxDirEntries = 127; // what the directory area holds
constexpr int DirFirstRead = 256;  // bytes read before the entry count is known

struct DirEntry {
    bool FileStatus = false; // in use
    int32_t FileID = 0;
    int32_t FileOffset = 0; // flash address in bytes
    int32_t FileLength = 0; // bytes
};

// The directory image: the count of entries in use, 16 bytes per entry in use
// (identifier, address, length, 0), then one zero byte.
std::vector<uint8_t> EncodeDirectory(const std::vector<DirEntry> &Entries);

// The entry count at the start of a directory image, and whether the directory
// with it is valid (not negative, at most MaxFiles and at most 127 entries).
int32_t DirectoryCount(std::span<const uint8_t> Bytes);
bool DirectoryCountValid(int32_t Count, int32_t MaxFiles);
// Bytes of a directory image of Count entries (without the closing zero).
int64_t DirectoryBytes(int32_t Count);

// Decodes a directory of Count entries, all in use. False when Bytes does not
// hold them all.
bool DecodeDirectory(std::span<const uint8_t> Bytes, int32_t Count, std::vector<DirEntry> &Entries);

// Sectors a file of Size bytes takes: the whole sectors it fills plus one.
int64_t SectorsForFile(const FlashGeometry &Geometry, int64_t Size);

// Where a file image of Size bytes goes. Entries[Skip] is the entry being
// saved (its old space does not count as used); Old is what it held before
// (FileStatus false for a new file). When a file is replaced, free sectors
// outside the blocks of the old file are preferred, then free sectors outside
// the old file; only when neither exists may the new image overlap the old one.
struct FilePlacement {
    int64_t Address = -1;       // -1: no room
    bool KeepsOldFile = false;  // the old image stays intact while writing
};
FilePlacement PlaceFile(const FlashGeometry &Geometry, const std::vector<DirEntry> &Entries,
                        size_t Skip, const DirEntry &Old, int64_t Size);

// Whether the bytes of the entry's file lie (partly) in Block; false for an
// entry not in use, an empty file or Block -1.
bool FileTouchesBlock(const FlashGeometry &Geometry, const DirEntry &Entry, int64_t Block);

// Flash available to files (the flash without block 0 and the directory
// area) and what the entries of the directory leave of it.
int64_t TotalFileBytes(const FlashGeometry &Geometry);
int64_t BytesLeft(const FlashGeometry &Geometry, const std::vector<DirEntry> &Entries);
