#include "INIdata.h"

#include "MiscStuff.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {


bool IsHeader(const std::string &line) { return !line.empty() && line[0] == '['; }

bool NamesSection(const std::string &line, const std::string &wantedHeader)
{
    return UpperText(TrimBlanks(line)) == wantedHeader;
}

// A key or value written as one line: line breaks become blanks.
std::string OneLine(std::string text)
{
    for (char &c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

// Splits file text into lines at LF, dropping a CR before it; a final line
// without a line end counts, an empty text after the last line end does not.
std::vector<std::string> SplitFileLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t len = end - start;
        if (len > 0 && text[start + len - 1] == '\r')
            --len;
        lines.emplace_back(text, start, len);
        start = end + 1;
    }
    return lines;
}

bool ReadWholeFile(const std::string &Path, std::string &Content)
{
    Content.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(Path, ec))
        return false;
    std::ifstream in(Path, std::ios::binary);
    if (!in)
        return false;
    // Read in blocks into Content's own storage, so callers reading many files reuse it.
    if (auto size = std::filesystem::file_size(Path, ec); !ec)
        Content.reserve(static_cast<size_t>(size));
    char block[1 << 16];
    while (in) {
        in.read(block, sizeof block);
        Content.append(block, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
        Content.clear();
        return false;
    }
    return true;
}

bool WriteFileReplacing(const std::string &Path, const std::string &Content)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Replace what a symbolic link points at, not the link itself.
    fs::path target = Path;
    if (fs::is_symlink(target, ec)) {
        target = fs::weakly_canonical(target, ec);
        if (ec)
            return false;
    }
    // A name of this writer's own: two processes replacing one file at once
    // each write a whole file, and the last rename wins.
    std::random_device entropy;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp~", static_cast<unsigned>(entropy()));
    fs::path temp = target;
    temp += suffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(Content.data(), static_cast<std::streamsize>(Content.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    if (fs::exists(target, ec))
        fs::permissions(temp, fs::status(target, ec).permissions(), ec);
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<std::string> FindSettingsValue(const std::string &Section, const std::string &Key,
                                             const std::string &Path)
{
    std::string text;
    if (!ReadWholeFile(Path, text))
        return std::nullopt;
    const std::string header = "[" + UpperText(Section) + "]";
    const std::string key = UpperText(Key);
    bool inSection = false;
    for (const std::string &line : SplitFileLines(text)) {
        if (line.empty())
            continue;
        if (IsHeader(line)) {
            if (NamesSection(line, header))
                inSection = true; // never cleared by a later header
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        if (inSection && UpperText(line.substr(0, eq)) == key)
            return line.substr(eq + 1);
    }
    return std::nullopt;
}

std::string GPPS(const std::string &Section, const std::string &Key, const std::string &Default,
                 const std::string &Path)
{
    std::optional<std::string> value = FindSettingsValue(Section, Key, Path);
    return value && !value->empty() ? *value : Default;
}

void WPPS(const std::string &Section, const std::string &Key, const std::string &Value,
          const std::string &Path)
{
    std::string text;
    if (!ReadWholeFile(Path, text))
        return;
    const std::string header = "[" + UpperText(Section) + "]";
    const std::string key = UpperText(Key);
    const std::string keyLine = OneLine(Key) + "=" + OneLine(Value) + "\r\n";
    bool inSection = false, keySeen = false, written = false;
    std::string out;
    for (const std::string &line : SplitFileLines(text)) {
        if (!line.empty() && !IsHeader(line)) {
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                return; // malformed: leave the file as it was
            if (inSection && UpperText(line.substr(0, eq)) == key)
                keySeen = true;
        } else if (IsHeader(line) && inSection) {
            out += keyLine; // the section ends without the key
            inSection = keySeen = false;
            written = true;
        } else if (IsHeader(line) && !written && NamesSection(line, header)) {
            // a repeated section after the write is left alone: one key line is replaced
            inSection = true;
        }
        if (inSection && keySeen) {
            out += keyLine;
            inSection = keySeen = false;
            written = true;
        } else {
            out += line + "\r\n";
        }
    }
    if (!written)
        out += header + "\r\n" + keyLine;
    WriteFileReplacing(Path, out);
}
