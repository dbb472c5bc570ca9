/*
 * Reads source text, taken from an in-memory buffer when the textInMemory callback supplies one
 * and otherwise from the whole file, then splits it into lines and turns each line into a
 * Statement of parallel token arrays. NextProjectStatement walks the numbered sources in order. It
 * skips lines that hold no statement and reports lines that fail to tokenize, then goes on to the
 * next line. A stack of WITH prefixes is prepended to names that start with '.'. The counters
 * lineNumber, passChars and statementsRead, together with the read position, are shared state that
 * OpenSource partly resets.
 */
#include "SourceReader.h"

#include "CompilerFailure.h"
#include "INIdata.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// The fallback for an out-of-range index has static lifetime, so the reference returned by Text
// stays valid.
const std::string kEmpty;

// Handles ASCII letters only and does not depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; } // after Upper
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Classes of the characters that continue a name (0: any other character).
enum : uint8_t { kNameOther = 1, kNameLower = 2, kNameUnderscore = 4, kNameDot = 8 };
// The classes are ORed while a name is scanned, which tells whether the name needs upper-casing
// and whether it mixes '.' with '_'.
constexpr std::array<uint8_t, 256> kNameChar = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? kNameOther
               : c >= 'a' && c <= 'z'                          ? kNameLower
               : c == '_'                                       ? kNameUnderscore
               : c == '.'                                       ? kNameDot
                                                                : 0;
    return t;
}();

int HexValue(char c)
{
    c = Upper(c);
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The line followed by CR LF; characters beyond it read as 0.
class LineText {
public:
    explicit LineText(std::string_view line) : line_(line) {}
    // The virtual CR LF lets the tokenizer look ahead with s[p + 1] without bounds checks; past
    // the line it sees '\r' as the line end and then 0, which no rule matches.
    char operator[](size_t p) const
    {
        if (p < line_.size())
            return line_[p];
        return p == line_.size() ? '\r' : p == line_.size() + 1 ? '\n' : '\0';
    }
    size_t size() const { return line_.size() + 2; }

private:
    std::string_view line_;
};


} // namespace

const std::string &Statement::Text(int i) const
{
    return i >= 0 && i < kStatementSize ? text[i] : kEmpty;
}

void Statement::Clear()
{
    // Only the entries below count are cleared, and entries above it are expected to be empty
    // already; count starts at kMaxTokens, so the first Clear covers all 50 entries. Cleared
    // strings keep their storage, while first and last are left unchanged.
    for (int i = 0; i < count; ++i) {
        text[i].clear();
        type[i] = TokNone;
    }
    count = 0;
}

void Statement::Swap(Statement &Other)
{
    // Entries past both counts are empty in both statements, so swapping up to the larger count is
    // enough.
    int n = std::max(count, Other.count);
    for (int i = 0; i < n; ++i) {
        text[i].swap(Other.text[i]);
        std::swap(type[i], Other.type[i]);
        std::swap(first[i], Other.first[i]);
        std::swap(last[i], Other.last[i]);
    }
    std::swap(count, Other.count);
    std::swap(line, Other.line);
}

std::string FileNameOf(std::string_view Path)
{
    // "C:\proj\main.src" gives "main.src", and "C:main" gives "main".
    size_t p = Path.find_last_of("\\/:");
    return std::string(p == std::string_view::npos ? Path : Path.substr(p + 1));
}

std::string SourceReader::SourcePath(int n) const
{
    // Sources are numbered from 1, so n must lie between 1 and sources.size(); library entries
    // already hold full paths.
    const SourceEntry &e = sources[n - 1];
    if (e.kind == 2)
        return e.name;
    std::string name = e.name;
    for (char &c : name)
        if (c == '\\')
            c = '/';
    return projectFolder + "/" + name;
}

void SourceReader::OpenSource(const std::string &Path)
{
    CloseSource();
    // A buffer held in memory takes precedence over the file on disk, and when neither can be had
    // the compilation ends as a failure.
    memory_ = textInMemory ? textInMemory(Path) : nullptr;
    if (!memory_ && !ReadWholeFile(Path, content_))
        FailFileAccess(Path);
    pos_ = 0;
    // The line count restarts for each file, while passChars keeps growing across all files of the
    // pass.
    lineNumber = 0;
    currentPath = Path;
    currentFile = FileNameOf(Path);
    open_ = true;
}

void SourceReader::CloseSource()
{
    if (!open_)
        return;
    open_ = false;
    memory_ = nullptr;
    content_.clear(); // the storage serves the next file
    pos_ = 0;
}

