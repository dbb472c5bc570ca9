/*
 * Reads the PROCESS section back from a symbol file the compiler wrote and returns a warning line
 * when there are processes but none carries the start flag "-1". The warning names the first
 * process, where the program starts instead.
 */
#include "StartProcessCheck.h"

#include "INIdata.h"
#include "MiscStuff.h"

#include <cstdlib>

std::string StartProcessWarning(const std::string &SymbolFile, const std::string &StartProcess)
{
    // Trimming and upper-casing make "(none)" match in any case and with surrounding blanks.
    const std::string wanted = UpperText(TrimBlanks(StartProcess));
    if (wanted.empty() || wanted == "(NONE)") // no start process named: the first one starts
        return std::string();
    const int count = std::atoi(GPPS("PROCESS", "Number", "0", SymbolFile).c_str());
    std::string first;
    for (int i = 0; i < count; ++i) {
        // name, VTP label, start flag, reserved, line field, file
        const std::vector<std::string> f =
            ParseFields(GPPS("PROCESS", "Ident" + std::to_string(i), "", SymbolFile), ',', 10);
        // Records with fewer than three fields have no flag and are skipped.
        if (f.size() < 3)
            continue;
        // Any process carrying the flag means the named start process was found, so no warning is
        // needed.
        if (f[2] == "-1")
            return std::string();
        if (first.empty())
            first = f[0];
    }
    if (first.empty())
        return std::string();
    return "Warning:  No PROCESS " + wanted +
           " is declared for the project's start process; the program "
           "starts at PROCESS " +
           first + ".";
}
