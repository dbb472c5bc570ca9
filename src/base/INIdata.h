#pragma once
#include <optional>
#include <string>
#include <vector>

// Settings files: sections in square brackets, key lines "key=value", names
// matched without regard to case, first match in file order wins. Each call
// opens the file, scans it from the top and closes it; nothing is cached.

// The value of Key in Section of the file at Path, or Default when the file,
// the section or the key is missing, the value is empty, or a malformed line
// (neither header nor containing "=") comes before the key.
std::string GPPS(const std::string &Section, const std::string &Key, const std::string &Default,
                 const std::string &Path);

// The value of Key in Section as stored, empty values included; nothing when
// the file cannot be read, the key is missing or a malformed line comes first.
// GPPS is this with empty values turned into the default.
std::optional<std::string> FindSettingsValue(const std::string &Section, const std::string &Key,
                                             const std::string &Path);

// Sets Key to Value in Section of the existing file at Path. Never creates a
// file; a missing file or a malformed line leaves the file as it was. The new
// content replaces the old only once it is completely written. Line breaks in
// Key or Value become blanks, so a value can never add lines of its own.
void WPPS(const std::string &Section, const std::string &Key, const std::string &Value,
          const std::string &Path);

// Writes Content to Path through a temporary file beside it and a rename, so a
// failure never leaves a half-written file. Returns false when it could not.
bool WriteFileReplacing(const std::string &Path, const std::string &Content);

// Lines of file text split at LF, a CR before it dropped; a final line without
// a line end counts, an empty text after the last line end does not.
std::vector<std::string> SplitFileLines(const std::string &text);

// Reads a whole file as bytes into Content, reusing its storage; false, with
// Content empty, when it cannot be opened or read (a folder is not a file).
bool ReadWholeFile(const std::string &Path, std::string &Content);