int SourceReader::ReadStatement()
{
    if (!open_)
        return ReadNoFile;
    const std::string &text = memory_ ? *memory_ : content_;
    while (pos_ < text.size()) {
        size_t end = text.find('\n', pos_);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        // Handles both LF and CR LF line ends: for "A\r\n", end is 2 and stop is 1, so the line is
        // "A".
        size_t stop = end > pos_ && text[end - 1] == '\r' ? end - 1 : end;
        std::string_view line(text.data() + pos_, stop - pos_);
        pos_ = next;
        ++lineNumber;
        passChars += static_cast<int64_t>(line.size());
        LineResult r = TokenizeLine(line);
        // Lines with no tokens, comment lines included, are passed over; a line that fails to
        // tokenize also returns here, carrying its error code.
        if (r.holdsStatement) {
            stmt.line = lineNumber;
            currentLine.assign(line);
            return r.code;
        }
    }
    return ReadEnd;
}

int SourceReader::StoreToken(int k, std::string_view text, uint8_t type, size_t from, size_t to)
{
    stmt.text[k].assign(text);
    stmt.type[k] = type;
    stmt.first[k] = static_cast<int32_t>(from);
    stmt.last[k] = static_cast<int32_t>(to);
    stmt.count = k + 1;
    return k + 1;
}

