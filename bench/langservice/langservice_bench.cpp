// langservice_bench [LINES]: generates a project of LINES lines (default
// 10 000) in files of 2 000 lines for a generated target with large limits,
// then times, warm (after a first check), what an editor asks while typing:
//   - a check with one file open and edited (a changed line each time, an
//     error in every other one), from the request to its diagnostics;
//   - completion lists on the last check: all names in scope inside a
//     process, a prefix, and the properties after "TONEA.".
// Prints the median, the 95th percentile and the worst of each, in ms.

#include "LanguageService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// One unit of 46 lines: a function, a sub and a process with nested blocks.
std::string Unit(int k)
{
    // Every name carries the suffix k (G1, F1, S1 and P1 for k = 1), so units never clash, and
    // each adds a global, a function, a sub and a process with nested IF, FOR, LOOP, SELECT and
    // WITH blocks.
    std::string n = std::to_string(k), out;
    out += "GLOBAL NUMERIC G" + n + "\n";
    out += "FUNCTION NUMERIC F" + n + "(NUMERIC A, STRING B)\n";
    out += "LOCAL NUMERIC T" + n + "\n";
    out += "  T" + n + " = A * 2 + LEN(B)\n";
    out += "  IF T" + n + " > 10 THEN\n    T" + n + " = T" + n + " - 1\n  ELSE\n    T" + n + " = T" + n +
           " + 1\n  END IF\n";
    out += "END FUNCTION WITH T" + n + "\n";
    out += "SUB S" + n + "(NUMERIC X)\n";
    out += "LOCAL NUMERIC I" + n + "\n";
    out += "  FOR I" + n + " = 1 TO X STEP 1\n    G" + n + " = G" + n + " + I" + n + "\n  NEXT I" + n + "\n";
    out += "END SUB\n";
    out += "PROCESS P" + n + "\n";
    out += "LOCAL NUMERIC C" + n + "\nLOCAL STRING M" + n + "\nCONST K" + n + " = 3\n";
    out += "  ; count up and name the count\n";
    out += "  LOOP K" + n + "\n    C" + n + " = C" + n + " + 1\n    SELECT C" + n + "\n";
    out += "    CASE 1\n      M" + n + " = \"ONE\"\n    CASE 2\n      M" + n + " = STR(C" + n + ") + \"X\"\n";
    out += "    CASE ELSE\n      M" + n + " = \"MANY\"\n    END SELECT\n  END LOOP\n";
    out += "  CALL S" + n + "(C" + n + ")\n";
    out += "  C" + n + " = F" + n + "(C" + n + ", M" + n + ")\n";
    out += "  LABEL L" + n + "\n";
    out += "  IF C" + n + " < 100 THEN\n    GOTO L" + n + "\n  END IF\n";
    out += "  WITH TONEA\n    .FREQ = C" + n + " * 10\n  END WITH\n";
    out += "  CALL WAIT(100)\n";
    out += "END PROCESS\n\n";
    return out;
}

// Generate and the file split count lines by this figure, not by counting the unit's text.
constexpr int kLinesPerUnit = 46;
constexpr int kLinesPerFile = 2000;

void Write(const fs::path &Path, const std::string &Text)
{
    std::ofstream(Path, std::ios::binary) << Text;
}

struct Generated {
    std::string project, targets, firstFile, firstText;
    long lines = 0;
};

Generated Generate(const fs::path &Dir, long Lines)
{
    Generated g;
    fs::create_directories(Dir / "targets");
    // A one-device target list named BENCH with very large VTP limits, and a HAL with four TONEA
    // and TONEB properties that the completion after "TONEA." can list.
    Write(Dir / "targets" / "targets.dat",
          "[TARGETS]\r\nNumber=1\r\n[Device1]\r\nName=BENCH\r\nVersion=1\r\nHAL=hal.dat\r\nVTP=vtp.dat\r\n");
    Write(Dir / "targets" / "vtp.dat",
          "[GENERAL]\r\nVersionNum=4\r\n[DATA]\r\nLabels=100000000\r\nSize=2000000000\r\n"
          "LocalVar=100000000\r\nGlobalVar=10000000\r\nString=64\r\nGlobalVarOffset=10000000\r\n");
    Write(Dir / "targets" / "hal.dat",
          "[GENERAL]\r\nNumHops=4\r\n[HOPDATA]\r\nheading\r\n1,TONEA,FREQ,FLOATING,READWRITE,NO,0,4000\r\n"
          "2,TONEA,LEVEL,FLOATING,READWRITE,NO,-60,0\r\n3,TONEA,ENABLE,FLOATING,READWRITE,NO,0,1\r\n"
          "4,TONEB,FREQ,FLOATING,READWRITE,NO,0,4000\r\n");
    std::vector<std::string> files;
    std::string text;
    long inFile = 0;
    // Units are added until the counted lines reach Lines, and a file is written when it reaches
    // 2000 counted lines or the total is reached. For 10 000 lines that is 44 units (2024 lines)
    // per file and 218 units in all, so four full files and a fifth of 42 units.
    for (int k = 1; g.lines < Lines; ++k) {
        text += Unit(k);
        g.lines += kLinesPerUnit;
        inFile += kLinesPerUnit;
        if (inFile >= kLinesPerFile || g.lines >= Lines) {
            files.push_back("part" + std::to_string(files.size() + 1) + ".src");
            Write(Dir / files.back(), text);
            // The first file's path and text are kept because the timed checks edit that file's
            // buffer.
            if (files.size() == 1) {
                g.firstFile = (Dir / files.back()).generic_string();
                g.firstText = text;
            }
            text.clear();
            inFile = 0;
        }
    }
    // Sources are listed as Source1 to SourceN in the order they were written, and StartProcess
    // names P1 from the first unit.
    std::string prj = "[GENERAL]\r\nName=bench\r\nPath=" + Dir.generic_string() +
                      "\r\n[OPTIONS]\r\nTarget=BENCH\r\nVersion=1\r\nDebug=YES\r\nStartProcess=P1\r\n"
                      "[SOURCE]\r\nNumber=" +
                      std::to_string(files.size()) + "\r\n";
    for (size_t i = 0; i < files.size(); ++i)
        prj += "Source" + std::to_string(i + 1) + "=" + files[i] + "\r\n";
    Write(Dir / "bench.prj", prj);
    g.project = (Dir / "bench.prj").generic_string();
    g.targets = (Dir / "targets").generic_string() + "/";
    return g;
}

