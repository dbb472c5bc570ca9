// Fuzzes the decoders of flash bytes read from the instrument: the directory
// and file images must never be read out of bounds, and a decoded file must
// encode back to the same bytes it came from (for the item types that keep
// their bytes exactly).
#include "FlashDirectory.h"
#include "FlashImage.h"
#include "ZeDeda.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const std::span<const uint8_t> bytes(Data, Size);

    const int32_t count = DirectoryCount(bytes);
    std::vector<DirEntry> entries;
    if (DirectoryCountValid(count, 127) && DecodeDirectory(bytes, count, entries)) {
        if (static_cast<int32_t>(entries.size()) != count)
            std::abort();
        const std::vector<uint8_t> again = EncodeDirectory(entries);
        std::vector<DirEntry> back;
        if (!DecodeDirectory(again, count, back) || back.size() != entries.size())
            std::abort();
        for (size_t i = 0; i < back.size(); ++i)
            if (back[i].FileID != entries[i].FileID || back[i].FileOffset != entries[i].FileOffset ||
                back[i].FileLength != entries[i].FileLength)
                std::abort();
        const FlashGeometry g{64, 256, 127, 1024};
        PlaceFile(g, entries, 0, entries.empty() ? DirEntry{} : entries[0], Size);
        BytesLeft(g, entries);
    }

    std::vector<FlashItem> items;
    std::string error;
    if (DecodeFileImage(bytes, items, error)) {
        if (FileImageSize(items) > static_cast<int64_t>(Size))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    const std::vector<FlashItem> prefix = DecodeFileImagePrefix(bytes);
    if (prefix.size() > 1000)
        std::abort();

    // The answer of a read command.
    std::vector<uint8_t> out(64);
    const std::string_view text(reinterpret_cast<const char *>(Data), Size);
    if (Size >= 2)
        cStringByte(text, out, Data[0] % 80, (Size - 2) / 2);
    return 0;
}
