/*
 * Finds the source file name and line number that a compiler status line points at, from the text
 * following "Source:" and "Line:".
 */
#include "CstatusLine.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

bool StatusLineSource(const std::string &Line, std::string &FileName, int &LineNumber)
{
    const size_t source = Line.find("Source:");
    if (source == std::string::npos)
        return false;
    const size_t nameStart = source + 8; // "Source:" and the blank after it
    FileName = nameStart < Line.size() ? TrimBlanks(Line.substr(nameStart)) : std::string();
    LineNumber = 0;
    const size_t line = Line.find("Line:");
    if (line != std::string::npos)
        LineNumber = static_cast<int>(LeadingInteger(Line.substr(line + 5, 6)));
    return true;
}
