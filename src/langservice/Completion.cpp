// Completion and hover on a check's result, with the help texts of the
// instant help pane (language files, property notes and descriptions).

#include "AnalysisData.h"
#include "HelpData.h"
#include "HelpMatch.h"
#include "LanguageService.h"
#include "MiscStuff.h"
#include "SourceReader.h"

#include <algorithm>
#include <set>

namespace langservice
{

namespace
{

// ASCII letters, digits and underscore only, so any byte above 127 ends a word.
bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The prefix must already be upper case, because only Text is upper-cased: "Freq" matches "FR",
// but nothing with letters matches "fr".
bool StartsWithNoCase(const std::string &Text, const std::string &UpperPrefix)
{
    if (Text.size() < UpperPrefix.size())
        return false;
    return UpperText(Text.substr(0, UpperPrefix.size())) == UpperPrefix;
}

// True when Column of Line is inside a text literal or a comment.
bool InTextOrComment(const std::string &Line, int Column)
{
    // A line whose first character is '*' counts as a comment at every column.
    if (!Line.empty() && Line[0] == '*')
        return true;
    bool quoted = false;
    // Scans only the characters before Column. A double quote toggles text, and outside text an
    // apostrophe or semicolon makes the rest of the line a comment. For A$ = "x;y" ' note, column
    // 7 is inside the text, column 13 is after the apostrophe (both true), and column 2 is false.
    for (int i = 0; i < Column && i < static_cast<int>(Line.size()); ++i) {
        char c = Line[static_cast<size_t>(i)];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\'' || c == ';'))
            return true;
    }
    // A quote still open before the column leaves the column inside text.
    return quoted;
}

// Drops every '\r', not only those before a '\n'.
std::string CrLfToLf(std::string Text)
{
    std::string out;
    out.reserve(Text.size());
    for (char c : Text)
        if (c != '\r')
            out += c;
    return out;
}

std::string TypeName(char Type)
{
    // Any other type gives an empty name.
    return Type == 'S' ? "STRING" : Type == 'N' ? "NUMERIC" : "";
}

const char *AccessName(int Access)
{
    // Any access value other than 1 or 2 reads as read/write.
    return Access == 1 ? "read only" : Access == 2 ? "write only" : "read/write";
}

// A text property with Access 1 and System set gives "STRING, read only, system".
std::string PropertyDetail(const HelpProperty &p)
{
    return std::string(p.IsText ? "STRING" : "NUMERIC") + ", " + AccessName(p.Access) +
           (p.System ? ", system" : "");
}

// The meaning, with its unit in brackets, heads the text, followed by a blank line and then the
// description built from OBJECT.PROPERTY, type, access and range, with its carriage returns
// removed.
std::string PropertyHelpText(const HelpProperty &p)
{
    std::string text;
    if (!p.Meaning.empty())
        text = p.Meaning + (p.Unit.empty() ? "" : " (" + p.Unit + ")") + "\n\n";
    return text + CrLfToLf(PropertyDescription(p.Object + "." + p.Property, p.IsText, p.Access, p.System,
                                               p.MinVal, p.MaxVal));
}

// A SUB never shows a type. Other typed kinds read "FUNCTION returning NUMERIC" or "GLOBAL,
// STRING", and routines add a count such as "SUB (1 parameter)".
std::string SymbolDetail(const Symbol &s)
{
    std::string detail = KindName(s.kind);
    if (s.dataType && s.kind != SymbolKind::Sub)
        detail += std::string(s.kind == SymbolKind::Function ? " returning " : ", ") + TypeName(s.dataType);
    if (s.kind == SymbolKind::Sub || s.kind == SymbolKind::Function)
        detail += " (" + std::to_string(s.parameterCount) +
                  (s.parameterCount == 1 ? " parameter)" : " parameters)");
    return detail;
}

// The declaring line, a blank line, the detail with its routine, then the declaration's file name
// and line, marked when it comes from a library source.
std::string SymbolHelp(const Symbol &s)
{
    std::string text = s.declarationText + "\n\n" + SymbolDetail(s);
    if (!s.container.empty())
        text += " in " + s.container;
    text += "\n" + FileNameOf(s.declaration.path) + ", line " + std::to_string(s.declaration.line);
    if (s.inLibrary)
        text += " (library)";
    return text;
}

// LOCAL, GLOBAL, EXPORT and IMPORT have no kind of their own and fall to Variable.
CompletionKind KindOf(const Symbol &s)
{
    switch (s.kind) {
    case SymbolKind::Constant:
        return CompletionKind::Constant;
    case SymbolKind::Parameter:
        return CompletionKind::Parameter;
    case SymbolKind::Process:
        return CompletionKind::Process;
    case SymbolKind::Sub:
        return CompletionKind::Sub;
    case SymbolKind::Function:
        return CompletionKind::Function;
    case SymbolKind::Label:
        return CompletionKind::Label;
    default:
        return CompletionKind::Variable;
    }
}

bool IsOperatorWord(const std::string &Word)
{
    return Word == "AND" || Word == "OR" || Word == "BAND" || Word == "BXOR";
}

