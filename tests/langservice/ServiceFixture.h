/*
 * Builds throwaway projects in uniquely named temporary folders. Source writes each file with CR
 * LF and lists it, while Library and Option add entries. WriteProject renders the project file
 * from these lists every time it is called, and both Check and CompileErrors call it first. Check
 * asks one shared service, optionally with editor texts. CompileErrors runs the compiler with
 * option "C" and returns the lines of its error file. The folder is removed on destruction, and
 * copying is disabled so that only one object owns it.
 */
#pragma once
// A temporary project against the installed MV-31 target, checked by the
// language service and compiled by the compiler for comparison.

#include "CompileProject.h"
#include "INIdata.h"
#include "LanguageService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace langservice_test
{

inline std::string ProgramFolder()
{
    return MV_BIN_DIR;
}
inline std::string LibrarySource()
{
    return std::string(MV_BIN_DIR) + "/lib/tones.src";
}

// Text with LF line ends turned into CR LF, as the editor saves it.
inline std::string CrLf(const std::string &Text)
{
    std::string out;
    for (char c : Text) {
        // For example, "A\nB" becomes "A\r\nB". Every other character is copied unchanged.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

class ServiceProject
{
  public:
    ServiceProject()
    {
        // The random number keeps folder names apart across processes, and the counter keeps them
        // apart within one process. remove_all clears any leftover folder of the same name.
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("mvls_test_" + std::to_string(std::random_device{}()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ServiceProject() { std::filesystem::remove_all(dir_); }
    ServiceProject(const ServiceProject &) = delete;
    ServiceProject &operator=(const ServiceProject &) = delete;

    // generic_string uses forward slashes, the form the tests compare paths against.
    std::string Path(const std::string &Name) const { return (dir_ / Name).generic_string(); }
    const std::filesystem::path &Dir() const { return dir_; }

    void Source(const std::string &Name, const std::string &Text)
    {
        WriteFileReplacing(Path(Name), CrLf(Text));
        // The listing order becomes Source1, Source2 and so on. Adding the same name twice lists
        // it twice.
        sources_.push_back(Name);
    }
    void Library(const std::string &FullPath) { libraries_.push_back(FullPath); }
    // Option lines land in [OPTIONS], after Debug=NO.
    void Option(const std::string &Line) { options_ += Line + "\r\n"; }

    std::string WriteProject() const
    {
        std::string t = "[GENERAL]\r\nName=demo\r\nPath=" + dir_.generic_string() +
                        "\r\n[OPTIONS]\r\nTarget=MV-31\r\nVersion=4.00\r\nDebug=NO\r\n" + options_;
        // With main.src and other.src, this gives "Number=2", "Source1=main.src" and
        // "Source2=other.src".
        t += "[SOURCE]\r\nNumber=" + std::to_string(sources_.size()) + "\r\n";
        for (size_t i = 0; i < sources_.size(); ++i)
            t += "Source" + std::to_string(i + 1) + "=" + sources_[i] + "\r\n";
        t += "[LIBRARY]\r\nNumber=" + std::to_string(libraries_.size()) + "\r\n";
        for (size_t i = 0; i < libraries_.size(); ++i)
            t += "LibFile" + std::to_string(i + 1) + "=" + libraries_[i] + "\r\n";
        const std::string path = Path("demo.prj");
        WriteFileReplacing(path, t);
        return path;
    }

    std::shared_ptr<const langservice::Analysis> Check(std::map<std::string, std::string> Open = {}) const
    {
        langservice::CheckRequest request;
        request.projectFile = WriteProject();
        // Open maps a file path to the editor's text for it. It is taken by value and moved into
        // the request.
        request.openTexts = std::move(Open);
        return Service().Check(request);
    }

    // The lines of the error file of a normal compilation (option "C").
    std::vector<std::string> CompileErrors() const
    {
        std::string summary;
        // The outputs go to the project folder, so demo.err lies next to demo.prj.
        CompileProject(WriteProject(), "C", summary, ProgramFolder() + "/targets/", nullptr,
                       dir_.generic_string());
        std::string text;
        ReadWholeFile(Path("demo.err"), text);
        std::vector<std::string> lines;
        // Splits on CR LF. "a\r\nb" gives {"a","b"}, and "a\r\n" gives {"a"}, because start
        // reaches the end and no empty line is added.
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find("\r\n", start);
            lines.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 2;
        }
        // The outputs are deleted so that later folder snapshots and compiles do not see them.
        for (const char *ext : {".err", ".obc", ".sym", ".dbg"})
            std::filesystem::remove(Path(std::string("demo") + ext));
        return lines;
    }

    static const langservice::LanguageService &Service()
    {
        // One service is created on first use and shared by every test and thread in the process.
        static langservice::LanguageService service(ProgramFolder());
        return service;
    }

  private:
    std::filesystem::path dir_;
    std::string options_;
    std::vector<std::string> sources_, libraries_;
};

// The text of Line (from 1) of Text.
inline std::string LineOf(const std::string &Text, int Line)
{
    size_t start = 0;
    for (int n = 1; n < Line; ++n)
        start = Text.find('\n', start) + 1;
    size_t end = Text.find('\n', start);
    return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace langservice_test
