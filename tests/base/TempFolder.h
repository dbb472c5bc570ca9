#pragma once
#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    std::string PathOf(const std::string &name) const { return (path_ / name).string(); }
    // Writes bytes exactly as given and returns the file's path.
    std::string Write(const std::string &name, const std::string &content) const;
    static std::string Read(const std::string &path);

private:
    std::filesystem::path path_;
};