std::optional<std::string> KeywordHelp(const TargetWords &Words, const std::string &Key)
{
    return HelpTextFor(Words.helpText, Key);
}

// The object of the innermost WITH block of the check holding Line.
std::string WithObjectAt(const AnalysisData &Data, const std::string &Path, int Line)
{
    // Takes ranges of the same file that start before Line and either have no recorded end
    // (lastLine 0) or end after it. Among those, the latest start is the innermost. Lines equal to
    // firstLine or lastLine count as outside the block.
    const WithRange *best = nullptr;
    for (const WithRange &w : Data.withs)
        if (w.path == Path && w.firstLine < Line && (w.lastLine == 0 || Line < w.lastLine) &&
            (!best || w.firstLine > best->firstLine))
            best = &w;
    if (best)
        return best->object;
    // Not in the checked text (typed since): the help pane's own search.
    auto text = Data.texts.find(Path);
    if (text == Data.texts.end())
        return {};
    size_t position = 0;
    for (int n = 1; n < Line && position != std::string::npos; ++n) {
        position = text->second.find('\n', position);
        if (position != std::string::npos)
            ++position;
    }
    return position == std::string::npos ? std::string() : EnclosingWithObject(text->second, position);
}

// The hardware object of the word at Start, which follows a ".": the name
// before the dot, or the object of the WITH block the line is in.
std::string ObjectBeforeDot(const AnalysisData &Data, const std::string &Path, int Line, const std::string &LineText,
                            int Start)
{
    // Steps back over name characters before the dot. In "TONEA.FREQ" with Start 6, objectStart
    // falls from 5 to 0 and the object is "TONEA". A bare ".FREQ" gives an empty name, so the
    // enclosing WITH block supplies the object.
    int objectStart = Start - 1;
    while (objectStart > 0 && IsNameChar(LineText[static_cast<size_t>(objectStart - 1)]))
        --objectStart;
    const std::string object = UpperText(
        LineText.substr(static_cast<size_t>(objectStart), static_cast<size_t>(Start - 1 - objectStart)));
    return object.empty() ? WithObjectAt(Data, Path, Line) : object;
}

} // namespace

