#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Layout of a printed body: lines cut into pieces at tabs and after the
// blanks that follow each word, tab stops and word wrap. Units are points.

inline constexpr int MaxPrintPieces = 200;

// At most MaxPrintPieces pieces: a tab is a piece of its own; every other
// piece is a word with the blanks after it.
std::vector<std::string> SplitPrintPieces(std::string_view Line);

// The next tab stop after X: Indent + Tab * (n + 1), n the whole tab widths passed since Indent.
double NextTabStop(double X, double Indent, double Tab);

struct PlacedPiece {
    double X = 0;
    std::string Text;
};

// One printed line: its pieces, whether it continues the line before (printed
// after ">>>"), and the body line it belongs to (from 0).
struct PrintedLine {
    std::vector<PlacedPiece> Pieces;
    bool Continued = false;
    int SourceLine = 0;
};

// The body's printed lines. Lines of Body end with CR LF (a lone LF is
// accepted); a piece that would reach beyond LineEnd starts a new line at Indent.
std::vector<PrintedLine> LayoutBody(std::string_view Body, double Indent, double Tab, double LineEnd,
                                    const std::function<double(const std::string &)> &TextWidth);

// The lines of Body, split at CR LF or LF, with the final line end making no extra empty line.
std::vector<std::string> BodyLines(std::string_view Body);

// Body with the line number of each line before it, right-aligned in five
// places and two blanks (FirstLine: the number of its first line), so that a
// printed source can be read beside the compiler's error lines.
std::string NumberedLines(std::string_view Body, int FirstLine);
