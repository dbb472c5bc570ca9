/*
 * File helpers for a test's scratch folder. Write creates any missing subfolders first, so names
 * such as "targets/x.dat" work.
 */
#include "TempFolder.h"

#include "INIdata.h"

#include <filesystem>
#include <fstream>

std::string TempFolder::Write(const std::string &Name, const std::string &Text) const
{
    const std::string path = File(Name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode writes "\r\n" exactly as given, which the parser tests rely on.
    std::ofstream(path, std::ios::binary) << Text;
    return path;
}

std::string TempFolder::Read(const std::string &Name) const
{
    std::string text;
    ReadWholeFile(File(Name), text);
    return text;
}