SourceReader::LineResult SourceReader::TokenizeLine(std::string_view Line)
{
    stmt.Clear();
    LineText s(Line);
    const char *line = Line.data();
    size_t p = 0;
    int k = 0;
    while (p < s.size()) {
        while (p < Line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        // Once 50 tokens are stored, the rest of the line is dropped and the statement is still
        // returned as read.
        if (k > kMaxTokens - 1)
            return {true, ReadOk};
        char c = Upper(s[p]);
        // A '*' in the very first column, with no leading blanks, makes the whole line a comment.
        if (c == '*' && p == 0)
            return {false, ReadOk};
        // ';' or an apostrophe starts a comment, and the line holds a statement only if tokens
        // came before it.
        if (c == ';' || c == '\'')
            return {k > 0, ReadOk};
        if (IsLetter(c) || c == '.') {
            size_t first = p;
            unsigned seen = kNameChar[static_cast<unsigned char>(line[p])];
            for (++p; p < Line.size(); ++p) {
                uint8_t kind = kNameChar[static_cast<unsigned char>(line[p])];
                if (kind == 0)
                    break;
                seen |= kind;
            }
            bool dotted = (seen & kNameDot) != 0, underscore = (seen & kNameUnderscore) != 0;
            // A name may contain dots or underscores but not both; the error points at the first
            // column of the name.
            if (dotted && underscore) {
                badColumn = static_cast<int>(first);
                return {true, ReadBadSymbol};
            }
            // Built in place so the token keeps the storage of earlier lines.
            std::string &name = stmt.text[k];
            // With the prefix "MOTOR" active, ".SPEED" becomes "MOTOR.SPEED", while the token's
            // columns still cover only the text as written.
            if (c == '.' && !withStack_.empty())
                name = withStack_.back();
            size_t from = name.size();
            name.append(line + first, p - first);
            if (seen & kNameLower)
                for (size_t i = from; i < name.size(); ++i)
                    name[i] = Upper(name[i]);
            uint8_t type = dotted ? TokDotted : TokWord;
            // These four words become operators unless they are part of a dotted name.
            if (!dotted && (SameText(name, "OR") || SameText(name, "AND") || SameText(name, "BAND") ||
                            SameText(name, "BXOR")))
                type = TokOperator;
            stmt.type[k] = type;
            stmt.first[k] = static_cast<int32_t>(first);
            stmt.last[k] = static_cast<int32_t>(p);
            stmt.count = ++k;
            continue;
        }
        if (c == '(' || c == ')' || c == ',') {
            k = StoreToken(k, std::string_view(&c, 1), TokSeparator, p, p + 1);
            ++p;
            continue;
        }
        if (c == '"') {
            // The literal is stored as written, doubled quotation marks included.
            size_t first = p;
            for (++p;; ++p) {
                char d = s[p];
                // Reaching the line end before the closing quote is an unclosed literal, reported
                // at the column of the opening quote; a doubled quotation mark inside the literal
                // does not close it.
                if (d == '\r') {
                    badColumn = static_cast<int>(first);
                    return {true, ReadOpenText};
                }
                if (d != '"')
                    continue;
                if (s[p + 1] == '"') {
                    ++p;
                    continue;
                }
                ++p;
                break;
            }
            k = StoreToken(k, Line.substr(first, p - first), TokText, first, p);
            continue;
        }
        // A '-' followed directly by a digit starts a negative number and is not read as an
        // operator.
        bool negative = c == '-' && IsDigit(s[p + 1]);
        if (!negative && (c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '>' || c == '<')) {
            char d = s[p + 1];
            char op[2] = {c, d};
            size_t length = 1;
            // The two-character operators are >=, <=, <>, =< and =>; any other pair stores only c.
            if ((c == '>' && d == '=') || (c == '<' && (d == '=' || d == '>')) ||
                (c == '=' && (d == '<' || d == '>')))
                length = 2;
            p += length;
            k = StoreToken(k, std::string_view(op, length), TokOperator, p - length, p);
            continue;
        }
        if (IsDigit(c) || negative) {
            size_t first = p;
            // A digit followed by X starts a hexadecimal number that includes that leading digit:
            // "0x1F" is stored as "31". A value above INT32_MAX ends the compilation through
            // FailOverflow.
            if (IsDigit(c) && Upper(s[p + 1]) == 'X') {
                int64_t value = c - '0';
                for (p += 2; HexValue(s[p]) >= 0; ++p) {
                    value = value * 16 + HexValue(s[p]);
                    if (value > INT32_MAX)
                        FailOverflow();
                }
                k = StoreToken(k, std::to_string(value), TokNumber, first, p);
                continue;
            }
            // Decimal numbers are stored as written.
            for (++p; IsDigit(s[p]); ++p) {
            }
            if (s[p] == '.')
                for (++p; IsDigit(s[p]); ++p) {
                }
            // The exponent may carry a '-' but not a '+', so "1.5E-3" is stored whole.
            if (Upper(s[p]) == 'E') {
                ++p;
                if (s[p] == '-')
                    ++p;
                for (; IsDigit(s[p]); ++p) {
                }
            }
            k = StoreToken(k, Line.substr(first, p - first), TokNumber, first, p);
            continue;
        }
        if (c == '{') {
            size_t first = ++p;
            for (;; ++p) {
                char d = Upper(s[p]);
                if (d == '}')
                    break;
                // Only letters, digits and . - " : % may appear between braces; any other
                // character, including the line end, is a bad symbol at that column.
                if (!(IsLetter(d) || IsDigit(d) || d == '.' || d == '-' || d == '"' || d == ':' || d == '%')) {
                    badColumn = static_cast<int>(p);
                    return {true, ReadBadSymbol};
                }
            }
            std::string &operand = stmt.text[k];
            operand.assign(line + first, p - first);
            for (char &d : operand)
                d = Upper(d);
            ++p;
            stmt.type[k] = TokInline;
            // The stored text excludes the braces, but the token's columns span from the opening
            // brace to one past the closing one.
            stmt.first[k] = static_cast<int32_t>(first - 1);
            stmt.last[k] = static_cast<int32_t>(p);
            stmt.count = ++k;
            continue;
        }
        if (c == '\r')
            return {k > 0, ReadOk};
        if (c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        // Any character that no rule above accepts is reported as a bad symbol at its column.
        badColumn = static_cast<int>(p);
        return {true, ReadBadSymbol};
    }
    return {k > 0, ReadOk};
}

bool SourceReader::NextProjectStatement(int Mode)
{
    // Mode 1 resets the stream to the first source and returns false when the list is empty.
    if (Mode == 1) {
        currentSource = 1;
        if (sources.empty())
            return false;
        OpenSource(SourcePath(1));
        return true;
    }
    if (Mode == 3) {
        CloseSource();
        return false;
    }
    while (true) {
        int r = ReadStatement();
        // Every read attempt is counted, including the attempts that reach the end of a file.
        ++statementsRead;
        if (r == ReadOk)
            return true;
        if (r == ReadNoFile)
            return false;
        if (r == ReadEnd) {
            CloseSource();
            ++currentSource;
            if (currentSource > static_cast<int>(sources.size()))
                return false;
            OpenSource(SourcePath(currentSource));
            continue;
        }
        // An unclosed literal reports 1011 and a bad symbol reports 1012, and the loop then goes
        // on with the next line.
        if (reportError)
            reportError(r == ReadOpenText ? 1011 : 1012);
    }
}

void SourceReader::PushWithPrefix(const std::string &Name)
{
    // Empty names are not pushed, and popping from an empty stack does nothing.
    if (!Name.empty())
        withStack_.push_back(Name);
}

void SourceReader::PopWithPrefix()
{
    if (!withStack_.empty())
        withStack_.pop_back();
}

std::string SourceReader::TopWithPrefix() const
{
    return withStack_.empty() ? std::string() : withStack_.back();
}
