/*
 * Parses and writes the text of flash program files. Parsing advances one shared position through
 * NextLine, and numeric lines go through Int32Field, which needs a number-like first character and
 * a value within int32. Item data is taken by its declared length rather than by line, so it may
 * contain line-end characters. The Read and Write functions wrap parsing and formatting with
 * whole-file disk helpers and fixed messages.
 */
#include "ApfFile.h"
#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <limits>

namespace {
const char *const PastEnd = "Input past end of file";
const char *const BadFormat = "Invalid file format";

// One line from Pos on, without its line end (CR LF, LF or CR).
bool NextLine(std::string_view Text, size_t &Pos, std::string_view &Line)
{
    // False only at the end of text, so "5\r\n" yields "5" and then false, not an extra empty
    // line.
    if (Pos >= Text.size())
        return false;
    size_t end = Text.find_first_of("\r\n", Pos);
    if (end == std::string_view::npos)
        end = Text.size();
    Line = Text.substr(Pos, end - Pos);
    Pos = end;
    // CR then LF are each skipped once, so CR LF is one line end while LF CR counts as two.
    if (Pos < Text.size() && Text[Pos] == '\r')
        ++Pos;
    if (Pos < Text.size() && Text[Pos] == '\n')
        ++Pos;
    return true;
}

// Only the first character after an optional sign is checked: "12abc" passes and "-" alone fails,
// with the rest left to LeadingInteger.
bool IsNumberText(std::string_view Field)
{
    std::string t = TrimBlanks(Field);
    if (t.empty())
        return false;
    char c = t[0];
    if (c == '-' || c == '+')
        c = t.size() > 1 ? t[1] : ' ';
    return (c >= '0' && c <= '9') || c == '.' || c == '&';
}

bool Int32Field(std::string_view Field, int32_t &Value)
{
    if (!IsNumberText(Field))
        return false;
    int64_t v = LeadingInteger(TrimBlanks(Field));
    // Values outside int32 are rejected rather than truncated.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    Value = static_cast<int32_t>(v);
    return true;
}

bool NumberLine(std::string_view Text, size_t &Pos, int32_t &Value, std::string &Error)
{
    std::string_view line;
    if (!NextLine(Text, Pos, line)) {
        Error = PastEnd;
        return false;
    }
    if (!Int32Field(line, Value)) {
        Error = BadFormat;
        return false;
    }
    return true;
}
} // namespace

bool ParseApfFileID(std::string_view Text, int32_t &FileID, std::string &Error)
{
    size_t pos = 0;
    return NumberLine(Text, pos, FileID, Error);
}

bool ParseApf(std::string_view Text, ApfFile &File, std::string &Error)
{
    // Reset so no items of an earlier call remain; on failure File keeps the items read before the
    // failing one.
    File = ApfFile{};
    size_t pos = 0;
    int32_t count = 0;
    if (!NumberLine(Text, pos, File.FileID, Error) || !NumberLine(Text, pos, count, Error))
        return false;
    // A negative count is rejected; zero gives a file without items.
    if (count < 0) {
        Error = BadFormat;
        return false;
    }
    for (int32_t k = 0; k < count; ++k) {
        std::string_view line;
        if (!NextLine(Text, pos, line)) {
            Error = PastEnd;
            return false;
        }
        std::vector<std::string> fields = ParseFields(line, ',', 3);
        int32_t id = 0, status = 0, type = 0, length = 0;
        if (fields.size() < 4 || !Int32Field(fields[0], id) || !Int32Field(fields[1], status) ||
            !Int32Field(fields[2], type) || !Int32Field(fields[3], length) || length < 0) {
            Error = BadFormat;
            return false;
        }
        // Written as a subtraction against the remaining text, which cannot wrap because NextLine
        // never moves pos past the end.
        if (static_cast<size_t>(length) > Text.size() - pos) {
            Error = PastEnd;
            return false;
        }
        std::string data(Text.substr(pos, static_cast<size_t>(length)));
        pos += static_cast<size_t>(length);
        // The line end after the data is optional, so data running to the end of text is accepted.
        if (pos < Text.size() && Text[pos] == '\r')
            ++pos;
        if (pos < Text.size() && Text[pos] == '\n')
            ++pos;
        // Items with status 0 are consumed but dropped; any nonzero status keeps the item.
        if (status != 0)
            File.Items.push_back(MakeFlashItem(id, type, std::move(data)));
    }
    return true;
}

std::string FormatApf(const ApfFile &File)
{
    // Item 3 in use, type 1, data "ABC" becomes "3,-1,1,3\r\nABC\r\n", the length being the data's
    // byte count.
    std::string out = std::to_string(File.FileID) + "\r\n" + std::to_string(File.Items.size()) + "\r\n";
    for (const FlashItem &item : File.Items) {
        out += std::to_string(item.ItemID) + "," + (item.ItemStatus ? "-1" : "0") + "," +
               std::to_string(item.ItemType) + "," + std::to_string(item.ItemData.size()) + "\r\n";
        out += item.ItemData;
        out += "\r\n";
    }
    return out;
}

bool ReadApfFile(const std::string &Path, ApfFile &File, std::string &Error)
{
    std::string text;
    // Any read failure is reported as "File not found".
    if (!ReadWholeFile(Path, text)) {
        Error = "File not found";
        return false;
    }
    return ParseApf(text, File, Error);
}

bool ReadApfFileID(const std::string &Path, int32_t &FileID, std::string &Error)
{
    std::string text;
    if (!ReadWholeFile(Path, text)) {
        Error = "File not found";
        return false;
    }
    return ParseApfFileID(text, FileID, Error);
}

bool WriteApfFile(const std::string &Path, const ApfFile &File, std::string &Error)
{
    // The message covers every write failure alike.
    if (!WriteFileReplacing(Path, FormatApf(File))) {
        Error = "Path/File access error";
        return false;
    }
    return true;
}
