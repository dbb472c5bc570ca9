/*
 * Reads the editor's language data and turns it into help pane entries and texts. Command files
 * are parsed as streams of comma-separated records into HelpEntry lists, and help text files are
 * searched for a named block. Symbol files are read section by section into HelpSymbol records,
 * whose Declared name SpellAsDeclared can then correct to the source's spelling. SymbolEntries and
 * SymbolDescription then turn those records into entries and texts. ReadSymbolFile fills Declared
 * before SpellAsDeclared refines it.
 */
#include "HelpData.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace
{

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool SameText(std::string_view a, std::string_view b)
{
    return UpperText(a) == UpperText(b);
}

// Reads one value of a comma-separated stream at Pos: quoted or up to the next
// comma or line end; Pos ends after the separator.
std::string NextValue(std::string_view Text, size_t &Pos)
{
    while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t'))
        ++Pos;
    std::string value;
    // A quoted value runs to the next quotation mark, with no way to write one inside it; an
    // unclosed quote takes the rest of the text. Anything between the closing quote and the
    // separator is dropped.
    if (Pos < Text.size() && Text[Pos] == '"') {
        size_t end = Text.find('"', Pos + 1);
        if (end == std::string_view::npos)
            end = Text.size();
        value = std::string(Text.substr(Pos + 1, end - Pos - 1));
        Pos = end + 1;
        while (Pos < Text.size() && Text[Pos] != ',' && Text[Pos] != '\r' && Text[Pos] != '\n')
            ++Pos;
    } else {
        size_t end = Pos;
        while (end < Text.size() && Text[end] != ',' && Text[end] != '\r' && Text[end] != '\n')
            ++end;
        // An unquoted value is trimmed of blanks, so " 1 " reads as "1".
        value = TrimBlanks(Text.substr(Pos, end - Pos));
        Pos = end;
    }
    // Consumes exactly one separator: a comma, a line feed, or a CR LF pair counted as one. A line
    // end thus ends a value just as a comma does, which is why a record may continue on the next
    // line.
    if (Pos < Text.size()) {
        if (Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n')
            ++Pos;
        ++Pos;
    }
    return value;
}

// Skips blank lines between records.
void SkipLineEnds(std::string_view Text, size_t &Pos)
{
    while (Pos < Text.size() &&
           (Text[Pos] == '\r' || Text[Pos] == '\n' || Text[Pos] == ' ' || Text[Pos] == '\t'))
        ++Pos;
}

// Drops the first two characters of the field and trims the rest; a field of two characters or
// fewer gives an empty text.
std::string LineOf(const std::string &Field)
{
    return Field.size() > 2 ? TrimBlanks(Field.substr(2)) : "";
}

} // namespace

std::string CommandFileName(float VtpVersion)
{
    return VtpVersion >= 4.0f ? "MVATcmd2.dat" : "MVATcmd.dat";
}
std::string HelpTextFileName(float VtpVersion)
{
    return VtpVersion >= 4.0f ? "MVATinh2.dat" : "MVATinh.dat";
}

std::vector<HelpEntry> ParseCommandText(std::string_view Text)
{
    std::vector<HelpEntry> entries;
    size_t pos = 0;
    SkipLineEnds(Text, pos);
    while (pos < Text.size()) {
        HelpEntry e;
        e.Text = NextValue(Text, pos);
        e.Image = static_cast<int>(LeadingInteger(NextValue(Text, pos)));
        e.Key = NextValue(Text, pos);
        if (!e.Key.empty())
            entries.push_back(std::move(e));
        SkipLineEnds(Text, pos);
    }
    return entries;
}

bool ReadCommandFile(const std::string &Path, std::vector<HelpEntry> &Entries)
{
    std::string text;
    if (!ReadWholeFile(Path, text))
        return false;
    Entries = ParseCommandText(text);
    return true;
}

// The heading must be followed directly by a line end, so a search for PRINT passes over
// "**PRINTX" and goes on after it. The file's own text is not upper-cased, so only upper-case
// headings are found. Once a heading matches, a missing terminator gives nothing, even when later
// headings exist.
std::optional<std::string> HelpTextFor(std::string_view HelpFile, std::string_view Name)
{
    const std::string head = "**" + UpperText(Name);
    size_t pos = 0;
    while ((pos = HelpFile.find(head, pos)) != std::string_view::npos) {
        size_t after = pos + head.size();
        size_t start = std::string_view::npos;
        if (HelpFile.substr(after, 2) == "\r\n")
            start = after + 2;
        else if (HelpFile.substr(after, 1) == "\n")
            start = after + 1;
        if (start != std::string_view::npos) {
            const size_t end = HelpFile.find("**\\", start);
            if (end == std::string_view::npos)
                return std::nullopt;
            return std::string(HelpFile.substr(start, end - start));
        }
        pos = after;
    }
    return std::nullopt;
}

// Finds Name in an upper-cased copy of Line and accepts a hit only where no letter, digit or '_'
// touches it on either side. It then copies those characters from Line itself, so Line "Local
// myVar" and Name "MYVAR" give "myVar", while "MYVARX" is passed over. An empty Name is returned
// as is.
std::string SpellingIn(std::string_view Line, std::string_view Name)
{
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const std::string upperLine = UpperText(Line), upperName = UpperText(Name);
    for (size_t p = upperLine.find(upperName); !upperName.empty() && p != std::string::npos;
         p = upperLine.find(upperName, p + 1)) {
        const size_t end = p + upperName.size();
        if ((p == 0 || !isWordChar(Line[p - 1])) && (end >= Line.size() || !isWordChar(Line[end])))
            return std::string(Line.substr(p, upperName.size()));
    }
    return std::string(Name);
}

void SpellAsDeclared(std::vector<HelpSymbol> &Symbols, const std::string &Folder)
{
    // Source files are cached by upper-cased name, so each is read and split only once however
    // many symbols point to it. A file that cannot be read is cached as no lines and leaves its
    // symbols unchanged.
    std::map<std::string, std::vector<std::string>> files; // upper-cased name: its lines
    for (HelpSymbol &s : Symbols) {
        const std::string key = UpperText(s.File);
        auto it = files.find(key);
        if (it == files.end()) {
            std::string text;
            ReadWholeFile(Folder + "/" + s.File, text);
            std::vector<std::string> lines;
            for (size_t pos = 0; pos < text.size();) {
                size_t end = text.find('\n', pos);
                if (end == std::string::npos)
                    end = text.size();
                lines.push_back(text.substr(pos, end - pos));
                pos = end + 1;
            }
            it = files.emplace(key, std::move(lines)).first;
        }
        // Line numbers are 1-based; a number below 1 or past the file's end leaves Declared as it
        // was.
        const int64_t line = LeadingInteger(s.Line);
        if (line >= 1 && static_cast<size_t>(line) <= it->second.size())
            s.Declared = SpellingIn(it->second[static_cast<size_t>(line - 1)],
                                    s.Declared.empty() ? s.Name : s.Declared);
    }
}

// Every letter that follows a non-letter becomes upper case and the rest lower case, so "MY_VAR2X"
// becomes "My_Var2X": digits and '_' start new words.
std::string WordCase(std::string_view Text)
{
    std::string out(Text);
    bool inWord = false;
    for (char &c : out) {
        if (IsLetter(c)) {
            c = inWord ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            inWord = true;
        } else {
            inWord = false;
        }
    }
    return out;
}

int SymbolImage(std::string_view Kind)
{
    const std::string k = UpperText(Kind);
    if (k == "F")
        return ImageFunction;
    if (k == "S")
        return ImageSub;
    if (k == "L" || k == "P")
        return ImageLabel;
    if (k == "G" || k == "E" || k == "I" || k == "V")
        return ImageVariable;
    if (k == "C" || k == "Y")
        return ImageConstant;
    return 0;
}

std::vector<HelpSymbol> ReadSymbolFile(const std::string &Path, const std::vector<std::string> &Sources)
{
    std::vector<HelpSymbol> symbols;
    std::string probe;
    if (!ReadWholeFile(Path, probe))
        return symbols;
    auto isSource = [&](const std::string &File) {
        return std::any_of(Sources.begin(), Sources.end(),
                           [&](const std::string &s) { return SameText(s, File); });
    };
    struct SectionForm {
        const char *Name;
        size_t Fields;
    };
    const SectionForm sections[] = {
        {"VARIABLE", 7}, {"PROCESS", 6}, {"SUB", 7}, {"FUNCTION", 8}, {"LABEL", 6}};
    for (const SectionForm &form : sections) {
        const std::string section = form.Name;
        // Each section gives its count under NUMBER (default "0") and its entries under IDENT0,
        // IDENT1 and so on. An entry whose field count differs from the section's form is skipped.
        const int64_t count = LeadingInteger(GPPS(section, "NUMBER", "0", Path));
        for (int64_t i = 0; i < count; ++i) {
            const auto f = ParseFields(GPPS(section, "IDENT" + std::to_string(i), "", Path), ',', 10);
            if (f.size() != form.Fields)
                continue;
            HelpSymbol s;
            if (section == "VARIABLE") {
                s = {f[0], f[1], f[2], f[3], f[4].size() > 2 ? f[4].substr(2) : "", LineOf(f[5]), f[6], ""};
            } else if (section == "PROCESS") {
                s = {"P", "", f[0], "_Global", "", LineOf(f[4]), f[5], ""};
            } else if (section == "SUB") {
                s = {"S", "", f[0], f[2], "", LineOf(f[5]), f[6], ""};
            } else if (section == "FUNCTION") {
                s = {"F", f[4], f[0], f[2], "", LineOf(f[6]), f[7], ""};
            } else {
                if (!f[0].empty() && f[0][0] == '_')
                    continue;
                s = {"L", "", f[0], f[2], "", LineOf(f[4]), f[5], ""};
            }
            if (!isSource(s.File))
                continue;
            // Declared keeps the name as the symbol file holds it, before Name and Parent are put
            // into word case.
            s.Declared = s.Name;
            s.Name = WordCase(s.Name);
            s.Parent = WordCase(s.Parent);
            symbols.push_back(std::move(s));
        }
    }
    return symbols;
}

std::vector<HelpEntry> SymbolEntries(const std::vector<HelpSymbol> &Symbols)
{
    std::vector<HelpEntry> entries;
    // An unknown kind takes the image of the symbol before it, and the first symbol falls back to
    // the variable image. The key joins name and parent, so equal names in different parents stay
    // apart.
    int previous = ImageVariable;
    for (const HelpSymbol &s : Symbols) {
        int image = SymbolImage(s.Kind);
        if (image == 0)
            image = previous;
        previous = image;
        entries.push_back({s.Name, image, s.Name + "/" + s.Parent, s.Declared});
    }
    return entries;
}

std::string SymbolDescription(const HelpSymbol &S, int Image)
{
    // Any Type other than "N" is shown as string, an empty one included.
    const std::string typeText = S.Type == "N" ? "numeric" : "string";
    std::string head;
    switch (Image) {
    case ImageFunction:
        head = "Function:\t" + S.Name + "\r\nType:\t" + typeText + "\r\nParent:\t" + S.Parent + "\r\n";
        break;
    case ImageSub:
        head = "Sub:\t" + S.Name + "\r\nParent:\t" + S.Parent + "\r\n\r\n";
        break;
    case ImageLabel:
        head = "Label:\t" + S.Name + "\r\nParent:\t" + S.Parent + "\r\n\r\n";
        break;
    case ImageVariable:
        head = "Variable:\t" + S.Name + "\r\nType:\t" + typeText + "\r\nParent:\t" + S.Parent + "\r\n";
        break;
    case ImageConstant:
        // The constant image covers kinds C and Y; only C shows a value, while Y is shown as a
        // parameter with a type.
        if (UpperText(S.Kind) == "C")
            head = "Constant:\t" + S.Name + "\r\nValue:\t" + S.Value + "\r\nParent:\t" + S.Parent + "\r\n";
        else
            head = "Param.:\t" + S.Name + "\r\nType:\t" + typeText + "\r\nParent:\t" + S.Parent + "\r\n";
        break;
    default:
        return NoInformation;
    }
    return head + "Location:\r\n   Line:\t" + S.Line + "\r\n   File:\t" + S.File;
}

std::string PropertyDescription(const std::string &Name, bool IsText, int Access, bool System, float MinVal,
                                float MaxVal)
{
    // Access is clamped to the table: below 0 reads as read/write, above 2 as write only.
    static const char *const access[] = {"read/write", "read only", "write only"};
    std::string text = "Name:\t" + Name + "\r\nType:\t" + (IsText ? "string" : "numeric") + "\r\nAccess:\t" +
                       access[std::clamp(Access, 0, 2)] + "\r\nRestrict:\t" +
                       (System ? "system level" : "no");
    // The range is shown only for numeric properties, and only when the bounds are not both zero.
    if (!IsText && !(MinVal == 0 && MaxVal == 0))
        text += "\r\nMin Val:\t" + NumberText(MinVal) + "\r\nMax Val:\t" + NumberText(MaxVal);
    return text;
}
