// Compiles arbitrary source text as the single source of a project, and
// tokenizes every line of it on its own.

#include "CompileProject.h"
#include "CompilerFailure.h"
#include "INIdata.h"
#include "SourceReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// On the first call, builds a scratch project in the temp directory: one target described by
// targets.dat with its VTP and HAL data files, and f.prj naming main.src as its single source.
// Later calls only return the path, and each input just overwrites main.src.
std::filesystem::path Dir()
{
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::temp_directory_path() / "mv_fuzz_compiler";
        std::filesystem::create_directories(d / "targets");
        WriteFileReplacing((d / "targets" / "targets.dat").string(),
                           "[TARGETS]\r\nNumber=1\r\n[Device1]\r\nName=F\r\nVersion=1\r\nHAL=h.dat\r\nVTP=v.dat\r\n");
        WriteFileReplacing((d / "targets" / "v.dat").string(),
                           "[GENERAL]\r\nVersionNum=4\r\n[DATA]\r\nLabels=50\r\nSize=200000\r\nLocalVar=200\r\n"
                           "GlobalVar=100\r\nString=64\r\n");
        WriteFileReplacing((d / "targets" / "h.dat").string(),
                           "[GENERAL]\r\nNumHops=3\r\n[HOPDATA]\r\nh\r\n1,TONEA,FREQ,FLOATING,,NO,0,1\r\n"
                           "2,A,B,STRING,READONLY,YES,0,1\r\n3,C,D,FLOATING,WRITEONLY,NO,0,1\r\n");
        WriteFileReplacing((d / "f.prj").string(),
                           "[GENERAL]\r\nName=f\r\nPath=" + d.string() +
                               "\r\n[OPTIONS]\r\nTarget=F\r\nVersion=1\r\nDebug=YES\r\nStartProcess=P\r\n"
                               "MaxErrorCount=50\r\n[SOURCE]\r\nNumber=1\r\nSource1=main.src\r\n");
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    SourceReader reader;
    size_t start = 0;
    // The <= bound also tokenizes the empty piece after a trailing newline, and a single empty
    // line when the input is empty.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // A CompileFailure from one line is swallowed, so every later line is still tokenized by
        // the same reader.
        try {
            reader.TokenizeLine(std::string_view(text).substr(start, end - start));
        } catch (const CompileFailure &) {
        }
        start = end + 1;
    }
    std::filesystem::path dir = Dir();
    WriteFileReplacing((dir / "main.src").string(), text);
    std::string summary;
    // The result and summary are ignored; the input only has to compile or fail without crashing.
    CompileProject((dir / "f.prj").string(), "CD", summary, (dir / "targets").string() + "/");
    return 0;
}
