/*
 * Colours source lines for a QScintilla editor. styleText widens its range back to the start of
 * the first line touched, splits the text at CR and LF, and lets StyleLine give every character
 * one Style value. It then hands the styles to the editor in runs of equal style. StyleLine takes
 * the first rule that fits at each position: whole-line comment, rest-of-line comment, quoted
 * text, braced inline code, number or word, with words classed by WordStyle.
 */
#include "SourceHighlighter.h"

#include "SymbolTables.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

#include <cctype>
#include <string>
#include <vector>

namespace
{

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// End of the number whose first digit is at Start: 0X1F, or 12, 1.5, 1.5E-3.
int NumberEnd(const char *Line, int Length, int Start)
{
    // An X right after the first digit makes a hex number: for 0X1F with Start 0 the result is 4.
    // Any first digit opens this form, not only 0.
    int j = Start + 1;
    if (j < Length && (Line[j] == 'X' || Line[j] == 'x')) {
        ++j;
        while (j < Length && std::isxdigit(static_cast<unsigned char>(Line[j])))
            ++j;
        return j;
    }
    auto digits = [&] {
        while (j < Length && IsDigit(Line[j]))
            ++j;
    };
    // Decimal form: digits, an optional fraction after one dot, and an optional exponent with an
    // optional minus. For 1.5E-3 at Start 0, j stays 1 after the integer digits, reaches 3 after
    // the fraction and returns 6.
    digits();
    if (j < Length && Line[j] == '.') {
        ++j;
        digits();
    }
    if (j < Length && (Line[j] == 'E' || Line[j] == 'e')) {
        ++j;
        if (j < Length && Line[j] == '-')
            ++j;
        digits();
    }
    return j;
}

// Upper must already be upper-cased; built-in functions are tested before reserved words, so a
// name in both tables shows as Builtin.
int WordStyle(const std::string &Upper)
{
    if (Upper == "OR" || Upper == "AND" || Upper == "BAND" || Upper == "BXOR" || Upper == "ASM")
        return SourceHighlighter::Keyword;
    if (IsBuiltinFunction(Upper))
        return SourceHighlighter::Builtin;
    if (IsReserved(Upper))
        return SourceHighlighter::Keyword;
    return SourceHighlighter::Default;
}

} // namespace

SourceHighlighter::SourceHighlighter(QObject *Parent) : QsciLexerCustom(Parent) {}

QString SourceHighlighter::description(int style) const
{
    // Indexed by the Style values, so the order must follow the enum; styles outside
    // 0..StyleCount-1 get an empty name.
    static const char *const names[] = {"Default", "Keyword", "Built-in function", "Hardware property",
                                        "Text",    "Number",  "Comment",           "Inline code"};
    return style >= 0 && style < StyleCount ? QString(names[style]) : QString();
}

QColor SourceHighlighter::defaultColor(int style) const
{
    switch (style) {
    case Keyword:
        return QColor(0, 0, 160);
    case Builtin:
        return QColor(128, 0, 128);
    case Property:
        return QColor(0, 110, 110);
    case Text:
        return QColor(160, 60, 0);
    case Number:
        return QColor(170, 0, 0);
    case Comment:
        return QColor(0, 128, 0);
    case Inline:
        return QColor(110, 110, 110);
    default:
        return QColor(0, 0, 0);
    }
}

QFont SourceHighlighter::defaultFont(int style) const
{
    // Every style uses the fixed-pitch system font at 10 points; only keywords are bold and only
    // comments italic.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    font.setBold(style == Keyword);
    font.setItalic(style == Comment);
    return font;
}

QColor SourceHighlighter::defaultPaper(int) const
{
    // The editor's own paper shows through (white, or the light colour of library files).
    if (editor())
        return editor()->paper();
    return QColor(255, 255, 255);
}

void SourceHighlighter::StyleLine(const char *Line, int Length, unsigned char *Styles)
{
    int i = 0;
    auto fill = [&](int from, int to, int style) {
        for (int k = from; k < to; ++k)
            Styles[k] = static_cast<unsigned char>(style);
    };
    if (Length > 0 && Line[0] == '*') {
        fill(0, Length, Comment);
        return;
    }
    while (i < Length) {
        const char c = Line[i];
        // Outside quotes and braces, a semicolon or apostrophe turns the rest of the line into a
        // comment.
        if (c == ';' || c == '\'') {
            fill(i, Length, Comment);
            return;
        }
        if (c == '"') {
            int j = i + 1;
            while (j < Length) {
                if (Line[j] == '"') {
                    // Two quotes in a row stand for one quote inside the text and do not end it;
                    // text with no closing quote runs to the end of the line.
                    if (j + 1 < Length && Line[j + 1] == '"') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            fill(i, j, Text);
            i = j;
        } else if (c == '{') {
            int j = i + 1;
            while (j < Length && Line[j] != '}')
                ++j;
            // The closing brace belongs to the inline code; without one, the code runs to the end
            // of the line.
            j = j < Length ? j + 1 : j;
            fill(i, j, Inline);
            i = j;
        } else if (IsDigit(c) || (c == '-' && i + 1 < Length && IsDigit(Line[i + 1]))) {
            const int j = NumberEnd(Line, Length, c == '-' ? i + 1 : i);
            fill(i, j, Number);
            i = j;
        } else if (IsLetter(c) || c == '.') {
            int j = i;
            bool dotted = false;
            std::string word;
            while (j < Length &&
                   (IsLetter(Line[j]) || IsDigit(Line[j]) || Line[j] == '_' || Line[j] == '.')) {
                // A dot anywhere in the word makes it Property without a table lookup.
                dotted = dotted || Line[j] == '.';
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(Line[j])));
                ++j;
            }
            fill(i, j, dotted ? Property : WordStyle(word));
            i = j;
        } else {
            Styles[i++] = Default;
        }
    }
}

void SourceHighlighter::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed || end <= start)
        return;
    // Whole lines: restart at the beginning of the first line touched.
    const int firstLine = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
    start = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine));
    // One byte more for the terminating zero that SCI_GETTEXTRANGE writes.
    std::vector<char> text(static_cast<size_t>(end - start) + 1);
    ed->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, static_cast<long>(start), static_cast<long>(end),
                      text.data());
    // Line-break bytes never reach StyleLine and keep Default; a CR LF pair ends the line at the
    // CR and styles an empty line at the LF.
    std::vector<unsigned char> styles(static_cast<size_t>(end - start), Default);
    int lineStart = 0;
    const int length = end - start;
    for (int i = 0; i <= length; ++i) {
        if (i == length || text[static_cast<size_t>(i)] == '\r' || text[static_cast<size_t>(i)] == '\n') {
            StyleLine(text.data() + lineStart, i - lineStart, styles.data() + lineStart);
            lineStart = i + 1;
        }
    }
    // Styles 1 1 0, for example, give setStyling(2, 1) and then setStyling(1, 0).
    startStyling(start);
    int runStart = 0;
    for (int i = 1; i <= length; ++i) {
        if (i == length || styles[static_cast<size_t>(i)] != styles[static_cast<size_t>(runStart)]) {
            setStyling(i - runStart, styles[static_cast<size_t>(runStart)]);
            runStart = i;
        }
    }
}
