/*
 * Gives each compiler test a throwaway project folder. Sources are written with CR LF line ends,
 * and a map of options plus lists of sources and libraries are rendered as a project file. Compile
 * runs CompileProject on that file and gathers the error lines, whether an object file was
 * written, and the object code into a Result. The folder name joins a random number with a
 * process-wide atomic counter, so projects made at the same time, even on different threads, get
 * separate folders; the destructor removes the folder. CompileSource is the one-file shortcut used
 * by most tests.
 */
#pragma once
// A temporary project folder with one or more sources, compiled against the
// fixture targets.

#include "CompileProject.h"
#include "INIdata.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace compiler_test {

// The trailing slash matters because the expected target-file errors append "missing.dat" straight
// onto this path.
inline std::string FixtureTargets() { return std::string(MV_TEST_DATA_DIR) + "/fixtures/targets/"; }

// Also used for outputs that may not exist after a failed compile (.err, .obc). The text starts
// empty, and the return value of ReadWholeFile is not examined.
inline std::string ReadText(const std::filesystem::path &path)
{
    std::string text;
    ReadWholeFile(path.string(), text);
    return text;
}

// Splits on CR LF only, so a lone LF stays inside a line. A final CR LF gives no empty last line:
// "a\r\nb\r\n" yields {"a","b"}, while "a\r\n\r\nb" yields {"a","","b"}. Empty text yields no
// lines.
inline std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // When there is no CR LF, end equals the size and start jumps past it, which ends the
        // loop.
        start = end + 2;
    }
    return lines;
}

// `errors` is CompileProject's return value and `summary` is the text it fills in. `errorLines`
// come from the .err file. `programWritten` reports whether a .obc exists after the compile.
struct Result {
    int errors = 0;
    std::string summary, code;
    std::vector<std::string> errorLines;
    bool programWritten = false;
};

class TempProject {
public:
    // The options set up here are the defaults every test starts from. Tests override them with
    // Option or drop them with RemoveOption.
    TempProject()
    {
        // Shared by every TempProject in the process. The post-increment gives each instance its
        // own number even when several are built at the same time.
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("mvatc_test_" + std::to_string(std::random_device{}()) + "_" + std::to_string(counter++));
        // Clears any leftover folder with the same name, so a test never sees files from an
        // earlier run.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // std::map keeps the keys sorted, so ProjectText writes the options in key order, not in
        // the order shown here.
        options_ = {{"Target", "MV-31"}, {"Version", "2"}, {"Debug", "NO"}, {"SystemAccess", "0"},
                    {"StartProcess", "(none)"}, {"MaxErrorCount", "20"}};
    }
    ~TempProject() { std::filesystem::remove_all(dir_); }
    TempProject(const TempProject &) = delete;
    TempProject &operator=(const TempProject &) = delete;

    const std::filesystem::path &Dir() const { return dir_; }
    // Every output is named "demo" plus an extension, matching the Name=demo that ProjectText
    // writes.
    std::filesystem::path File(const std::string &ext) const { return dir_ / ("demo" + ext); }
    void Option(const std::string &key, const std::string &value) { options_[key] = value; }
    void RemoveOption(const std::string &key) { options_.erase(key); }
    // Adds a source file (LF line ends are turned into CR LF).
    void Source(const std::string &name, const std::string &text, bool listed = true)
    {
        // Each LF gets a CR inserted before it. Text that already has CR LF would come out as CR
        // CR LF.
        std::string crlf;
        for (char c : text) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        WriteFileReplacing((dir_ / name).string(), crlf);
        // Writing the same name again replaces the file's content without listing it twice. With
        // `listed` false, the file exists on disk but the project does not name it.
        if (listed && std::find(sources_.begin(), sources_.end(), name) == sources_.end())
            sources_.push_back(name);
    }
    // Appends without writing any file or checking for duplicates, so a test can list a source
    // that does not exist.
    void ListSource(const std::string &name) { sources_.push_back(name); }
    void Library(const std::string &value) { libraries_.push_back(value); }
    // Renders an INI-style project file with [GENERAL], [OPTIONS], [SOURCE] and [LIBRARY]
    // sections. Each list's Number equals its size, with entries numbered from 1.
    std::string ProjectText() const
    {
        std::string t = "[GENERAL]\r\nName=demo\r\nPath=" + dir_.string() + "\r\n[OPTIONS]\r\n";
        for (const auto &[k, v] : options_)
            t += k + "=" + v + "\r\n";
        t += "[SOURCE]\r\nNumber=" + std::to_string(sources_.size()) + "\r\n";
        for (size_t i = 0; i < sources_.size(); ++i)
            t += "Source" + std::to_string(i + 1) + "=" + sources_[i] + "\r\n";
        t += "[LIBRARY]\r\nNumber=" + std::to_string(libraries_.size()) + "\r\n";
        for (size_t i = 0; i < libraries_.size(); ++i)
            t += "LibFile" + std::to_string(i + 1) + "=" + libraries_[i] + "\r\n";
        return t;
    }
    std::string WriteProject() const
    {
        std::string path = File(".prj").string();
        WriteFileReplacing(path, ProjectText());
        return path;
    }
    // Writes the project file anew on every call, so option and source changes between calls take
    // effect.
    Result Compile(const std::string &options = "CD", const std::string &targets = FixtureTargets()) const
    {
        Result r;
        // The .err and .obc files are read afterwards from the same folder, named "demo" after the
        // project.
        r.errors = CompileProject(WriteProject(), options, r.summary, targets);
        r.errorLines = Lines(ReadText(File(".err")));
        r.programWritten = std::filesystem::exists(File(".obc"));
        std::string obc = ReadText(File(".obc"));
        // Drops the object file's last two characters, the closing CR LF in the files these tests
        // write and compare. A file shorter than two characters is kept whole.
        r.code = obc.size() >= 2 ? obc.substr(0, obc.size() - 2) : obc;
        return r;
    }

private:
    std::filesystem::path dir_;
    std::map<std::string, std::string> options_;
    std::vector<std::string> sources_, libraries_;
};

// Compiles one source main.src.
inline Result CompileSource(const std::string &source, const std::string &options = "CD")
{
    // The project, and so its folder, is destroyed on return, after Compile has copied everything
    // into the Result.
    TempProject p;
    p.Source("main.src", source);
    return p.Compile(options);
}

} // namespace compiler_test
