#pragma once
#include "HelpData.h"

#include <string>
#include <vector>

// The language part of the program's help file, made at build time from the
// editor's language data files and the targets' HAL data files, so that it
// always tells what the compiler and the instruments know.

// One language data set: the command file's entries and the help text file.
struct LanguageSet {
    std::vector<HelpEntry> Commands;
    std::string HelpText;
};

// One hardware object property of a target.
struct HelpProperty {
    std::string Object, Property;
    bool IsText = false;
    int Access = 0; // 0 read/write, 1 read only, 2 write only
    bool System = false;
    float MinVal = 0, MaxVal = 0;
    std::string Meaning, Unit; // from the HAL data file's notes, where known
};

// Fills Meaning and Unit of the properties from the notes of a HAL data file's
// text: after the line "[HOPHELP]" and a heading line, lines of
// OBJECT.PROPERTY, unit and a description (which may hold commas).
void ReadPropertyNotes(const std::string &HalFileText, std::vector<HelpProperty> &Properties);

struct TargetHelp {
    std::string Name, Version; // "MV-31", "4.00"
    std::vector<HelpProperty> Properties;
};

// The language's statements, built-in functions and operators (Older: the
// data files before VTP version 4, Newer: from version 4 on; entries of one
// set only say so) and the hardware properties of every target, grouped by
// object. Every entry is a heading with an id, so it appears in the help
// window's keyword index.
std::string LanguageHelpHtml(const LanguageSet &Older, const LanguageSet &Newer,
                             const std::vector<TargetHelp> &Targets);

// Html with Section placed before its closing body tag (at the end without one).
std::string InsertBeforeBodyEnd(const std::string &Html, const std::string &Section);
