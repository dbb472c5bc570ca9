#pragma once
// The language service: checks a project on the compiler itself from texts in
// memory and answers questions about the result (definition, references,
// outline, names in scope, completion, hover). Plain C++, no GUI.
//
// Positions: lines count from 1 as the compiler counts them, columns from 0
// in characters of the line (source texts are 8-bit Latin-1, one byte per
// character, so a column is also a UTF-16 offset of the decoded line). A
// range ends one past its last character. Paths are full paths with "/"
// between folders, as the compiler opens the sources.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace langservice
{

struct Location {
    std::string path;  // the source; the project file for errors about it
    int line = 0;      // from 1; 0 when the error names no line
    int column = 0;    // first character
    int endColumn = 0; // one past the last character

    bool operator==(const Location &) const = default;
};

// One error of the check, as the compiler reports it.
struct Diagnostic {
    Location where;            // the token when the compiler names it, else the statement on the line
    bool exactColumns = false; // true: the column range is the token the error is about
    int code = 0;              // 1000..1091, or a run-time failure number (53 "File not found", ...)
    std::string message;       // the compiler's message, exactly as in its error file
    std::string sourceField;   // "L=12,F=main.src", "(project command file)", ...
    std::string errorLine;     // the whole error file line (" 1021 | message | L=12,F=main.src")
};

enum class SymbolKind {
    Constant,  // CONST
    Local,     // LOCAL (in a routine, or file-wide outside any)
    Global,    // GLOBAL
    Export,    // EXPORT
    Import,    // IMPORT
    Parameter, // parameter of a SUB or FUNCTION
    Process,   // PROCESS
    Sub,       // SUB
    Function,  // FUNCTION
    Label,     // LABEL
};
// "CONST", "LOCAL", "GLOBAL", "EXPORT", "IMPORT", "parameter", "PROCESS", "SUB", "FUNCTION", "LABEL".
const char *KindName(SymbolKind Kind);

// A declared name and every place that refers to it.
struct Symbol {
    int id = -1;          // index in Analysis::Symbols()
    std::string name;     // as the compiler keeps it: upper case, at most 32 characters
    std::string spelling; // as written at the declaration
    SymbolKind kind = SymbolKind::Local;
    char dataType = 0;     // 'N' NUMERIC, 'S' STRING, 0 for PROCESS, SUB, LABEL
    std::string scope;     // the compiler's scope: "_GLOBAL", a routine's name, or "_" + file name
    std::string container; // the routine it is declared in; empty outside any
    Location declaration;  // the name where it is declared
    int endLine = 0; // PROCESS, SUB, FUNCTION: the line of its END (0: none); else the declaration's line
    int parameterCount = 0;           // SUB, FUNCTION
    std::string value;                // CONST: the value as written
    std::string declarationText;      // the declaring line, trimmed of blanks and comment
    bool inLibrary = false;           // declared in one of the project's library sources
    std::vector<Location> references; // where the name is used (the declaration not included)
};

// Kinds of completion entries.
enum class CompletionKind {
    Keyword,         // statement word of the language
    BuiltinFunction, // VAL, STR, LEN, ...
    Operator,        // AND, OR, BAND, BXOR
    Variable,        // LOCAL, GLOBAL, EXPORT, IMPORT
    Constant,        // CONST
    Parameter,
    Process,
    Sub,
    Function,
    Label,
    HardwareObject,   // "TONEA"
    HardwareProperty, // "FREQ" of TONEA
};

struct CompletionItem {
    std::string label;      // what the list shows
    std::string insertText; // what completion writes
    CompletionKind kind = CompletionKind::Keyword;
    std::string detail;        // the type: "NUMERIC", "STRING", "numeric, read only", "SUB (2 parameters)"
    std::string documentation; // the help text as plain text
    std::string documentationHtml; // the same as the help files write it (HTML), where it comes from them
    int symbol = -1;               // the project's name: its Symbol id
};

struct Completion {
    int replaceFrom = 0, replaceTo = 0; // columns on the line the items replace (the word typed so far)
    bool afterObject = false;           // after "OBJECT." or "." inside a WITH block: properties only
    std::vector<CompletionItem> items;  // sorted by label
};

struct Hover {
    std::string text; // help text or the declaration of the project's name, plain text
    std::string html; // the help files' HTML, where the text comes from them
    Location range;   // the word hovered
};

struct OutlineEntry {
    std::string name; // as written
    SymbolKind kind = SymbolKind::Process;
    int line = 0;    // the declaration
    int endLine = 0; // the END line of a routine; a label's own line
    int symbol = -1;
};

class AnalysisData;

// The result of one check: plain data, read-only, safe to share between threads.
class Analysis
{
  public:
    explicit Analysis(std::shared_ptr<const AnalysisData> Data);

    const std::string &ProjectFile() const;
    // Full paths of the sources in the compiler's order (the project's, then the libraries').
    const std::vector<std::string> &Sources() const;
    bool IsLibrarySource(const std::string &Path) const;
    int ErrorCount() const;
    const std::vector<Diagnostic> &Diagnostics() const;
    std::vector<Diagnostic> DiagnosticsOf(const std::string &Path) const;
    const std::vector<Symbol> &Symbols() const;

    // The name at (or right before) the position: its declaration or a reference to it.
    const Symbol *SymbolAt(const std::string &Path, int Line, int Column) const;
    // Where the name at the position is declared.
    std::optional<Location> DefinitionAt(const std::string &Path, int Line, int Column) const;
    // Every use of the name at the position, across files and library sources;
    // with its declaration first when IncludeDeclaration.
    std::vector<Location> ReferencesAt(const std::string &Path, int Line, int Column,
                                       bool IncludeDeclaration = true) const;
    // PROCESS, SUB, FUNCTION and LABEL of the file, by line.
    std::vector<OutlineEntry> Outline(const std::string &Path) const;
    // The routine that holds the line (its Symbol), or null outside any.
    const Symbol *RoutineAt(const std::string &Path, int Line) const;
    // The project's names visible at the line, by the compiler's own lookup rules
    // (inside a SUB its parameters and LOCALs, never another routine's).
    std::vector<const Symbol *> NamesInScope(const std::string &Path, int Line) const;
    // Names of the project (any file) that begin with Prefix, any case; for workspace searches.
    std::vector<const Symbol *> FindSymbols(const std::string &Prefix) const;

    // Completion at Column of LineText (the line as the editor holds it now,
    // which may be newer than the checked text).
    Completion CompleteAt(const std::string &Path, int Line, int Column, const std::string &LineText) const;
    // Help of a keyword, function or hardware property, or the declaration of
    // a name of the project, for the word at Column of LineText.
    std::optional<Hover> HoverAt(const std::string &Path, int Line, int Column,
                                 const std::string &LineText) const;

    const AnalysisData &Data() const { return *data_; }

  private:
    std::shared_ptr<const AnalysisData> data_;
};

struct CheckRequest {
    std::string projectFile; // full path of the .prj
    // Open, unsaved buffers: full path -> text. They win over the files on disk.
    std::map<std::string, std::string> openTexts;
    std::string targetFolder;  // empty: "targets" in the program folder
    std::string projectFolder; // where the sources are; empty: the folder of the project file
    // Errors before the check gives up (1004); negative: the project's MaxErrorCount.
    long long maxErrorCount = -1;
};

class LanguageServiceCache;

// Checks projects. Check may run on any thread, several at once; it reads the
// project file, the sources not open and the target data, and writes nothing.
class LanguageService
{
  public:
    // ProgramFolder: holds the language files ("MVATcmd.dat", ...) and "targets".
    explicit LanguageService(std::string ProgramFolder);
    ~LanguageService();
    LanguageService(const LanguageService &) = delete;
    LanguageService &operator=(const LanguageService &) = delete;

    std::shared_ptr<const Analysis> Check(const CheckRequest &Request) const;

    const std::string &ProgramFolder() const { return programFolder_; }

  private:
    std::string programFolder_;
    std::unique_ptr<LanguageServiceCache> cache_;
};

// The project file in the source's folder that lists it among its sources;
// empty when none does.
std::string ProjectOwning(const std::string &SourcePath);

// Help text of the help files (HTML) as plain text: tags dropped, line breaks kept.
std::string PlainText(const std::string &Html);

// A path as the service keys files: absolute, "/" between folders, "." and ".." resolved.
std::string NormalPath(const std::string &Path);

} // namespace langservice
