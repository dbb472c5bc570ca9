/*
 * Builds a library from one source file. MakeLibrary copies the source into a fresh temporary
 * folder with a generated project file and compiles it with CompileProject. On success it copies
 * the source, the symbol file the compile left there and a text description into the library
 * folder. LibraryDeclarations collects the top-level SUB, FUNCTION and CONST lines, each with the
 * comment lines directly above it, and LibraryDefinitionText turns them into that description.
 * Failures come back as lines in Lines with -1 or the error count, and the temporary folder is
 * removed whenever MakeLibrary returns.
 */
#include "LibraryMaker.h"

#include "CompileProject.h"
#include "CompilerListing.h"
#include "INIdata.h"
#include "MiscStuff.h"

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace
{

// The first word of a line, upper-cased, and the rest.
std::string FirstWord(std::string_view Line, std::string_view &Rest)
{
    // Leading blanks are not skipped, so callers pass trimmed text. "SUB Foo(x)" gives "SUB" with
    // Rest " Foo(x)", and '(' also ends the word.
    size_t end = 0;
    while (end < Line.size() && Line[end] != ' ' && Line[end] != '\t' && Line[end] != '(')
        ++end;
    Rest = Line.substr(end);
    return UpperText(Line.substr(0, end));
}

// Carriage returns are stripped with blanks and tabs, so lines with CRLF ends compare like plain
// ones.
std::string Trimmed(std::string_view Text)
{
    size_t a = 0, b = Text.size();
    while (a < b && (Text[a] == ' ' || Text[a] == '\t' || Text[a] == '\r'))
        ++a;
    while (b > a && (Text[b - 1] == ' ' || Text[b - 1] == '\t' || Text[b - 1] == '\r'))
        --b;
    return std::string(Text.substr(a, b - a));
}

// The identifier at the start of Text.
std::string LeadingName(std::string_view Text)
{
    const std::string t = Trimmed(Text);
    size_t end = 0;
    // '=' ends the name too, so "A=5" after CONST gives "A".
    while (end < t.size() && t[end] != ' ' && t[end] != '\t' && t[end] != '(' && t[end] != '=')
        ++end;
    return t.substr(0, end);
}

// The name a SUB, FUNCTION or CONST line declares; a FUNCTION may give its
// type first.
std::string DeclaredName(std::string_view Rest, bool MayHaveType)
{
    std::string_view afterType;
    const std::string word = FirstWord(Trimmed(Rest), afterType);
    // Keywords are upper-cased, so the type word matches in any case. "FUNCTION string Name$(x)"
    // skips the type and gives "Name$".
    if (MayHaveType && (word == "NUMERIC" || word == "STRING")) {
        const std::string trimmed = Trimmed(Rest);
        std::string_view r;
        FirstWord(trimmed, r);
        return LeadingName(r);
    }
    return LeadingName(Rest);
}

} // namespace

std::vector<LibraryDeclaration> LibraryDeclarations(std::string_view SourceText)
{
    std::vector<LibraryDeclaration> out;
    std::vector<std::string> comment;
    bool inBlock = false; // inside PROCESS, SUB or FUNCTION
    int lineNumber = 0;
    for (size_t pos = 0; pos < SourceText.size();) {
        size_t end = SourceText.find('\n', pos);
        if (end == std::string_view::npos)
            end = SourceText.size();
        const std::string line = Trimmed(SourceText.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        // A line starting with an apostrophe after trimming is a comment. Its text, without the
        // apostrophe, is kept for the next declaration.
        if (!line.empty() && line[0] == '\'') {
            comment.push_back(Trimmed(std::string_view(line).substr(1)));
            continue;
        }
        std::string_view rest;
        const std::string word = FirstWord(line, rest);
        if (word == "END") {
            std::string_view unused;
            const std::string what = FirstWord(Trimmed(rest), unused);
            // Only END SUB, END FUNCTION and END PROCESS close a block; a bare END leaves it open.
            if (what == "SUB" || what == "FUNCTION" || what == "PROCESS")
                inBlock = false;
        } else if (!inBlock && (word == "SUB" || word == "FUNCTION" || word == "CONST")) {
            LibraryDeclaration d{word, DeclaredName(rest, word == "FUNCTION"), line, lineNumber, comment};
            // A declaration line without a name is dropped.
            if (!d.Name.empty())
                out.push_back(std::move(d));
            inBlock = word != "CONST";
        } else if (word == "PROCESS") {
            inBlock = true;
        }
        // The comments are cleared after every non-comment line, blank lines included. So a
        // comment attaches only when it sits directly above a declaration.
        comment.clear();
    }
    return out;
}

// Writes CRLF line ends. The target part appears only when Target is not empty. Each declaration
// line is followed by its comment lines indented four blanks.
std::string LibraryDefinitionText(const std::string &BaseName, const std::string &Target,
                                  const std::string &TargetVersion,
                                  const std::vector<LibraryDeclaration> &Declarations)
{
    std::string text = UpperText(BaseName) + " library  (" + BaseName + ".src)";
    if (!Target.empty())
        text += "    " + Target + ", version " + TargetVersion + " and later";
    text += "\r\n\r\nWhat a program may use once the project names this library.\r\n";
    for (const LibraryDeclaration &d : Declarations) {
        text += "\r\n" + d.Declaration + "\r\n";
        for (const std::string &c : d.Comment)
            text += "    " + c + "\r\n";
    }
    return text;
}

namespace
{

// A scratch folder of its own, removed with this object.
struct ScratchFolder {
    fs::path Path;
    ScratchFolder()
    {
        std::random_device rd;
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so an existing folder
        // is never reused. After 100 failed tries Path stays empty, and the caller checks for
        // that.
        for (int i = 0; i < 100 && Path.empty(); ++i) {
            fs::path p = fs::temp_directory_path(ec) / ("mvatlib-" + std::to_string(rd()));
            if (fs::create_directory(p, ec))
                Path = p;
        }
    }
    // Removes the folder with everything in it; errors are kept in ec and ignored.
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!Path.empty())
            fs::remove_all(Path, ec);
    }
};

} // namespace

