#pragma once
#include <string>
#include <string_view>
#include <vector>

// Making a library from its source: the source compiled alone for a target,
// then its source, symbol file and a definition file (what a project may call,
// from its SUB, FUNCTION and CONST declarations) installed in the library
// folder, where Add Library and the compiler find them.

// A routine or constant the library offers: "SUB", "FUNCTION" or "CONST", its
// name as written, the declaration line (trimmed), the line number (from 1)
// and the comment lines right above it (without their "'").
struct LibraryDeclaration {
    std::string Kind;
    std::string Name;
    std::string Declaration;
    int Line = 0;
    std::vector<std::string> Comment;
};

// The SUB and FUNCTION headers and the CONST declarations outside any block.
std::vector<LibraryDeclaration> LibraryDeclarations(std::string_view SourceText);

// The definition file's text (CR LF line ends).
std::string LibraryDefinitionText(const std::string &BaseName, const std::string &Target,
                                  const std::string &TargetVersion,
                                  const std::vector<LibraryDeclaration> &Declarations);

struct LibraryBuild {
    std::string Source;        // the library source, in any folder
    std::string LibraryFolder; // where base.src, base.sym and base.def go
    std::string Target;        // target name and version to compile for
    std::string TargetVersion;
    std::string TargetFolder; // target definitions, ending in a separator
};

// Compiles Source alone; without errors installs base.src (base: the source's
// name up to its first "."), base.sym and base.def in the library folder, each
// file replaced only once its new content is complete. Returns the error
// count, or -1 when a file could not be read or written. Lines receives the
// compiler's status lines, or the failure, or the installed files.
int MakeLibrary(const LibraryBuild &Build, std::vector<std::string> &Lines);
