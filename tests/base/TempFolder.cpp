/*
 * Gives each test a newly named folder under the system temporary folder, writes and reads files
 * there byte for byte, and removes the folder with its content on destruction.
 */
#include "TempFolder.h"

#include <fstream>
#include <random>
#include <sstream>

TempFolder::TempFolder()
{
    std::random_device rd;
    // Two random_device draws are joined into the folder name so that concurrent runs get
    // different folders.
    path_ = std::filesystem::temp_directory_path() / ("mvbase-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string &name, const std::string &content) const
{
    std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string TempFolder::Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}
