// Extended Tektronix hex of any content: the data extraction reads only inside
// the text and its result is made of characters of the text.
#include "MiscStuff.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string hex = TekHexData(text);
    const size_t records = std::count(text.begin(), text.end(), '%');
    if (hex.size() > records * 255)
        std::abort();
    if (!hex.empty() && records == 0)
        std::abort();
    return 0;
}
