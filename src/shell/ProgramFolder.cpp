/*
 * Gives the program folder, taken from Qt's application directory unless it has been overridden,
 * and joins relative paths onto a folder using "/" separators.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>

namespace {
std::string &FolderOverride()
{
    // One override is shared by all callers; empty means none, so overriding with empty text
    // brings back the executable's folder.
    static std::string folder;
    return folder;
}
} // namespace

std::string ProgramFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    return QCoreApplication::applicationDirPath().toStdString();
}

void OverrideProgramFolder(const std::string &Folder) { FolderOverride() = Folder; }

std::string FolderPath(std::string_view Folder, std::string_view Relative)
{
    std::string rel(Relative);
    for (char &c : rel)
        if (c == '\\')
            c = '/';
    // Leading separators are dropped so the join never doubles "/": FolderPath("C:\\App",
    // "\\targets\\t.dat") gives "C:/App/targets/t.dat".
    while (!rel.empty() && rel.front() == '/')
        rel.erase(0, 1);
    std::string result(Folder);
    for (char &c : result)
        if (c == '\\')
            c = '/';
    // An empty Folder also gets the "/", so FolderPath("", "x") gives "/x".
    if (result.empty() || result.back() != '/')
        result += '/';
    return result + rel;
}

std::string InProgramFolder(std::string_view Relative) { return FolderPath(ProgramFolder(), Relative); }
