/*
 * Keeps the library catalogue read from lib.dat in the library folder, and the current project's
 * list of chosen libraries, and turns them into the name and file lists the build uses.
 * LoadProjectLibraries reloads the catalogue before it reads the project's LIBRARY section, so a
 * project entry is marked in use only when the catalogue knows its name. UseLibrary and
 * DropLibrary then change that list in memory only. AddLibrary and RemoveLibrary change the
 * catalogue and write it back at once through SaveLibraryCatalog and LibraryCatalogText. Lookups
 * walk the vectors and take the first case-blind match.
 */
#include "Library.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "ListCount.h"
#include "MiscStuff.h"
#include "ProjectRecord.h"

#include <cmath>
#include <filesystem>

namespace {

// Case-blind match by upper-casing both sides; every name and target comparison below goes through
// it.
bool SameName(std::string_view A, std::string_view B) { return UpperText(A) == UpperText(B); }

// The floor of the leading number, so versions that differ only after the point compare equal:
// "4.00" and "4.5" both give 4.
double WholePart(std::string_view Number) { return std::floor(LeadingNumber(Number)); }

// The error_code overload gives false instead of throwing when the path is missing or cannot be
// queried; a folder also gives false.
bool FileExists(const std::string &Path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(Path, ec);
}

} // namespace

// libraryFolder_ is derived from programFolder_, which works because programFolder_ is declared,
// and so initialised, first.
Library::Library(std::string ProgramFolder)
    : programFolder_(std::move(ProgramFolder)), libraryFolder_(LibraryFolderOf(programFolder_))
{
}

std::string Library::CatalogPath() const { return FolderFile(libraryFolder_, "lib.dat"); }

void Library::LoadLibraryCatalog()
{
    catalog_.clear();
    const std::string file = CatalogPath();
    // ListCount bounds the announced Number by the file's line count and MaxListEntries, so a
    // wrong Number cannot make this loop run long; sections are read as LIB1 to LIBn.
    const int64_t count = ListCount(GPPS("General", "Number", "", file), file);
    for (int64_t n = 1; n <= count; ++n) {
        const std::string section = "LIB" + std::to_string(n);
        LibraryEntry entry;
        entry.Name = GPPS(section, "Name", "", file);
        entry.Source = GPPS(section, "Source", "", file);
        entry.Symbol = GPPS(section, "Symbol", "", file);
        entry.Def = GPPS(section, "Def", "", file);
        entry.Version = GPPS(section, "Version", "", file);
        entry.Target = GPPS(section, "Target", "", file);
        entry.TargetVrs = GPPS(section, "TargetVrs", "", file);
        catalog_.push_back(std::move(entry));
    }
}

bool Library::LoadProjectLibraries(const std::string &ProjectFile, std::string &Missing)
{
    // The catalogue is reloaded first, so the Find calls below see the file as it is now.
    LoadLibraryCatalog();
    projectLibraries_.clear();
    Missing.clear();
    if (ProjectFile.empty())
        return true;
    // The default "0" makes a project without a Number value have no libraries.
    const int64_t count = ListCount(GPPS("LIBRARY", "Number", "0", ProjectFile), ProjectFile);
    for (int64_t n = 1; n <= count; ++n) {
        std::string name = GPPS("LIBRARY", "LIB" + std::to_string(n), "", ProjectFile);
        const bool known = Find(name) != nullptr;
        if (!known)
            Missing += name + "\n";
        // Unknown names are kept but with InUse false, so the Used lists and CheckCompatibility
        // leave them out.
        projectLibraries_.push_back({std::move(name), known});
    }
    // True only when every listed name was found in the catalogue.
    return Missing.empty();
}

// The returned pointer points into catalog_ and becomes invalid after AddLibrary or RemoveLibrary
// changes the vector.
const LibraryEntry *Library::Find(std::string_view Name) const
{
    for (const LibraryEntry &entry : catalog_)
        if (SameName(entry.Name, Name))
            return &entry;
    return nullptr;
}

bool Library::IsInUse(std::string_view Name) const
{
    for (const ProjectLibrary &lib : projectLibraries_)
        if (lib.InUse && SameName(lib.Name, Name))
            return true;
    return false;
}

bool Library::GetLibrary(int Index, std::string &Name, std::string &Version, std::string &Target,
                         std::string &TargetVrs, bool &InUse) const
{
    // An out-of-range index returns false and leaves every output untouched.
    if (Index < 0 || Index >= static_cast<int>(catalog_.size()))
        return false;
    const LibraryEntry &entry = catalog_[Index];
    Name = entry.Name;
    Version = entry.Version;
    Target = entry.Target;
    TargetVrs = entry.TargetVrs;
    InUse = IsInUse(entry.Name);
    return true;
}

bool Library::UseLibrary(std::string_view Name)
{
    if (IsInUse(Name))
        return true;
    // Only catalogued names can be taken into use.
    if (!Find(Name))
        return false;
    // A new entry is appended even when an earlier entry of that name was dropped; the inactive
    // one stays in the list.
    projectLibraries_.push_back({std::string(Name), true});
    return true;
}