std::string PlainText(const std::string &Html)
{
    std::string out;
    // One pass over the HTML. Tags are skipped, but BR (with or without attributes), P and /P each
    // add one line break unless the output is empty or already ends in one. A '<' with no closing
    // '>' ends the text.
    for (size_t i = 0; i < Html.size();) {
        char c = Html[i];
        if (c == '<') {
            size_t close = Html.find('>', i);
            if (close == std::string::npos)
                break;
            std::string tag = UpperText(Html.substr(i + 1, close - i - 1));
            if (tag.rfind("BR", 0) == 0 || tag == "P" || tag == "/P")
                if (!out.empty() && out.back() != '\n')
                    out += '\n';
            i = close + 1;
            continue;
        }
        if (c == '&') {
            // Only these five entities are decoded; any other '&' is copied as it stands.
            static const std::pair<const char *, char> entities[] = {
                {"&nbsp;", ' '}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
            bool done = false;
            for (const auto &[name, value] : entities)
                if (Html.compare(i, std::char_traits<char>::length(name), name) == 0) {
                    out += value;
                    i += std::char_traits<char>::length(name);
                    done = true;
                    break;
                }
            if (done)
                continue;
        }
        if (c != '\r')
            out += c;
        ++i;
    }
    // Trailing breaks and spaces, such as those a closing /P leaves, are trimmed.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

Completion Analysis::CompleteAt(const std::string &Path, int Line, int Column,
                                const std::string &LineText) const
{
    Completion result;
    // Clamping keeps a cursor past the end of a shorter, newer line within bounds.
    const int column = std::clamp(Column, 0, static_cast<int>(LineText.size()));
    if (InTextOrComment(LineText, column))
        return result;
    // The word typed so far runs back from the cursor. It is both the range replaced and,
    // upper-cased, the filter: in "x = le" with the cursor at 6, start is 4 and the prefix is
    // "LE".
    int start = column;
    while (start > 0 && IsNameChar(LineText[static_cast<size_t>(start - 1)]))
        --start;
    result.replaceFrom = start;
    result.replaceTo = column;
    const std::string prefix =
        UpperText(LineText.substr(static_cast<size_t>(start), static_cast<size_t>(column - start)));
    const std::string path = NormalPath(Path);
    const TargetWords *words = data_->words.get();

    // A dot before the word limits the list to properties of the named object or of the enclosing
    // WITH. Without help data or an object, the list stays empty but afterObject is still set.
    if (start > 0 && LineText[static_cast<size_t>(start - 1)] == '.') {
        const std::string object = ObjectBeforeDot(*data_, path, Line, LineText, start);
        result.afterObject = true;
        if (!words || object.empty())
            return result;
        for (const HelpProperty &p : words->properties)
            if (p.Object == object && StartsWithNoCase(p.Property, prefix))
                result.items.push_back({p.Property,
                                        p.Property,
                                        CompletionKind::HardwareProperty,
                                        PropertyDetail(p),
                                        PropertyHelpText(p),
                                        {},
                                        -1});
    } else {
        // seen holds upper-case names, so a project name hides a keyword or object spelled the
        // same, and only the first symbol returned with a given name is listed.
        std::set<std::string> seen;
        for (const Symbol *s : NamesInScope(path, Line))
            if (StartsWithNoCase(s->name, prefix) && seen.insert(s->name).second)
                result.items.push_back(
                    {s->spelling, s->spelling, KindOf(*s), SymbolDetail(*s), SymbolHelp(*s), {}, s->id});
        if (words) {
            for (const HelpEntry &e : words->commands) {
                if (!StartsWithNoCase(e.Text, prefix) || !seen.insert(UpperText(e.Text)).second)
                    continue;
                // Entries drawn with the function image become built-in functions, the four
                // operator words become operators, and all others are keywords.
                CompletionKind kind = e.Image == ImageFunction ? CompletionKind::BuiltinFunction
                                      : IsOperatorWord(e.Key)  ? CompletionKind::Operator
                                                               : CompletionKind::Keyword;
                // Help is keyed by the entry's key; when there is none, the item shows
                // NoInformation and carries no HTML.
                std::string html = KeywordHelp(*words, e.Key).value_or(std::string());
                result.items.push_back({e.Text, InsertText(e), kind,
                                        kind == CompletionKind::BuiltinFunction ? "function" : "keyword",
                                        html.empty() ? NoInformation : PlainText(html), html, -1});
            }
            // objects lists each hardware object once, however many properties it has. System
            // objects are skipped without system access, and an object's help key is its name
            // followed by a dot.
            std::set<std::string> objects;
            for (const HelpProperty &p : words->properties) {
                if ((p.System && !data_->systemAccess) || !objects.insert(p.Object).second ||
                    !StartsWithNoCase(p.Object, prefix) || !seen.insert(p.Object).second)
                    continue;
                std::string html = KeywordHelp(*words, p.Object + ".").value_or(std::string());
                result.items.push_back({p.Object, p.Object, CompletionKind::HardwareObject, "hardware object",
                                        html.empty() ? NoInformation : PlainText(html), html, -1});
            }
        }
    }
    // Plain character order, so upper-case labels sort before lower-case ones.
    std::sort(result.items.begin(), result.items.end(),
              [](const CompletionItem &a, const CompletionItem &b) { return a.label < b.label; });
    return result;
}

std::optional<Hover> Analysis::HoverAt(const std::string &Path, int Line, int Column,
                                       const std::string &LineText) const
{
    const std::string path = NormalPath(Path);
    const int size = static_cast<int>(LineText.size());
    // Unlike completion, a column off the line gives no hover instead of being clamped.
    if (Column < 0 || Column > size || InTextOrComment(LineText, Column))
        return std::nullopt;
    // Widening both ways finds the word when the column is inside it or right after it; an empty
    // word gives nothing.
    int start = Column, end = Column;
    while (start > 0 && IsNameChar(LineText[static_cast<size_t>(start - 1)]))
        --start;
    while (end < size && IsNameChar(LineText[static_cast<size_t>(end)]))
        ++end;
    if (start == end)
        return std::nullopt;
    Hover hover;
    hover.range = {path, Line, start, end};
    // A name of the checked project wins over any keyword or hardware help.
    if (const Symbol *s = SymbolAt(path, Line, Column)) {
        hover.text = SymbolHelp(*s);
        return hover;
    }
    const std::string word =
        UpperText(LineText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    const TargetWords *words = data_->words.get();
    if (!words)
        return std::nullopt;
    const bool afterDot = start > 0 && LineText[static_cast<size_t>(start - 1)] == '.';
    const bool beforeDot = end < size && LineText[static_cast<size_t>(end)] == '.';
    if (afterDot) {
        const std::string object = ObjectBeforeDot(*data_, path, Line, LineText, start);
        for (const HelpProperty &p : words->properties)
            if (p.Object == object && p.Property == word) {
                hover.text = PropertyHelpText(p);
                return hover;
            }
        return std::nullopt;
    }
    const bool isObject = std::any_of(words->properties.begin(), words->properties.end(),
                                      [&](const HelpProperty &p) { return p.Object == word; });
    // A word naming a hardware object shows the object's help (its key with a trailing dot) when a
    // dot follows it or when it has no keyword help of its own; otherwise its keyword help stands.
    // Without object help it reads, e.g., "TONEA: hardware object".
    if (isObject && (beforeDot || !KeywordHelp(*words, word))) {
        if (auto html = KeywordHelp(*words, word + ".")) {
            hover.html = *html;
            hover.text = PlainText(*html);
            return hover;
        }
        hover.text = word + ": hardware object";
        return hover;
    }
    if (auto html = KeywordHelp(*words, word)) {
        hover.html = *html;
        hover.text = PlainText(*html);
        return hover;
    }
    return std::nullopt;
}

} // namespace langservice
