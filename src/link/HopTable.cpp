/*
 * Loads the property table from a HAL data file. NumHops from the GENERAL section sizes entries_
 * to count plus one, and slot 0 is kept unused so that indices match property numbers. Each
 * "[HOPDATA]" section is then read record by record through SplitHopRecord. A failed load leaves
 * only slot 0, so Count is 0. Find maps an OBJECT.PROPERTY name to its index.
 */
#include "HopTable.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

// For example, ` 3, "SYSTEM", SOFTID ,STRING` gives "3", "SYSTEM", "SOFTID", "STRING". Quoted text
// keeps its blanks, and anything between the closing quote and the next comma is dropped. A
// trailing comma adds an empty last field, and an empty line gives one empty field.
std::vector<std::string> SplitHopRecord(const std::string &Line)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (true) {
        while (i < Line.size() && (Line[i] == ' ' || Line[i] == '\t'))
            ++i;
        std::string field;
        if (i < Line.size() && Line[i] == '"') {
            const size_t close = Line.find('"', i + 1);
            field = Line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? Line.size() : close + 1;
            const size_t comma = Line.find(',', i);
            i = comma == std::string::npos ? Line.size() : comma;
        } else {
            const size_t comma = Line.find(',', i);
            field = TrimBlanks(Line.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
            i = comma == std::string::npos ? Line.size() : comma;
        }
        fields.push_back(field);
        if (i >= Line.size())
            break;
        ++i; // past the comma
    }
    return fields;
}

bool HopTable::Load(const std::string &Path)
{
    // A table that failed to load matches no name.
    if (!LoadRecords(Path))
        entries_.assign(1, HopEntry{});
    return Count() > 0;
}

bool HopTable::LoadRecords(const std::string &Path)
{
    const auto count = LeadingInteger(GPPS("GENERAL", "NumHops", "0", Path));
    entries_.assign(1, HopEntry{});
    // Only counts of 1..999 are accepted.
    if (count <= 0 || count >= 1000)
        return false;
    const int n = static_cast<int>(count);
    entries_.assign(n + 1, HopEntry{});
    std::string text;
    if (!ReadWholeFile(Path, text))
        return false;
    const std::vector<std::string> lines = SplitFileLines(text);

    bool oneComplete = false;
    size_t i = 0;
    while (i < lines.size()) {
        // Every section fills the same table, so a later section overwrites entries that share an
        // index.
        if (UpperText(TrimBlanks(lines[i++])) != "[HOPDATA]")
            continue;
        // The line after the header is skipped unread.
        ++i; // column heading
        int read = 0;
        while (read < n) {
            if (i >= lines.size())
                return false; // the file ends inside a set of records
            const std::string &line = lines[i++];
            // Blank lines do not count toward the n records.
            if (TrimBlanks(line).empty())
                continue;
            const auto f = SplitHopRecord(line);
            const auto field = [&](size_t k) { return k < f.size() ? f[k] : std::string(); };
            const auto index = LeadingInteger(field(0));
            const std::string type = UpperText(field(3));
            if (index < 1 || index > n || (type != "FLOATING" && type != "STRING"))
                return oneComplete;
            HopEntry &e = entries_[index];
            e.Object = field(1);
            e.Property = field(2);
            e.IsText = type == "STRING";
            const std::string access = UpperText(field(4));
            // Any other access text is read as 0, read and write.
            e.Access = access == "READONLY" ? 1 : access == "WRITEONLY" ? 2 : 0;
            e.System = UpperText(field(5)) == "YES";
            e.MinVal = static_cast<float>(LeadingNumber(field(6)));
            e.MaxVal = static_cast<float>(LeadingNumber(field(7)));
            ++read;
        }
        oneComplete = true;
    }
    return oneComplete;
}

const HopEntry *HopTable::At(int Index) const
{
    if (Index < 1 || Index > Count())
        return nullptr;
    return &entries_[Index];
}

int HopTable::Find(const std::string &Name) const
{
    const std::string upper = UpperText(Name);
    const size_t dot = upper.find('.');
    // Needs at least one character before the dot and two after it: "A.BC" is searched, while
    // "A.B" returns 0.
    if (upper.empty() || dot == std::string::npos || dot < 1 || upper.size() - dot - 1 < 2)
        return 0;
    const std::string object = upper.substr(0, dot);
    const std::string property = upper.substr(dot + 1);
    for (int i = 1; i <= Count(); ++i) {
        const HopEntry &e = entries_[i];
        // Filled skips slots no record reached, and the first match wins.
        if (e.Filled() && UpperText(e.Object) == object && UpperText(e.Property) == property)
            return i;
    }
    return 0;
}