double Ms(std::chrono::steady_clock::duration D)
{
    return std::chrono::duration<double, std::milli>(D).count();
}

void Report(const char *What, std::vector<double> Times, const std::string &Note)
{
    std::sort(Times.begin(), Times.end());
    auto at = [&](double q) {
        // The index is q × count, capped at the last entry: with 30 runs the median is entry 15
        // and p95 entry 28; with 200 runs they are entries 100 and 190.
        return Times[std::min(Times.size() - 1, static_cast<size_t>(q * Times.size()))];
    };
    std::printf("%-34s %6zu runs  median %8.2f ms  p95 %8.2f ms  max %8.2f ms  %s\n", What, Times.size(),
                at(0.5), at(0.95), Times.back(), Note.c_str());
}

// Wall times of Runs runs of Body; their CPU times (one core, whatever else runs) into Cpu.
std::vector<double> Time(int Runs, const std::function<void(int)> &Body, std::vector<double> *Cpu = nullptr)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        std::clock_t cpuStart = std::clock();
        Body(i);
        // CPU time is gathered only when a vector is passed; the run index goes to Body so that
        // each run can vary its input.
        if (Cpu)
            Cpu->push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        times.push_back(Ms(std::chrono::steady_clock::now() - start));
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    const long lines = argc > 1 ? std::atol(argv[1]) : 10000;
    // Removed first so that files from an earlier run with more lines cannot join the project.
    const fs::path root = fs::temp_directory_path() / "mv_langservice_bench";
    fs::remove_all(root);
    const Generated g = Generate(root, lines);
    langservice::LanguageService service(MV_BIN_DIR);
    langservice::CheckRequest request;
    request.projectFile = g.project;
    request.targetFolder = g.targets;

    auto cold = std::chrono::steady_clock::now();
    auto analysis = service.Check(request);
    std::printf("project: %ld lines in %zu files, %zu names, %d errors; first check %.1f ms\n", g.lines,
                analysis->Sources().size(), analysis->Symbols().size(), analysis->ErrorCount(),
                Ms(std::chrono::steady_clock::now() - cold));

    // The editor's buffer of the first file: line 4 changes each time, broken every other time.
    const size_t lineStart = g.firstText.find("  T1 = A * 2 + LEN(B)");
    std::string diagnostics;
    std::vector<double> cpu;
    auto checks = Time(
        30,
        [&](int i) {
            std::string text = g.firstText;
            // Replaces exactly the 21 characters of that line, so the rest of the buffer is
            // unchanged. Odd runs put in NOPE, the erroneous version, and even runs a new constant
            // i, so no two consecutive checks see the same text.
            text.replace(lineStart, 21,
                         i % 2 ? "  T1 = A * 3 + NOPE" : "  T1 = A * " + std::to_string(i) + " + 1");
            // Each run hands the service the edited buffer for the first file.
            request.openTexts = {{g.firstFile, std::move(text)}};
            // The result replaces analysis. The last of the 30 runs, i = 29, is odd, so the
            // completions below run on the check with the NOPE line.
            analysis = service.Check(request);
            diagnostics = std::to_string(analysis->Diagnostics().size());
        },
        &cpu);
    Report("check with an edited buffer", checks, "(diagnostics of the last: " + diagnostics + ")");
    Report("  the same, CPU time", cpu, "");

    // Each column equals the length of its line text (4, 6 and 10), so completion is asked at the
    // end of what has been typed.
    const int inProcess = 30; // inside PROCESS P1 of the first file
    size_t items = 0;
    auto completions = [&](const char *What, int Column, const std::string &Line) {
        std::vector<double> cpu;
        auto times = Time(
            200,
            [&](int) { items = analysis->CompleteAt(g.firstFile, inProcess, Column, Line).items.size(); },
            &cpu);
        Report(What, times, "(" + std::to_string(items) + " items)");
        Report("  the same, CPU time", cpu, "");
    };
    completions("completion, all names in scope", 4, "    ");
    completions("completion, prefix \"C1\"", 6, "    C1");
    completions("completion after \"TONEA.\"", 10, "    TONEA.");
    auto references = Time(200, [&](int) { items = analysis->ReferencesAt(g.firstFile, 1, 16).size(); });
    Report("references of a GLOBAL", references, "(" + std::to_string(items) + " places)");
    // Setting MV_BENCH_KEEP leaves the generated project in the temporary folder.
    if (!std::getenv("MV_BENCH_KEEP"))
        fs::remove_all(root);
    return 0;
}
