// Fuzzes the ".apf" flash program file reader: any text parses or fails with a
// description, and what parses writes back to text that parses the same.
#include "ApfFile.h"
#include "FlashImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const std::string_view text(reinterpret_cast<const char *>(Data), Size);
    ApfFile file;
    std::string error;
    int32_t id = 0;
    ParseApfFileID(text, id, error);
    if (!ParseApf(text, file, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    ApfFile again;
    if (!ParseApf(FormatApf(file), again, error) || FormatApf(again) != FormatApf(file))
        std::abort();
    // Whatever was read either builds a flash image or is refused with a message.
    std::vector<uint8_t> image;
    if (!BuildFileImage(file.Items, image, error) && error.empty())
        std::abort();
    if (!image.empty() && static_cast<int64_t>(image.size()) != FileImageSize(file.Items))
        std::abort();
    return 0;
}
