/*
 * Encodes and decodes the flash directory and decides where a file image goes. Allocation works in
 * sectors. PlaceFile marks block 0, the directory area and the other files in a SectorMap, then
 * searches for the first run of free sectors that SectorsForFile asks for. Directory numbers are
 * unsigned, so they are widened through Unsigned before any arithmetic.
 */
#include "FlashDirectory.h"
#include "ZeDeda.h"

namespace {
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

class SectorMap {
public:
    explicit SectorMap(const FlashGeometry &g) : sectorSize_(g.SectorSize), used_(static_cast<size_t>(g.SectorCount())) {}

    // Marks the sectors that bytes [Address, Address + Length) touch.
    void MarkBytes(int64_t Address, int64_t Length)
    {
        if (Length <= 0 || Address < 0)
            return;
        int64_t first = Address / sectorSize_;
        // Rounding the end up counts a partly touched last sector: Address 0 and Length 65536 with
        // 4096-byte sectors mark sectors 0..15, and the loop also stops at the end of the map.
        int64_t end = CeilDiv(Address + Length, sectorSize_);
        for (int64_t s = first; s < end && s < static_cast<int64_t>(used_.size()); ++s)
            used_[static_cast<size_t>(s)] = true;
    }

    // Marks Count sectors from First.
    void MarkSectors(int64_t First, int64_t Count)
    {
        for (int64_t s = First; s < First + Count && s < static_cast<int64_t>(used_.size()); ++s)
            if (s >= 0)
                used_[static_cast<size_t>(s)] = true;
    }

    // The first sector of the first run of Count free sectors, or -1.
    int64_t FirstRun(int64_t Count) const
    {
        int64_t run = 0;
        for (size_t s = 0; s < used_.size(); ++s) {
            // A used sector resets the run. When the run reaches Count, s is its last sector, so
            // the run began Count - 1 sectors earlier.
            run = used_[s] ? 0 : run + 1;
            if (run == Count)
                return static_cast<int64_t>(s) + 1 - Count;
        }
        return -1;
    }

private:
    int64_t sectorSize_;
    std::vector<bool> used_;
};

// Space of an entry read from the instrument: its numbers are unsigned.
int64_t Unsigned(int32_t v) { return static_cast<int64_t>(static_cast<uint32_t>(v)); }

// Sectors a listed file takes from the sector of its address on: those its
// bytes touch. For an address on a sector boundary (every file this client
// writes) that is its length in sectors rounded up; a file written elsewhere
// at another address keeps its last sector too.
int64_t FileSectors(const FlashGeometry &Geometry, const DirEntry &Entry)
{
    // Example: address 100 and length 4000 with 4096-byte sectors give first sector 0 and end
    // ceil(4100 / 4096) = 2, so 2 sectors.
    const int64_t address = Unsigned(Entry.FileOffset);
    const int64_t first = address / Geometry.SectorSize;
    return CeilDiv(address + Unsigned(Entry.FileLength), Geometry.SectorSize) - first;
}
} // namespace

std::vector<uint8_t> EncodeDirectory(const std::vector<DirEntry> &Entries)
{
    // The first four bytes hold the count, which is written after the loop because unused entries
    // are skipped.
    std::vector<uint8_t> image(4);
    uint32_t count = 0;
    for (const DirEntry &e : Entries) {
        if (!e.FileStatus)
            continue;
        size_t at = image.size();
        image.resize(at + 16, 0);
        PutWord(image, at, static_cast<uint32_t>(e.FileID));
        PutWord(image, at + 4, static_cast<uint32_t>(e.FileOffset));
        PutWord(image, at + 8, static_cast<uint32_t>(e.FileLength));
        ++count;
    }
    PutWord(image, 0, count);
    image.push_back(0);
    return image;
}

// The word is read as signed, so a count with its top bit set becomes negative and
// DirectoryCountValid rejects it.
int32_t DirectoryCount(std::span<const uint8_t> Bytes) { return static_cast<int32_t>(cByteWord(Bytes, 0)); }

bool DirectoryCountValid(int32_t Count, int32_t MaxFiles)
{
    return Count >= 0 && Count <= MaxFiles && Count <= MaxDirEntries;
}

int64_t DirectoryBytes(int32_t Count) { return 4 + 16 * int64_t(Count); }