int MakeLibrary(const LibraryBuild &Build, std::vector<std::string> &Lines)
{
    Lines.clear();
    const std::string file = FileOnly(Build.Source);
    const std::string base = StripExtension(file);
    std::string source;
    // Fails when the base name is empty or the source can't be read.
    if (base.empty() || !ReadWholeFile(Build.Source, source)) {
        Lines.push_back("Can't read the library source file:  " + Build.Source);
        return -1;
    }
    // Lives until MakeLibrary returns, so every return below removes the folder and the compile's
    // files in it.
    ScratchFolder scratch;
    if (scratch.Path.empty()) {
        Lines.push_back("Can't make a folder for the compilation.");
        return -1;
    }
    const std::string folder = scratch.Path.string();
    const std::string project = folder + "/" + base + ".prj";
    // The project lists the single source by its base name in the scratch folder and fixes Debug=0
    // and SystemAccess=0 for the library build.
    const std::string settings = "[GENERAL]\r\nName=" + base + "\r\nPath=" + folder +
                                 "\r\n\r\n[SOURCE]\r\nNumber=1\r\nSource1=" + base +
                                 ".src\r\n\r\n[OPTIONS]\r\nTarget=" + Build.Target +
                                 "\r\nVersion=" + Build.TargetVersion +
                                 "\r\nDebug=0\r\nSystemAccess=0\r\nMaxErrorCount=20\r\n";
    // The source is copied into the scratch folder so that Source1 names a file beside the
    // project.
    if (!WriteFileReplacing(folder + "/" + base + ".src", source) || !WriteFileReplacing(project, settings)) {
        Lines.push_back("Can't write in the folder " + folder);
        return -1;
    }
    std::string summary;
    const int errors = CompileProject(project, "C", summary, Build.TargetFolder, nullptr, folder);
    // A positive result is taken as an error count, and the messages are read from the .err file
    // in the scratch folder. If that file can't be read, the count is still returned with no
    // lines.
    if (errors > 0) {
        std::string errText;
        ReadWholeFile(folder + "/" + base + ".err", errText);
        size_t pos = 0;
        while (pos < errText.size()) {
            size_t end = errText.find('\n', pos);
            if (end == std::string::npos)
                end = errText.size();
            std::string line = errText.substr(pos, end - pos);
            // CR is removed and blank lines are skipped; each remaining line goes through
            // StatusLine.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                Lines.push_back(StatusLine(line));
            pos = end + 1;
        }
        return errors;
    }
    std::string symbols;
    if (!ReadWholeFile(folder + "/" + base + ".sym", symbols)) {
        Lines.push_back("The compiler wrote no symbol file.");
        return -1;
    }
    const std::string definition =
        LibraryDefinitionText(base, Build.Target, Build.TargetVersion, LibraryDeclarations(source));
    const std::string into = Build.LibraryFolder;
    std::error_code ec;
    // Errors here are ignored; a folder that can't be made shows up as a failed write below.
    fs::create_directories(into, ec);
    const std::string srcPath = into + "/" + base + ".src";
    // equivalent reports false with ec set when either path is missing. When the source already is
    // the library folder's copy, it is not written onto itself.
    const bool sameSource = fs::equivalent(fs::path(Build.Source), fs::path(srcPath), ec);
    if ((!sameSource && !WriteFileReplacing(srcPath, source)) ||
        !WriteFileReplacing(into + "/" + base + ".sym", symbols) ||
        !WriteFileReplacing(into + "/" + base + ".def", definition)) {
        Lines.push_back("Can't write the library files in " + into);
        return -1;
    }
    Lines.push_back("Library " + base + ":  " + base + ".src, " + base + ".sym and " + base +
                    ".def written to " + into);
    return 0;
}
