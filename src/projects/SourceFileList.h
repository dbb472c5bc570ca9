#pragma once
#include <string>
#include <vector>

// The files the source editor offers: the project's sources, then the
// definition files of the libraries it uses.

inline constexpr const char *NewFileMark = "   - [new]";

struct SourceFileEntry {
    std::string Display; // the list's text
    std::string Path;    // full path of the file
    bool IsLibrary = false;
};

// Sources are names in ProjectFolder; a source without a file there shows
// NewFileMark after its name. LibraryNames and LibraryDefFiles are joined by
// "|"; a library entry reads name, two blanks and "[LIB]" and points at its
// definition file (a relative name lies in LibraryFolder).
std::vector<SourceFileEntry> BuildSourceFileList(const std::vector<std::string> &Sources,
                                                 const std::string &ProjectFolder,
                                                 const std::string &LibraryNames,
                                                 const std::string &LibraryDefFiles,
                                                 const std::string &LibraryFolder);

bool FileExists(const std::string &Path);
