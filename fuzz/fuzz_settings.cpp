// Settings files of any content: GPPS never fails, and WPPS either leaves the
// file as it was or writes the key so that GPPS reads it back.
#include "INIdata.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// A random name chosen once per process, so separate fuzzing processes sharing the temp directory
// are unlikely to use the same file.
const std::string &ScratchFile()
{
    static const std::string path = [] {
        std::random_device rd;
        return (std::filesystem::temp_directory_path() / ("fuzz_settings_" + std::to_string(rd()) + ".ini"))
            .string();
    }();
    return path;
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadBytes(const std::string &path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const sections[] = {"A", "general", "B", "Device1", "[", ""};
    static const char *const keys[] = {"k", "Key", "NumHops", " k", "", "\xE9t\xE9"};
    static const char *const values[] = {"v", " spaced ", "a\r\nb", "=", "[A]"};
    // The first three bytes pick the section, key and value; the remaining bytes become the file's
    // content.
    if (size < 3)
        return 0;
    const char *section = sections[data[0] % std::size(sections)];
    const char *key = keys[data[1] % std::size(keys)];
    const char *value = values[data[2] % std::size(values)];
    const std::string content(reinterpret_cast<const char *>(data + 3), size - 3);
    const std::string &path = ScratchFile();
    WriteBytes(path, content);

    // Both results are ignored; this only checks that any content can be read.
    GPPS(section, key, "dflt", path);
    FindSettingsValue(section, key, path);

    WPPS(section, key, value, path);
    const std::string after = ReadBytes(path);
    // Unchanged bytes mean WPPS did not write, which is allowed. Otherwise GPPS must read back the
    // value with CR and LF turned into spaces, so "a\r\nb" reads as "a  b".
    if (after != content) {
        std::string expected = value;
        for (char &c : expected)
            if (c == '\r' || c == '\n')
                c = ' ';
        if (GPPS(section, key, "dflt", path) != expected)
            std::abort();
    }
    // Removed after each input, so every run starts from its own content.
    std::filesystem::remove(path);
    return 0;
}
