#pragma once
// What one check leaves behind for the queries (internal to the service).

#include "LanguageHelp.h"
#include "LanguageService.h"
#include "SymbolTables.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace langservice
{

// A place where a name stands in a source: its declaration or a use.
struct Occurrence {
    int line = 0, column = 0, endColumn = 0;
    int symbol = -1;
    bool declaration = false;
};

// A WITH block of the code pass: the lines it covers and its object.
struct WithRange {
    std::string path;
    int firstLine = 0, lastLine = 0; // the WITH line and its END WITH line (0: none)
    std::string object;              // upper case, as the compiler prefixes
};

// The target's properties and the language files of its VTP version.
struct TargetWords {
    std::vector<HelpProperty> properties; // in the target's order
    std::vector<HelpEntry> commands;      // the command file's entries, first of each key
    std::string helpText;                 // content of the help text file
};

class AnalysisData
{
  public:
    std::string projectFile;
    std::vector<std::string> sources;
    std::set<std::string> librarySources;
    int errorCount = 0;
    std::vector<Diagnostic> diagnostics;
    std::vector<Symbol> symbols;
    std::vector<WithRange> withs;
    std::map<std::string, std::string> texts;                   // path -> the text checked
    std::map<std::string, std::vector<Occurrence>> occurrences; // path -> by line and column
    // The compiler's tables and which symbol each record became.
    SymbolTables tables;
    std::vector<std::string> variableNames; // every variable record's name once, sorted
    std::vector<int> variableSymbol, processSymbol, subSymbol, functionSymbol, labelSymbol;
    std::shared_ptr<const TargetWords> words;
    bool systemAccess = false; // the project may use system properties
    mutable std::mutex lookup; // the tables' lookups use a buffer of theirs
};

} // namespace langservice
