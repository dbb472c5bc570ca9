// Measures simulated VTP instructions per second and how long a busy program
// can keep a query waiting when the instrument's loop runs the VTPs with a
// bounded budget between requests.
// Usage: vtp_bench [seconds per measure] [budget per loop turn]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "MiscStuff.h"
#include "SimProcess.h"
#include "VtpEngine.h"

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Typical compiled code: a FOR loop over arithmetic with a text step every pass.
const std::string kArithmetic = "TIN0GN1X1TGN1VN6AAIN1TVN6GN1AMIN3ADIN2TVN6GN2TGN2VN6ALIN1000000TVN6GN3BUF1";
// LOOP with a counted body, a sub call with a parameter and a return.
const std::string kCalls = "X1TIN100VN6SJIN0ASIN1CLIN0F2SASPGN1SJIN15JUIN00064SOSOSRX2SQBUF1"
                           "TVN11VN6AAIN1TVN6GN1SR";

void Load(mvsim::ProgramEngine &engine, const std::string &code)
{
    engine.Handle("PX0");
    engine.Handle("PC");
    for (size_t p = 0; p < code.size(); p += 100)
        engine.Handle("PL" + QuoteText(code.substr(p, 100)));
}

double InstructionsPerSecond(const std::string &code, int vtps, double seconds)
{
    auto engine = mvsim::MakeVtpEngine();
    Load(*engine, code);
    for (int v = 1; v <= vtps; ++v)
        engine->Handle("PS" + std::to_string(v) + "M");
    const int64_t kBudget = 1000000;
    int64_t turns = 0;
    auto start = Clock::now();
    while (Seconds(Clock::now() - start) < seconds) {
        engine->Run(static_cast<uint64_t>(turns), kBudget);
        ++turns;
    }
    double elapsed = Seconds(Clock::now() - start);
    std::string state = *engine->Handle("?VN103");
    if (state != "1")
        std::printf("  (program left the running state: %s %s)\n", state.c_str(),
                    engine->Handle("?VS105")->c_str());
    return static_cast<double>(turns) * kBudget / elapsed;
}

// The instrument's loop: run the VTPs with a budget, then answer what came in.
// A request that arrives just after a turn began waits for the whole turn.
void AnswerDelay(int64_t budget, double seconds)
{
    auto engine = mvsim::MakeVtpEngine();
    Load(*engine, kCalls);
    for (int v = 1; v <= 4; ++v)
        engine->Handle("PS" + std::to_string(v) + "M");
    double worst = 0, total = 0, worstCpu = 0;
    int64_t turns = 0, late = 0;
    auto start = Clock::now();
    while (Seconds(Clock::now() - start) < seconds) {
        auto turnStart = Clock::now();
        std::clock_t cpuStart = std::clock();
        engine->Run(static_cast<uint64_t>(Seconds(turnStart - start) * 1000), budget);
        engine->Handle("?VN103:?VN203:?VN303:?VN403");
        engine->Handle("?VN100:?VN101:?VN102:?VN104:?VN106:?VN107:?VS106:?VS107");
        double turn = Seconds(Clock::now() - turnStart);
        double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        worst = std::max(worst, turn);
        worstCpu = std::max(worstCpu, cpu);
        late += turn > 0.005 ? 1 : 0;
        total += turn;
        ++turns;
    }
    // Wall time includes being preempted by other processes; CPU time is what the turn costs.
    std::printf("budget %lld per turn: answer delay worst %.3f ms wall / %.3f ms CPU, mean %.3f ms;"
                " %lld of %lld turns over 5 ms wall\n",
                static_cast<long long>(budget), worst * 1000, worstCpu * 1000,
                total * 1000 / static_cast<double>(turns), static_cast<long long>(late),
                static_cast<long long>(turns));
}

// Round trips of a status query through mvsim's pty, idle and with four busy VTPs.
void PtyRoundTrips(int count)
{
    SimProcess sim;
    std::string error;
    if (!sim.Start({"--type", "1"}, error)) {
        std::printf("mvsim: %s\n", error.c_str());
        return;
    }
    HostPort port;
    if (!port.Open(sim.LinkPath(), 9600)) {
        std::printf("cannot open %s\n", sim.LinkPath().c_str());
        return;
    }
    auto measure = [&](const char *what) {
        std::vector<double> ms;
        for (int i = 0; i < count; ++i) {
            auto start = Clock::now();
            std::string answer = port.Ask("?VN103:?VN203:?VN303:?VN403");
            ms.push_back(Seconds(Clock::now() - start) * 1000);
            if (answer.find(':') == std::string::npos) {
                std::printf("bad answer %s\n", answer.c_str());
                return;
            }
        }
        std::sort(ms.begin(), ms.end());
        std::printf("mvsim pty, %s: round trip median %.3f ms, 99%% %.3f ms, worst %.3f ms (%d queries)\n",
                    what, ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), count);
    };
    measure("VTPs idle");
    port.Ask("PX0");
    port.Ask("PC");
    for (size_t p = 0; p < kCalls.size(); p += 100)
        port.Ask("PL" + QuoteText(kCalls.substr(p, 100)));
    for (int v = 1; v <= 4; ++v)
        port.Ask("PS" + std::to_string(v) + "M");
    measure("4 busy VTPs");
    port.Close();
    sim.Stop();
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    int64_t budget = argc > 2 ? std::atoll(argv[2]) : 20000;
    std::printf("arithmetic loop, 1 VTP:  %.1f million instructions/s\n",
                InstructionsPerSecond(kArithmetic, 1, seconds) / 1e6);
    std::printf("arithmetic loop, 4 VTPs: %.1f million instructions/s\n",
                InstructionsPerSecond(kArithmetic, 4, seconds) / 1e6);
    std::printf("loops and calls, 4 VTPs: %.1f million instructions/s\n",
                InstructionsPerSecond(kCalls, 4, seconds) / 1e6);
    AnswerDelay(budget, seconds);
    PtyRoundTrips(2000);
    return 0;
}
