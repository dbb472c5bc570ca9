// compile_bench [LINES...]: generates projects of the given sizes (default 1000
// 10000 100000 1000000 lines) for a generated target with large limits,
// compiles each through the compiler's entry (CompileProject, as mvatc and the
// environment call it, option "C") with the Debug option on and prints source
// lines per second and the peak memory of the compilation.
//
// Code longer than 99999 characters cannot hold its forward jump addresses, so
// the driver ends such a compilation with 1030 when it resolves the jumps and
// writes no program file: sizes from 10000 lines on report one error and no
// code size, having done every phase up to the jumps, which is what a user's
// run does; 1000 lines compile completely.

#include "CompileProject.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One unit of about 45 lines: a function, a sub and a process with nested blocks.
void AppendUnit(std::string &out, int k)
{
    std::string n = std::to_string(k);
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
}

constexpr int kLinesPerUnit = 46;
constexpr int kLinesPerFile = 20000;

void WriteFile(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Writes the target and a project of about Lines lines; returns the project file.
std::string Generate(const fs::path &dir, long lines, long &written)
{
    fs::create_directories(dir / "targets");
    WriteFile(dir / "targets" / "targets.dat",
              "[TARGETS]\r\nNumber=1\r\n[Device1]\r\nName=BENCH\r\nVersion=1\r\nHAL=hal.dat\r\nVTP=vtp.dat\r\n");
    WriteFile(dir / "targets" / "vtp.dat",
              "[GENERAL]\r\nVersionNum=4\r\n[DATA]\r\nLabels=100000000\r\nSize=2000000000\r\n"
              "LocalVar=100000000\r\nGlobalVar=10000000\r\nString=64\r\nGlobalVarOffset=10000000\r\n");
    WriteFile(dir / "targets" / "hal.dat",
              "[GENERAL]\r\nNumHops=2\r\n[HOPDATA]\r\nheading\r\n1,TONEA,FREQ,FLOATING,READWRITE,NO,0,4000\r\n"
              "2,TONEA,LEVEL,FLOATING,READWRITE,NO,-60,0\r\n");
    std::vector<std::string> files;
    std::string text;
    written = 0;
    long inFile = 0;
    for (int k = 1; written < lines; ++k) {
        AppendUnit(text, k);
        written += kLinesPerUnit;
        inFile += kLinesPerUnit;
        if (inFile >= kLinesPerFile || written >= lines) {
            files.push_back("part" + std::to_string(files.size() + 1) + ".src");
            WriteFile(dir / files.back(), text);
            text.clear();
            inFile = 0;
        }
    }
    std::string prj = "[GENERAL]\r\nName=bench\r\nPath=" + dir.string() +
                      "\r\n[OPTIONS]\r\nTarget=BENCH\r\nVersion=1\r\nDebug=YES\r\nStartProcess=P1\r\n"
                      "MaxErrorCount=1000000000\r\n[SOURCE]\r\nNumber=" +
                      std::to_string(files.size()) + "\r\n";
    for (size_t i = 0; i < files.size(); ++i)
        prj += "Source" + std::to_string(i + 1) + "=" + files[i] + "\r\n";
    WriteFile(dir / "bench.prj", prj);
    return (dir / "bench.prj").string();
}

// One compilation through the entry; the error count.
long long CompileThroughEntry(const std::string &project, const std::string &targets, std::string &summary)
{
    summary.clear();
    return CompileProject(project, "C", summary, targets);
}

long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace

int main(int argc, char **argv)
{
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::stol(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000, 1000000};
    fs::path root = fs::temp_directory_path() / "mv_compile_bench";
    // CPU seconds and lines per CPU second measure one core even on a busy machine.
    std::printf("%10s %10s %10s %12s %12s %14s %10s %8s\n", "lines", "wall s", "cpu s", "lines/s", "lines/cpu-s",
                "code chars", "peak MiB", "errors");
    for (long size : sizes) {
        fs::remove_all(root);
        long lines = 0;
        std::string project = Generate(root, size, lines);
        std::string targets = (root / "targets").string() + "/", summary;
        ResetPeak();
        auto start = std::chrono::steady_clock::now();
        std::clock_t cpuStart = std::clock();
        long long errors = CompileThroughEntry(project, targets, summary);
        double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%10ld %10.3f %10.3f %12.0f %12.0f %14s %10.1f %8lld\n", lines, seconds, cpu, lines / seconds,
                    lines / cpu, summary.empty() ? "-" : summary.substr(0, summary.find('|')).c_str(), PeakKiB() / 1024.0, errors);
        std::fflush(stdout);
    }
    // MV_BENCH_KEEP leaves the last project and its outputs for comparing builds.
    if (!std::getenv("MV_BENCH_KEEP"))
        fs::remove_all(root);
    return 0;
}
