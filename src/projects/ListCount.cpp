/*
 * Reads the file once and returns the announced count clipped to its line count and
 * MaxListEntries, or 0 when not positive.
 */
#include "ListCount.h"

#include "INIdata.h"
#include "LeadingNumber.h"

#include <algorithm>

int64_t ListCount(const std::string &NumberValue, const std::string &File)
{
    const int64_t wanted = LeadingInteger(NumberValue);
    if (wanted <= 0)
        return 0;
    std::string text;
    ReadWholeFile(File, text);
    // One more than the newline count, so a last line without a line end still counts.
    const int64_t lines = std::count(text.begin(), text.end(), '\n') + 1;
    return std::min({wanted, lines, MaxListEntries});
}
