/*
 * Lays out text for printing. BodyLines splits the body into lines, SplitPrintPieces cuts each
 * line into tabs and words with their trailing blanks, and LayoutBody places the pieces from
 * Indent, jumping to NextTabStop on tabs and starting a continued line when a piece would pass
 * LineEnd. The caller's TextWidth gives every piece's width. NumberedLines works apart from this,
 * prefixing line numbers.
 */
#include "PrintLayout.h"

#include <cmath>

std::vector<std::string> SplitPrintPieces(std::string_view Line)
{
    std::vector<std::string> pieces;
    size_t i = 0;
    // Pieces past MaxPrintPieces are dropped. Leading blanks become a piece of their own, because
    // the word loop stops at once on a blank.
    while (i < Line.size() && pieces.size() < static_cast<size_t>(MaxPrintPieces)) {
        if (Line[i] == '\t') {
            pieces.emplace_back("\t");
            ++i;
            continue;
        }
        size_t end = i;
        while (end < Line.size() && Line[end] != ' ' && Line[end] != '\t')
            ++end;
        while (end < Line.size() && Line[end] == ' ')
            ++end;
        pieces.emplace_back(Line.substr(i, end - i));
        i = end;
    }
    return pieces;
}

double NextTabStop(double X, double Indent, double Tab)
{
    // A zero or negative Tab gives tabs no width.
    if (Tab <= 0)
        return X;
    // The 1e-9 makes X exactly on a stop count that stop as passed: Indent 0, Tab 36, X 72 gives
    // passed 2 and stop 108.
    const double passed = X > Indent ? std::floor((X - Indent) / Tab + 1e-9) : 0;
    return Indent + Tab * (passed + 1);
}

std::vector<std::string> BodyLines(std::string_view Body)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < Body.size()) {
        size_t brk = Body.find('\n', pos);
        if (brk == std::string_view::npos)
            brk = Body.size();
        size_t end = brk;
        // One CR before the LF is stripped.
        if (end > pos && Body[end - 1] == '\r')
            --end;
        lines.emplace_back(Body.substr(pos, end - pos));
        pos = brk + 1;
    }
    // The loop ends when pos reaches the end, so a final line end adds no line; an empty body
    // still gives one empty line.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

std::vector<PrintedLine> LayoutBody(std::string_view Body, double Indent, double Tab, double LineEnd,
                                    const std::function<double(const std::string &)> &TextWidth)
{
    std::vector<PrintedLine> out;
    const auto lines = BodyLines(Body);
    for (size_t n = 0; n < lines.size(); ++n) {
        PrintedLine current;
        current.SourceLine = static_cast<int>(n);
        double x = Indent;
        for (const std::string &piece : SplitPrintPieces(lines[n])) {
            if (piece == "\t") {
                x = NextTabStop(x, Indent, Tab);
                continue;
            }
            const double w = TextWidth(piece);
            // The x > Indent test keeps a piece wider than the line from wrapping for ever: it
            // stays alone at Indent and runs past LineEnd.
            if (x + w > LineEnd && x > Indent) {
                out.push_back(std::move(current));
                current = PrintedLine{};
                current.Continued = true;
                current.SourceLine = static_cast<int>(n);
                x = Indent;
            }
            current.Pieces.push_back({x, piece});
            x += w;
        }
        out.push_back(std::move(current));
    }
    return out;
}

std::string NumberedLines(std::string_view Body, int FirstLine)
{
    std::string out;
    int number = FirstLine;
    // An empty body gives nothing, although BodyLines would give one empty line.
    if (Body.empty())
        return out;
    for (const std::string &line : BodyLines(Body)) {
        std::string n = std::to_string(number++);
        // Numbers are padded to five places but never cut: 7 gives "    7  ".
        if (n.size() < 5)
            n.insert(0, 5 - n.size(), ' ');
        out += n + "  " + line + "\r\n";
    }
    return out;
}
