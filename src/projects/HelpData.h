#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The editor's language data: the command file, the help text file and the
// project's symbol file, and the texts the help pane shows for them.

// Image numbers of help entries (the entry's kind).
enum HelpImage : int {
    ImageCommand = 1,
    ImageFunction = 2,
    ImageSub = 3,
    ImageHardware = 4,
    ImageLabel = 5,
    ImageVariable = 6,
    ImageConstant = 7,
};

struct HelpEntry {
    std::string Text;
    int Image = 0;
    std::string Key;
    std::string Insert; // what completion writes, as declared; empty: Text
};

// What completing or double-clicking Entry writes into the source.
inline const std::string &InsertText(const HelpEntry &Entry)
{
    return Entry.Insert.empty() ? Entry.Text : Entry.Insert;
}

// "MVATcmd.dat" / "MVATinh.dat", or "MVATcmd2.dat" / "MVATinh2.dat" from VTP version 4 on.
std::string CommandFileName(float VtpVersion);
std::string HelpTextFileName(float VtpVersion);

// Records of three comma-separated values (text, image, key; values may be
// quoted and records may span line breaks). Records with an empty key are
// skipped. False when the file cannot be read.
bool ReadCommandFile(const std::string &Path, std::vector<HelpEntry> &Entries);
std::vector<HelpEntry> ParseCommandText(std::string_view Text);

// The help text for Name in the help text file's content: what follows the
// first "**NAME" and a line end, up to the next "**\"; nothing when missing.
std::optional<std::string> HelpTextFor(std::string_view HelpFile, std::string_view Name);

inline constexpr const char *NoInformation = "(no information available)";

// One symbol of the symbol file as the help pane keeps it.
struct HelpSymbol {
    std::string Kind; // kind letter
    std::string Type; // "N" numeric, else text
    std::string Name; // in word case
    std::string Parent;
    std::string Value;
    std::string Line;
    std::string File;
    std::string Declared; // the name as the source spells it (see SpellAsDeclared)
};

// Symbols of the symbol file whose source file is one of Sources (any case),
// in the order VARIABLE, PROCESS, SUB, FUNCTION, LABEL and entry order.
std::vector<HelpSymbol> ReadSymbolFile(const std::string &Path, const std::vector<std::string> &Sources);

// The spelling of Name (any case) where it stands as a whole word in Line;
// Name itself when it is not there.
std::string SpellingIn(std::string_view Line, std::string_view Name);

// Sets each symbol's Declared name to its spelling on its line of its source
// file in Folder (the symbol file holds names upper-cased).
void SpellAsDeclared(std::vector<HelpSymbol> &Symbols, const std::string &Folder);

// First letter of every run of letters upper case, the others lower case.
std::string WordCase(std::string_view Text);

// Image of a symbol kind letter; 0 for an unknown letter.
int SymbolImage(std::string_view Kind);

// The help pane's entries for the symbols (key name + "/" + parent); a
// variable with an unknown kind takes the image of the symbol before it.
std::vector<HelpEntry> SymbolEntries(const std::vector<HelpSymbol> &Symbols);

// Description of a symbol shown with the given image.
std::string SymbolDescription(const HelpSymbol &Symbol, int Image);

// Description of a hardware property.
std::string PropertyDescription(const std::string &Name, bool IsText, int Access, bool System, float MinVal,
                                float MaxVal);
