/*
 * Builds a throwaway project around one source text, runs the compiler library on it and hands
 * back either the object code or the error report. CompileSource writes main.src and a t.prj
 * project into a new temporary folder, then calls CompileProject with the target data directory.
 * It reads t.obc or t.err back from that same folder and removes the folder afterwards.
 */
#include "CompiledPrograms.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CompileProject.h"
#include "INIdata.h"

namespace vtptest
{

namespace fs = std::filesystem;

bool CompileSource(const std::string &source, std::string &code, bool debug)
{
    // The counter is joined to the clock reading so two calls within one clock tick still get
    // different folders.
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("simvtp_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                    "_" + std::to_string(++counter));
    fs::create_directories(dir);
    std::ofstream(dir / "main.src", std::ios::binary) << source;
    std::string prj = "[GENERAL]\r\nName=t\r\nPath=" + dir.string() +
                      "\r\nTitle=Test\r\nProgramNumber= 500\r\n\r\n"
                      "[SOURCE]\r\nNumber= 1\r\nSource1=main.src\r\n\r\n"
                      "[SYMBOL]\r\nNumber= 0\r\n\r\n[LIBRARY]\r\nNumber= 0\r\n\r\n"
                      "[OPTIONS]\r\nTarget=MV-31\r\nVersion=4.00\r\nDebug=" +
                      std::string(debug ? "-1" : "0") +
                      "\r\nStartVTP=1\r\nStartProcess=Start\r\nSystemAccess=-1\r\n"
                      "StopOnFirst=0\r\nMaxErrorCount=20\r\n";
    std::ofstream(dir / "t.prj", std::ios::binary) << prj;
    std::string summary;
    int errors =
        CompileProject((dir / "t.prj").string(), "C", summary, std::string(MV_SOURCE_DIR) + "/data/targets/");
    std::string text;
    if (errors == 0 && ReadWholeFile((dir / "t.obc").string(), text)) {
        // Trailing CR and LF are stripped so the code can be loaded in pieces and compared as one
        // line.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        code = text;
    } else {
        ReadWholeFile((dir / "t.err").string(), text);
        code = "errors: " + std::to_string(errors) + "\n" + text;
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    // Zero errors with an empty or unreadable t.obc still gives false, because Code then starts
    // with the "errors:" report.
    return errors == 0 && !code.empty() && code.rfind("errors:", 0) != 0;
}

} // namespace vtptest
