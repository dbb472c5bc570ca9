// The debug build against the normal build: code size of the standard sample
// projects and of a busy program, and the busy program's running time on the
// simulated VTP with no breakpoint hit (the halt checks run, nothing halts).
// Usage: debug_build_bench [repeats]
#include "CompileProject.h"
#include "DebugBuild.h"
#include "MiscStuff.h"
#include "VtpEngine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Reads a whole file and strips trailing CR and LF, so the sizes and the text loaded into the
// engine carry no line end.
std::string ReadCode(const std::string &Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string code = s.str();
    while (!code.empty() && (code.back() == '\n' || code.back() == '\r'))
        code.pop_back();
    return code;
}

// Seconds until the program on VTP 1 has stopped.
double RunToEnd(const std::string &Code)
{
    // Loads the code into a fresh engine and times only the running, not the loading.
    auto engine = mvsim::MakeVtpEngine();
    engine->Handle("PC");
    // The code goes in pieces of at most 100 characters, each quoted; 250 characters make pieces
    // of 100, 100 and 50.
    for (size_t p = 0; p < Code.size(); p += 100)
        engine->Handle("PL" + QuoteText(Code.substr(p, 100)));
    engine->Handle("PS1M");
    auto start = std::chrono::steady_clock::now();
    // A step counter handed to Run, increased by one before each call.
    uint64_t now = 0;
    while (*engine->Handle("?VN103") == "1")
        engine->Run(++now, 100000);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The busy program: 3000 outer times 100 inner rounds give 300000 additions and comparisons, plus
// 3000 calls each of a sub and a function. TOTAL is pulled back by 1000000 whenever it passes
// 1000000. Lines end in CR LF.
const char *kBusy = "GLOBAL NUMERIC TOTAL\r\n"
                    "PROCESS MAIN\r\n"
                    "    LOCAL NUMERIC I\r\n"
                    "    LOCAL NUMERIC J\r\n"
                    "    FOR I = 1 TO 3000\r\n"
                    "        FOR J = 1 TO 100\r\n"
                    "            TOTAL = TOTAL + I * J\r\n"
                    "            IF TOTAL > 1000000 THEN\r\n"
                    "                TOTAL = TOTAL - 1000000\r\n"
                    "            END IF\r\n"
                    "        NEXT J\r\n"
                    "        CALL BUMP(I)\r\n"
                    "        TOTAL = TOTAL + HALF(J)\r\n"
                    "    NEXT I\r\n"
                    "END PROCESS\r\n"
                    "SUB BUMP(NUMERIC N)\r\n"
                    "    TOTAL = TOTAL + N\r\n"
                    "END SUB\r\n"
                    "FUNCTION NUMERIC HALF(NUMERIC X)\r\n"
                    "END FUNCTION WITH X / 2\r\n";

// Writes busy.src and a project for it naming this folder as Path, with target MV-31 3.20, Debug=0
// and MAIN as the start process; returns the project file.
std::string WriteBusyProject(const fs::path &Folder)
{
    fs::create_directories(Folder);
    std::ofstream(Folder / "busy.src", std::ios::binary) << kBusy;
    std::ofstream(Folder / "busy.prj", std::ios::binary)
        << "[GENERAL]\r\nName=busy\r\nPath=" << Folder.string()
        << "\r\n\r\n[SOURCE]\r\nNumber=1\r\nSource1=busy.src\r\n"
        << "\r\n[LIBRARY]\r\nNumber=0\r\n\r\n[OPTIONS]\r\nTarget=MV-31\r\nVersion=3.20\r\nDebug=0\r\n"
        << "StartProcess=MAIN\r\n";
    return (Folder / "busy.prj").string();
}

} // namespace

int main(int argc, char **argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string targets = std::string(MV_BIN_DIR) + "/targets/";
    SetProgramFolder(MV_BIN_DIR);
    // A clock-based name gives each run its own work folder.
    const fs::path work =
        fs::temp_directory_path() /
        ("debug_build_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::printf("%-12s %10s %10s %8s\n", "project", "normal", "debug", "ratio");
    // Compiles a project normally and as a debug build, then prints both code sizes and their
    // ratio, e.g. 1000 and 1250 characters give 1.25. Any compile error returns false before
    // printing.
    auto sizes = [&](const std::string &Name, const std::string &Prj, const std::string &Folder,
                     std::string &Normal, std::string &Debug) {
        std::string summary;
        if (CompileProject(Prj, "", summary, targets, nullptr, Folder) != 0)
            return false;
        Normal = ReadCode(ProjectOutputFile(Prj, ".obc", Folder));
        DebugBuildResult b = BuildForDebugging(Prj, {}, targets, Folder);
        if (b.Errors != 0)
            return false;
        Debug = ReadCode(b.ObcFile);
        std::printf("%-12s %10zu %10zu %8.2f\n", Name.c_str(), Normal.size(), Debug.size(),
                    static_cast<double>(Debug.size()) / static_cast<double>(Normal.size()));
        return true;
    };
    // Sample projects are compiled from copies in the work folder; one that fails is only
    // reported.
    for (const char *name : {"counter", "dialtone", "levelmeter", "rally"}) {
        const fs::path src = fs::path(MV_BIN_DIR) / "projects/standard" / name;
        const fs::path copy = work / name;
        fs::create_directories(copy);
        fs::copy(src, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string n, d;
        if (!sizes(name, (copy / (std::string(name) + ".prj")).string(), copy.string(), n, d))
            std::printf("%-12s (does not compile)\n", name);
    }
    std::string normal, debug;
    const fs::path busy = work / "busy";
    // The busy program has to compile, since its code is what gets timed.
    if (!sizes("busy", WriteBusyProject(busy), busy.string(), normal, debug))
        return 1;
    // Each build keeps its fastest run; the two builds run once per repeat, in turn.
    double best[2] = {1e9, 1e9};
    for (int r = 0; r < repeats; ++r) {
        best[0] = std::min(best[0], RunToEnd(normal));
        best[1] = std::min(best[1], RunToEnd(debug));
    }
    // The percentage is normal time over debug time: 40 ms against 50 ms gives 80 %.
    std::printf(
        "busy program, best of %d runs: normal %.1f ms, debug build %.1f ms: %.0f %% of the normal speed\n",
        repeats, best[0] * 1000, best[1] * 1000, 100.0 * best[0] / best[1]);
    // Reached only on success; after a failed busy build the work folder stays.
    fs::remove_all(work);
    return 0;
}