void Library::DropLibrary(std::string_view Name)
{
    // Only the first active match is cleared, and it stays in the list with InUse false.
    for (ProjectLibrary &lib : projectLibraries_) {
        if (lib.InUse && SameName(lib.Name, Name)) {
            lib.InUse = false;
            return;
        }
    }
}

std::string Library::UsedLibraryNames(std::string_view Separator) const
{
    std::string out;
    // The separator goes only between names: "A" and "B" with ", " give "A, B".
    bool first = true;
    for (const ProjectLibrary &lib : projectLibraries_) {
        if (!lib.InUse)
            continue;
        if (!first)
            out += Separator;
        out += lib.Name;
        first = false;
    }
    return out;
}

// The member pointer picks the file field; a used name the catalogue no longer has is skipped, and
// each path is the library folder joined with that file name.
std::string Library::JoinUsed(std::string_view Separator, std::string LibraryEntry::*File) const
{
    std::string out;
    bool first = true;
    for (const ProjectLibrary &lib : projectLibraries_) {
        const LibraryEntry *entry = lib.InUse ? Find(lib.Name) : nullptr;
        if (!entry)
            continue;
        if (!first)
            out += Separator;
        out += FolderFile(libraryFolder_, entry->*File);
        first = false;
    }
    return out;
}

std::string Library::UsedLibrarySources(std::string_view Separator) const
{
    return JoinUsed(Separator, &LibraryEntry::Source);
}

std::string Library::UsedLibraryDefFiles(std::string_view Separator) const
{
    return JoinUsed(Separator, &LibraryEntry::Def);
}

std::string Library::AddLibrary(std::string_view Name, std::string_view Version, std::string_view Target,
                                std::string_view TargetVrs, std::string_view BaseName)
{
    if (Name.empty())
        return "Need to specify a name for the library.";
    if (Find(Name))
        return "Library name is already used.";
    // The three file names all come from BaseName, but only the .src and .sym files must exist.
    const std::string base(BaseName);
    if (!FileExists(FolderFile(libraryFolder_, base + ".src")))
        return "Can't find the library source file.";
    if (!FileExists(FolderFile(libraryFolder_, base + ".sym")))
        return "Can't find the library symbol file.";
    catalog_.push_back({std::string(Name), base + ".src", base + ".sym", base + ".def", std::string(Version),
                        std::string(Target), std::string(TargetVrs)});
    // On a failed save, the new entry is taken back so that memory matches the file.
    std::string error = SaveLibraryCatalog();
    if (!error.empty())
        catalog_.pop_back();
    return error;
}

std::string Library::RemoveLibrary(std::string_view Name)
{
    // Every matching project entry is cleared, unlike DropLibrary.
    for (ProjectLibrary &lib : projectLibraries_)
        if (SameName(lib.Name, Name))
            lib.InUse = false;
    for (auto it = catalog_.begin(); it != catalog_.end(); ++it) {
        if (SameName(it->Name, Name)) {
            // The break is needed because erase invalidates the iterator; only the first match is
            // removed.
            catalog_.erase(it);
            break;
        }
    }
    // The catalogue is saved even when no entry had that name.
    return SaveLibraryCatalog();
}

std::string Library::SaveLibraryCatalog() const
{
    if (!WriteFileReplacing(CatalogPath(), LibraryCatalogText(catalog_)))
        return "Unable to write the library catalogue:  " + CatalogPath();
    return {};
}

std::string Library::CheckCompatibility(std::string_view Target, std::string_view Version) const
{
    // Walks catalogue order, not project order, and checks the target before the version; with the
    // device at "3.9" and TargetVrs "4.0", 3 < 4 gives the version warning.
    for (const LibraryEntry &entry : catalog_) {
        if (!IsInUse(entry.Name))
            continue;
        const std::string head = "Unsuppported Library:\nThe specified library: " + entry.Name + "\n";
        if (!SameName(entry.Target, Target))
            return head + "only supports the following device: " + entry.Target +
                   "\nand can not be used with this device: " + std::string(Target);
        if (WholePart(Version) < WholePart(entry.TargetVrs))
            return head + "requires the following device version: " + entry.TargetVrs +
                   "\nand can not be used with this device version: " + std::string(Version);
    }
    return {};
}

std::string LibraryCatalogText(const std::vector<LibraryEntry> &Catalog)
{
    // CR LF lines, Number equal to the entry count, and sections LIB1 onward, matching what
    // LoadLibraryCatalog reads back.
    std::string out = "[General]\r\nNumber=" + std::to_string(Catalog.size()) + "\r\n";
    int n = 0;
    for (const LibraryEntry &entry : Catalog) {
        out += "\r\n[LIB" + std::to_string(++n) + "]\r\n";
        out += "Name=" + entry.Name + "\r\n";
        out += "Source=" + entry.Source + "\r\n";
        out += "Symbol=" + entry.Symbol + "\r\n";
        out += "Def=" + entry.Def + "\r\n";
        out += "Version=" + entry.Version + "\r\n";
        out += "Target=" + entry.Target + "\r\n";
        out += "TargetVrs=" + entry.TargetVrs + "\r\n";
    }
    return out + "\r\n";
}
