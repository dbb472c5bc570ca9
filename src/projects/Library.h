#pragma once
#include <string>
#include <string_view>
#include <vector>

// One entry of the library catalogue "lib.dat".
struct LibraryEntry {
    std::string Name;
    std::string Source;
    std::string Symbol;
    std::string Def;
    std::string Version;
    std::string Target;
    std::string TargetVrs;
};

// The library catalogue of the program folder's "lib" folder and the current
// project's selection from it. Library names compare without regard to case.
class Library {
public:
    explicit Library(std::string ProgramFolder);

    const std::string &LibraryFolder() const { return libraryFolder_; }
    std::string CatalogPath() const;
    const std::vector<LibraryEntry> &Catalog() const { return catalog_; }

    // Reads the catalogue; a missing file gives no entries.
    void LoadLibraryCatalog();
    // Reloads the catalogue and takes the project's list from section LIBRARY of
    // ProjectFile (empty: no libraries). Names the catalogue lacks are not in use
    // and are returned in Missing, each followed by a line end.
    bool LoadProjectLibraries(const std::string &ProjectFile, std::string &Missing);

    bool GetLibrary(int Index, std::string &Name, std::string &Version, std::string &Target,
                    std::string &TargetVrs, bool &InUse) const;
    bool UseLibrary(std::string_view Name);
    void DropLibrary(std::string_view Name);

    std::string UsedLibraryNames(std::string_view Separator) const;
    std::string UsedLibrarySources(std::string_view Separator) const;
    std::string UsedLibraryDefFiles(std::string_view Separator) const;

    // Registers a library whose files BaseName.src and BaseName.sym lie in the
    // library folder. Empty on success, else the message; the catalogue is
    // unchanged on failure.
    std::string AddLibrary(std::string_view Name, std::string_view Version, std::string_view Target,
                           std::string_view TargetVrs, std::string_view BaseName);
    // Drops the library from the project and the catalogue and saves the catalogue.
    std::string RemoveLibrary(std::string_view Name);
    // Writes the catalogue; empty on success, else the message.
    std::string SaveLibraryCatalog() const;

    // The build's compatibility check: empty when every library in use fits the
    // project's target, else the warning text for the first that does not.
    std::string CheckCompatibility(std::string_view Target, std::string_view Version) const;

private:
    struct ProjectLibrary {
        std::string Name;
        bool InUse = false;
    };

    const LibraryEntry *Find(std::string_view Name) const;
    bool IsInUse(std::string_view Name) const;
    std::string JoinUsed(std::string_view Separator, std::string LibraryEntry::*File) const;

    std::string programFolder_;
    std::string libraryFolder_;
    std::vector<LibraryEntry> catalog_;
    std::vector<ProjectLibrary> projectLibraries_;
};

// The catalogue file's text.
std::string LibraryCatalogText(const std::vector<LibraryEntry> &Catalog);
