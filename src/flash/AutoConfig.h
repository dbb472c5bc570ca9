#pragma once
#include <string>
#include <utility>
#include <vector>

class clsFFS;
class FlashOpsUi;
class AutoConfigProgress;

// Auto-config scripts (".acx"): one flash command per line, fields split at
// "|". DELETEFILE, READFILE, WRITEFILE, WRITEAPP and INITFLASH run through
// the flash client; other lines are skipped. The first failing line stops
// the script. The window that runs it supplies the progress display.
class AutoConfigScript
{
public:
    AutoConfigScript(clsFFS &FFS, FlashOpsUi &Ui, AutoConfigProgress &Progress);

    // Reads the directory, interprets the script when that succeeded and saves
    // the directory afterwards, so every deletion and new file of the script
    // reaches the flash directory in one write. False when the directory could
    // not be read, a line failed or the directory could not be saved. (Stopping
    // and restarting the instrument's programs is the caller's framing.)
    bool Run(const std::string &ScriptPath);

    // Interprets the lines of the script; false at the first failing line or
    // when the script cannot be read.
    bool Interpret(const std::string &ScriptPath);

    // Executes one line; empty when it succeeded (or was skipped), otherwise
    // its message.
    std::string ExecuteLine(const std::string &Line);

    // The message of the failing line, or empty.
    const std::string &Failure() const { return failure_; }
    // The failing line's number (from 1), 0 when no line failed.
    int FailureLine() const { return failureLine_; }
    // Lines with text whose command is not known, skipped: number and text.
    const std::vector<std::pair<int, std::string>> &SkippedLines() const { return skipped_; }

    // Whether the line's first field names one of the five commands.
    static bool IsScriptCommand(const std::string &Line);

    // Paths in scripts: relative to the script's folder unless they carry a
    // drive or begin with a separator; "\" and "/" both separate.
    static std::string ResolvePath(const std::string &ScriptFolder, const std::string &Path);

private:
    std::string DeleteFiles(const std::vector<std::string> &Fields);
    std::string ReadFileToDisk(const std::vector<std::string> &Fields);
    std::string WriteFile(const std::vector<std::string> &Fields);
    std::string WriteApp(const std::vector<std::string> &Fields);
    std::string InitFlash(const std::vector<std::string> &Fields);

    clsFFS &ffs_;
    FlashOpsUi &ui_;
    AutoConfigProgress &progress_;
    std::string folder_;
    std::string failure_;
    int failureLine_ = 0;
    std::vector<std::pair<int, std::string>> skipped_;
};