bool DecodeDirectory(std::span<const uint8_t> Bytes, int32_t Count, std::vector<DirEntry> &Entries)
{
    Entries.clear();
    // The size check comes first, so the loop never reads past Bytes. Every decoded entry is
    // marked in use because the image stores only entries in use.
    if (Count < 0 || DirectoryBytes(Count) > static_cast<int64_t>(Bytes.size()))
        return false;
    for (int32_t k = 0; k < Count; ++k) {
        size_t at = 4 + 16 * static_cast<size_t>(k);
        DirEntry e;
        e.FileStatus = true;
        e.FileID = static_cast<int32_t>(cByteWord(Bytes, at));
        e.FileOffset = static_cast<int32_t>(cByteWord(Bytes, at + 4));
        e.FileLength = static_cast<int32_t>(cByteWord(Bytes, at + 8));
        Entries.push_back(e);
    }
    return true;
}

int64_t SectorsForFile(const FlashGeometry &Geometry, int64_t Size)
{
    // An exact multiple still gets an extra sector: 4096 bytes with 4096-byte sectors take 2.
    return Size / Geometry.SectorSize + 1;
}

FilePlacement PlaceFile(const FlashGeometry &Geometry, const std::vector<DirEntry> &Entries,
                        size_t Skip, const DirEntry &Old, int64_t Size)
{
    FilePlacement placement;
    if (Geometry.SectorSize <= 0 || Geometry.FlashSize <= 0 || Size < 0)
        return placement;
    SectorMap map(Geometry);
    map.MarkBytes(0, Geometry.BlockSize());
    map.MarkBytes(Geometry.DirBase, DirAreaBytes);
    for (size_t i = 0; i < Entries.size(); ++i) {
        const DirEntry &e = Entries[i];
        // The entry at Skip is left out so the file being saved does not block its own old space;
        // unused or empty entries occupy nothing.
        if (i != Skip && e.FileStatus && e.FileLength != 0)
            map.MarkSectors(Unsigned(e.FileOffset) / Geometry.SectorSize, FileSectors(Geometry, e));
    }
    const int64_t need = SectorsForFile(Geometry, Size);
    const bool replacing = Old.FileStatus && Old.FileLength != 0;
    if (replacing) {
        const int64_t oldFirst = Unsigned(Old.FileOffset) / Geometry.SectorSize;
        const int64_t oldCount = FileSectors(Geometry, Old);
        // Erasing a block rewrites all of it: keep clear of the old file's blocks first.
        SectorMap apart = map;
        const int64_t block = Geometry.BlockSize();
        // Example with BlockSize 65536 and 4096-byte sectors: an old file at sector 20 spanning 3
        // sectors gives blocks 1 to 2 exclusive, so apart also marks sectors 16..31.
        const int64_t firstBlock = oldFirst * Geometry.SectorSize / block;
        const int64_t endBlock = CeilDiv((oldFirst + oldCount) * Geometry.SectorSize, block);
        apart.MarkBytes(firstBlock * block, (endBlock - firstBlock) * block);
        // Both tiers work on copies, so their extra marks leave map unchanged for the final
        // search.
        SectorMap outside = map;
        outside.MarkSectors(oldFirst, oldCount);
        for (const SectorMap *tier : {&apart, &outside}) {
            int64_t first = tier->FirstRun(need);
            if (first >= 0) {
                placement.Address = first * Geometry.SectorSize;
                placement.KeepsOldFile = true;
                return placement;
            }
        }
    }
    // This point is reached for a new file, or when both tiers failed. A replaced file placed here
    // may overlap its old image, so KeepsOldFile is false; a new file has no old image to lose.
    int64_t first = map.FirstRun(need);
    if (first >= 0) {
        placement.Address = first * Geometry.SectorSize;
        placement.KeepsOldFile = !replacing;
    }
    return placement;
}

bool FileTouchesBlock(const FlashGeometry &Geometry, const DirEntry &Entry, int64_t Block)
{
    const int64_t block = Geometry.BlockSize();
    if (!Entry.FileStatus || Entry.FileLength == 0 || Block < 0 || block <= 0)
        return false;
    const int64_t first = Unsigned(Entry.FileOffset);
    // last is the file's final byte: with BlockSize 65536, a 10000-byte file at 60000 ends at
    // 69999 and touches blocks 0 and 1.
    const int64_t last = first + Unsigned(Entry.FileLength) - 1;
    return first / block <= Block && Block <= last / block;
}

int64_t TotalFileBytes(const FlashGeometry &Geometry)
{
    // Block 0 and the directory area are removed: FlashSize 4096 gives 65536 * 7 - 2048 = 456704.
    return Geometry.BlockSize() * (FlashBlocks - 1) - DirAreaBytes;
}

int64_t BytesLeft(const FlashGeometry &Geometry, const std::vector<DirEntry> &Entries)
{
    int64_t left = TotalFileBytes(Geometry);
    if (Geometry.SectorSize <= 0)
        return left;
    for (const DirEntry &e : Entries)
        left -= (Unsigned(e.FileLength) / Geometry.SectorSize + 1) * Geometry.SectorSize;
    return left;
}
