// panels_bench [--seconds N]: the MV-31 panel's polling against `mvsim --throttle`
// at 115200 and 9600 baud. For every tab, one poll cycle: its requests and answers,
// their time on the line (10 bits a character) and that time over the 200 ms tick.
// Then the busiest tab polled by the panel's own timer for N seconds (default 60):
// the most requests ever pending on the link.
#include "PanelSim.h"

#include "Mv31Tables.h"

#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace
{

struct Cycle {
    size_t requests = 0, chars = 0;
    double lineMs = 0, wallMs = 0;
};

Cycle OneCycle(PanelSim &Sim, int Tab, int Baud)
{
    Sim.SelectTab(Tab);
    Sim.Settle();
    PanelTrace trace;
    trace.Clear();
    QElapsedTimer clock;
    clock.start();
    Sim.panel->Panel().Tick();
    Sim.Settle(10000);
    Cycle c;
    c.wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    for (const Frame &f : trace.Of("TX")) {
        ++c.requests;
        c.chars += f.Text.size() + 1;
    }
    for (const Frame &f : trace.Of("RX"))
        c.chars += f.Text.size() + 1;
    c.lineMs = static_cast<double>(c.chars) * 10 * 1000 / Baud;
    return c;
}

int Run(int SpeedIndex, int Baud, int Seconds)
{
    PanelSim sim({QStringLiteral("--throttle")});
    if (!sim.result.empty()) {
        std::printf("no instrument: %s\n", sim.result.c_str());
        return 1;
    }
    sim.comm.SetCommSpeed(SpeedIndex);
    if (sim.comm.CommBaud() != std::to_string(Baud)) {
        std::printf("not at %d baud\n", Baud);
        return 1;
    }
    sim.OpenPanel();
    sim.Settle();
    std::printf("\n%d baud, mvsim --throttle\n", Baud);
    std::printf("%-14s %8s %6s %9s %9s %7s\n", "tab", "requests", "chars", "line ms", "wall ms", "ratio");
    int busiest = 0;
    double most = -1;
    for (int tab = 0; tab < static_cast<int>(mv31::Tables().Tabs.size()); ++tab) {
        const Cycle c = OneCycle(sim, tab, Baud);
        std::printf("%-14s %8zu %6zu %9.1f %9.1f %7.3f\n", mv31::Tables().Tabs[static_cast<size_t>(tab)].Caption,
                    c.requests, c.chars, c.lineMs, c.wallMs, c.lineMs / 200);
        if (c.lineMs > most) {
            most = c.lineMs;
            busiest = tab;
        }
    }

    sim.SelectTab(busiest);
    int maxPending = 0;
    long ticks = 0;
    QTimer sample;
    QObject::connect(sim.panel->timControl(), &QTimer::timeout, [&] {
        ++ticks;
        maxPending = std::max(maxPending, sim.comm.PendingCount());
    });
    sim.panel->timControl()->start();
    WaitUntil([] { return false; }, Seconds * 1000);
    sim.panel->timControl()->stop();
    sim.Settle(10000);
    std::printf("busiest tab \"%s\" polled %d s: %ld ticks, at most %d requests pending\n",
                mv31::Tables().Tabs[static_cast<size_t>(busiest)].Caption, Seconds, ticks, maxPending);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int seconds = 60;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PanelApp();
    return Run(4, 115200, seconds) || Run(0, 9600, seconds);
}
