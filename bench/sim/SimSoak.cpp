// Soak of mvsim: N mixed requests through its pseudo-terminal, a window of them
// in flight, every answer checked against what the instrument must say.
//   sim_soak [--requests N] [--window W] [--type T] [--throttle]
#include "SimProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>

namespace {

// One request line and the exact answer it must get back; an empty expected is only a placeholder
// that the caller fills in for reads.
struct Request {
    std::string text, expected;
};

// Upper-case hex digits, so each test byte is written as two characters, high nibble first.
const char *kHex = "0123456789ABCDEF";

// The i-th request of the mix and its answer. Uses block buffer offsets 0..1023
// and properties 27 (RING.FREQ 15..70) and 6 (SYSTEM.PARAMID) of the MV-31.
Request Make(long i)
{
    // The value for case 1 cycles through 15..70. For i=11 it writes 26, and case 2 at i=12
    // expects 15+(11%56)=26, which is the value just written.
    const int v = 15 + static_cast<int>(i % 56);
    std::string bytes;
    for (int k = 0; k < 8; ++k) {
        // Eight bytes that change with i, so that each FW writes different data. For example, i=0
        // gives 0, 7, 14 up to 49.
        const int b = static_cast<int>((i * 31 + k * 7) & 0xFF);
        bytes += kHex[b >> 4];
        bytes += kHex[b & 15];
    }
    // Offsets step by 8 and wrap every 128 requests, which keeps them within 0..1016 so an 8-byte
    // write fits inside 1024.
    const std::string offset = std::to_string((i * 8) % 1024);
    switch (i % 10) {
    case 0: return {"?T", "MVOK"};
    case 1: return {">HN27=" + std::to_string(v), "OK"};
    case 2: return {"?HN27", std::to_string(15 + static_cast<int>((i - 1) % 56))};
    case 3: return {"?HS2", "\"HAL [3.1]\""};
    case 4: return {"FW" + offset + "|\"" + bytes + "\"", "OK"};
    // Reads the 8 bytes at the offset that request i-1 wrote; since i%10==5, request i-1 is always
    // a case 4 FW.
    case 5: return {"FR" + std::to_string(((i - 1) * 8) % 1024) + "|8", ""}; // filled below
    case 6: return {"?VN103:?VN203:?VN303:?VN403", "0:0:0:0"};
    case 7: return {">HN6=3", "OK"};
    case 8: return {"?HS9", "\"SN000001\""};
    default: return {"?N", "\"MV-31 Sim [4.10]\""};
    }
}

// CPU time of this process only; the simulator's time is reported separately through the child.
double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char **argv)
{
    long total = 100000;
    int window = 16;
    std::string type = "1";
    bool throttle = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--requests" && i + 1 < argc)
            total = std::atol(argv[++i]);
        else if (a == "--window" && i + 1 < argc)
            window = std::atoi(argv[++i]);
        else if (a == "--throttle")
            throttle = true;
        else {
            std::fprintf(stderr, "usage: sim_soak [--requests N] [--window W] [--throttle]\n");
            return 2;
        }
    }
    SimProcess sim;
    std::string error;
    std::vector<std::string> args{"--type", type};
    if (throttle)
        args.push_back("--throttle");
    if (!sim.Start(args, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    HostPort port;
    // The FL7 exchange must answer OK before the soak starts, so a dead link fails here instead of
    // showing up as lost requests.
    if (!port.Open(sim.LinkPath(), 9600) || port.Ask("FL7") != "OK") {
        std::fprintf(stderr, "cannot talk to mvsim on %s\n", sim.LinkPath().c_str());
        return 1;
    }
    // FR answers: the bytes the FW before it wrote
    auto expected = [](long i) {
        Request r = Make(i);
        // FR expects the text after the '|' of the FW before it, quotes included.
        if (i % 10 == 5) {
            const std::string fw = Make(i - 1).text;
            r.expected = fw.substr(fw.find('|') + 1);
        }
        return r;
    };

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    std::deque<Request> inFlight;
    long sent = 0, done = 0, lost = 0, mismatched = 0;
    // Each pass takes exactly one answer, so after the first burst of W requests each pass sends
    // at most one more. Answers are matched in order against the front of the queue.
    while (done < total) {
        std::string burst;
        while (sent < total && static_cast<int>(inFlight.size()) < window) {
            inFlight.push_back(expected(sent++));
            burst += inFlight.back().text + "\r";
        }
        if (!burst.empty())
            port.Send(burst);
        std::string answer;
        // On a timeout, every request still in flight counts as lost and the soak ends; requests
        // that were never sent are not counted.
        if (!port.ReadPacket(answer, '\r', 5000)) {
            lost += static_cast<long>(inFlight.size());
            break;
        }
        // Every mismatch is counted, but only the first five are printed.
        if (answer != inFlight.front().expected && ++mismatched <= 5)
            std::fprintf(stderr, "mismatch: %s -> %s (expected %s)\n", inFlight.front().text.c_str(),
                         answer.c_str(), inFlight.front().expected.c_str());
        inFlight.pop_front();
        ++done;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double soakCpu = CpuSeconds() - cpuStart;
    port.Close();
    sim.Stop();
    std::printf("requests %ld  answered %ld  lost %ld  mismatched %ld\n", total, done, lost, mismatched);
    std::printf("seconds %.2f  requests/s %.0f  window %d%s\n", seconds, done / seconds, window,
                throttle ? "  (throttled at 9600 baud)" : "");
    std::printf("mvsim CPU %.2f s (%.0f%% of one core)  soak CPU %.2f s\n", sim.ChildCpuSeconds(),
                100 * sim.ChildCpuSeconds() / seconds, soakCpu);
    // Exit 0 only when every answered request matched and none was lost; a usage error exits with
    // 2.
    return lost == 0 && mismatched == 0 ? 0 : 1;
}
