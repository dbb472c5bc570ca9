#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Find and replace on the editor's text (positions are 0-based character
// offsets) and the line rules of the source window.

struct SearchOptions {
    bool WholeWord = false;
    bool MatchCase = false;
};

// The search options: 0 entire file, 1 start at cursor, 2 stop at cursor, 3 selected text.
enum SearchAreaKind : int {
    AreaEntireFile = 0,
    AreaStartAtCursor = 1,
    AreaStopAtCursor = 2,
    AreaSelectedText = 3
};

struct SearchArea {
    size_t Start = 0;
    size_t End = 0;
};

SearchArea AreaFor(int Kind, size_t SelectionStart, size_t SelectionLength, size_t TextLength);

// Position of the first occurrence of What in Text[Start, End) with the options,
// or npos. A whole word has no letter, digit or "_" right before or after it.
size_t FindText(std::string_view Text, std::string_view What, size_t Start, size_t End,
                const SearchOptions &Options);

// Whether Text[Pos, Pos + Length) is an occurrence of What with the options
// (a selection the user or a search made).
bool IsMatchAt(std::string_view Text, std::string_view What, size_t Pos, size_t Length,
               const SearchOptions &Options);

// Replaces every occurrence in Text[Start, End) once; text inserted is never
// searched again. Returns the number of replacements.
int ReplaceAllText(std::string &Text, std::string_view What, std::string_view With, size_t Start, size_t End,
                   const SearchOptions &Options);

// Start and end (exclusive, before its line break) of line LineNum (from 1),
// lines ended by carriage return and line feed; false past the last line.
bool LineRange(std::string_view Text, int LineNum, size_t &Start, size_t &End);

// 1-based line of a character position, counting line feeds before it.
int LineOfPosition(std::string_view Text, size_t Position);

// The text with every line end (CR LF, LF or a lone CR) written as CR LF.
std::string WithCrLf(std::string_view Text);
