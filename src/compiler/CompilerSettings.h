#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A settings file read once and answered with the compiler's reading rule: the
// lookup rules of GPPS (first match in file order, the section flag never
// cleared once set, a malformed line before the key fails the lookup), except
// that a key present with an empty value yields the empty text.
class CompilerSettings {
public:
    // Loads the file; a missing file answers every lookup with its default.
    explicit CompilerSettings(const std::string &Path);
    bool Exists() const { return exists_; }
    std::string Get(const std::string &Section, const std::string &Key,
                    const std::string &Default) const;
    // The highest n of the section headers Prefix + n in the file (0: none), so
    // that a numbered list can stop where every further entry reads as defaults.
    int64_t HighestNumberedSection(const std::string &Prefix) const;
    // The raw lines of the file, line ends removed (CR LF or LF).
    const std::vector<std::string> &Lines() const { return lines_; }

private:
    bool exists_ = false;
    std::vector<std::string> lines_;
    size_t firstMalformed_ = SIZE_MAX;
    std::unordered_map<std::string, size_t> firstHeader_;             // "[SECTION]" -> line
    std::unordered_map<std::string, std::vector<size_t>> keyLines_;   // KEY -> lines in order
};

// Splits Text into lines, accepting CR LF and LF line ends.
std::vector<std::string> SplitLines(const std::string &Text);
