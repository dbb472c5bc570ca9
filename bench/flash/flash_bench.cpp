// Writes a 32 KB file into the simulated instrument's flash at 115 200 baud
// with the line throttled, reads it back, and compares each with the time the
// characters of the exchange take on the line (10 bits per character).
#include "FlashSim.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {
constexpr double Baud = 115200.0;
constexpr int FileBytes = 32 * 1024;

struct Phase {
    const char *name;
    double ms;
    clsFFS::CommandCounts counts;
};

void Print(const Phase &p)
{
    const double lineMs = double(p.counts.TxChars + p.counts.RxChars) * 10.0 * 1000.0 / Baud;
    std::printf("%-6s %8.0f ms  line %8.0f ms  ratio %.3f  (sent %lld, answered %lld chars; "
                "FL %lld FR %lld FW %lld FERASE %lld FS %lld)\n",
                p.name, p.ms, lineMs, p.ms / lineMs, (long long)p.counts.TxChars, (long long)p.counts.RxChars,
                (long long)p.counts.Load, (long long)p.counts.Read, (long long)p.counts.Write,
                (long long)p.counts.Erase, (long long)p.counts.Store);
}
} // namespace

int main()
{
    FlashSim sim({QStringLiteral("--throttle")});
    if (!sim.initResult.empty()) {
        std::fprintf(stderr, "cannot attach: %s\n", sim.initResult.c_str());
        return 1;
    }
    if (!sim.ffs.NewDirectory()) {
        std::fprintf(stderr, "%s\n", sim.ffs.ErrorStr().c_str());
        return 1;
    }
    // One Binary item: 4 + 12 + data = 32 KB of image.
    std::string hex;
    for (int i = 0; i < FileBytes - 16; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[(i >> 4) & 15];
        hex += digits[i & 15];
    }
    sim.ffs.NewFile();
    sim.ffs.AddItem(10, ItemBinary, hex);

    QElapsedTimer clock;
    sim.ffs.ResetCounts();
    clock.start();
    if (!sim.ffs.SaveFile(0x3000A)) {
        std::fprintf(stderr, "write: %s\n", sim.ffs.ErrorStr().c_str());
        return 1;
    }
    const Phase write{"write", double(clock.nsecsElapsed()) / 1e6, sim.ffs.Counts()};

    sim.ffs.ResetCounts();
    clock.restart();
    int32_t items = 0;
    if (!sim.ffs.ReadFile(0x3000A, items) || sim.ffs.Items().at(0).ItemData != hex) {
        std::fprintf(stderr, "read: %s\n", sim.ffs.ErrorStr().c_str());
        return 1;
    }
    const Phase read{"read", double(clock.nsecsElapsed()) / 1e6, sim.ffs.Counts()};
    std::printf("32 KB file at 115200 baud, throttled line\n");
    Print(write);
    Print(read);
    return 0;
}
