#include "INIdata.h"

#include "MiscStuff.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Splits file text into lines at LF, dropping a CR before it; a final line
// without a line end counts, an empty text after the last line end does not.
std::vector<std::string> SplitLines(const std::string &text)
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

bool IsHeader(const std::string &line) { return !line.empty() && line[0] == '['; }

bool NamesSection(const std::string &line, const std::string &wantedHeader)
{
    return UpperText(TrimBlanks(line)) == wantedHeader;
}

} // namespace

bool ReadWholeFile(const std::string &Path, std::string &Content)
{
    std::ifstream in(Path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad())
        return false;
    Content = buf.str();
    return true;
}

bool WriteFileReplacing(const std::string &Path, const std::string &Content)
{
    std::string temp = Path + ".tmp~";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(Content.data(), static_cast<std::streamsize>(Content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, Path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string GPPS(const std::string &Section, const std::string &Key, const std::string &Default,
                 const std::string &Path)
{
    std::string text;
    if (!ReadWholeFile(Path, text))
        return Default;
    const std::string header = "[" + UpperText(Section) + "]";
    const std::string key = UpperText(Key);
    bool inSection = false;
    for (const std::string &line : SplitLines(text)) {
        if (line.empty())
            continue;
        if (IsHeader(line)) {
            if (NamesSection(line, header))
                inSection = true; // never cleared by a later header
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return Default;
        if (inSection && UpperText(line.substr(0, eq)) == key) {
            std::string value = line.substr(eq + 1);
            return value.empty() ? Default : value;
        }
    }
    return Default;
}

void WPPS(const std::string &Section, const std::string &Key, const std::string &Value,
          const std::string &Path)
{
    std::string text;
    if (!ReadWholeFile(Path, text))
        return;
    const std::string header = "[" + UpperText(Section) + "]";
    const std::string key = UpperText(Key);
    const std::string keyLine = Key + "=" + Value + "\r\n";
    bool inSection = false, keySeen = false, written = false;
    std::string out;
    for (const std::string &line : SplitLines(text)) {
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
