/*
 * Builds the source editor's file list from two inputs: the project's source names, and the
 * "|"-joined names and definition files of the libraries it uses. There is one entry per source,
 * followed by one per library. A source entry gets a mark when its file does not exist yet. A
 * library entry resolves a relative definition name against the library folder.
 */
#include "SourceFileList.h"

#include "MiscStuff.h"
#include "ProjectRecord.h"

#include <filesystem>

namespace
{

// Splits on "|" and trims each part. Empty text gives no items, while "a||b" gives an empty middle
// item.
std::vector<std::string> BarList(const std::string &Text)
{
    std::vector<std::string> items;
    if (Text.empty())
        return items;
    size_t pos = 0;
    while (true) {
        const size_t bar = Text.find('|', pos);
        items.push_back(
            TrimBlanks(Text.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos)));
        if (bar == std::string::npos)
            break;
        pos = bar + 1;
    }
    return items;
}

// A leading slash or backslash counts as absolute, and so does a colon at index 1 as in "C:".
bool IsAbsolutePath(const std::string &Path)
{
    return (!Path.empty() && (Path[0] == '/' || Path[0] == '\\')) || (Path.size() > 1 && Path[1] == ':');
}

} // namespace

// With the error_code overload, file system failures give false instead of throwing; a folder also
// gives false.
bool FileExists(const std::string &Path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(Path), ec);
}

std::vector<SourceFileEntry> BuildSourceFileList(const std::vector<std::string> &Sources,
                                                 const std::string &ProjectFolder,
                                                 const std::string &LibraryNames,
                                                 const std::string &LibraryDefFiles,
                                                 const std::string &LibraryFolder)
{
    std::vector<SourceFileEntry> list;
    for (const std::string &name : Sources) {
        SourceFileEntry e;
        e.Path = FolderFile(ProjectFolder, name);
        e.Display = FileExists(e.Path) ? name : name + NewFileMark;
        list.push_back(std::move(e));
    }
    const auto names = BarList(LibraryNames);
    const auto defs = BarList(LibraryDefFiles);
    for (size_t i = 0; i < names.size(); ++i) {
        // Skipping an empty name leaves i unchanged, so later names still pair with the definition
        // file at the same position.
        if (names[i].empty())
            continue;
        SourceFileEntry e;
        e.Display = names[i] + "  [LIB]";
        // A library without a definition file gets FolderFile(LibraryFolder, ""), which is the
        // library folder with a separator appended.
        const std::string def = i < defs.size() ? defs[i] : std::string();
        e.Path = IsAbsolutePath(def) ? def : FolderFile(LibraryFolder, def);
        e.IsLibrary = true;
        list.push_back(std::move(e));
    }
    return list;
}
