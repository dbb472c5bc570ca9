// 20 enabled watch entries and the status window with its details, polled by
// the main window's timer against a throttled mvsim.
//   debugviews_bench [SECONDS] [SPEED_INDEX]   default 60 s at index 4 (115200 baud)
// Reports the link's largest pending queue, how often each entry was refreshed
// and the longest stall of the event loop.
#include "DebugViews.h"
#include "SimSession.h"
#include "frmVTPstatus.h"
#include "frmWatch.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int speed = argc > 2 ? std::atoi(argv[2]) : 4;
    TestApp();
    Watch() = WatchState{};
    for (int i = 0; i < WatchSlotCount; ++i) {
        // Numeric VTP variables of the four VTPs: 20 different queries.
        const std::string q = "?VN" + std::to_string(1 + i / 5) + "0" + std::to_string(i % 5);
        Watch().Slots[i] = WatchSlot{q, q, true};
    }
    SimSession s("sim:1:$STATE", {"--throttle"});
    s.Record.NomSpeed = speed;
    if (!s.Connect()) {
        std::fprintf(stderr, "not connected: %s\n", s.Record.ErrorText.c_str());
        return 1;
    }
    std::printf("line: %s baud, throttled\n", s.Comm.CommBaud().c_str());

    frmWatch *watch = ShowDataWatch(*s.Mdi, &s.Comm, &s.HAL);
    frmVTPstatus *status = ShowProcessorStatus(*s.Mdi, &s.Comm);
    status->DetailsClicked();
    // The time the windows' own work takes on a tick of the main timer.
    qint64 longestTick = 0;
    auto timed = [&longestTick](std::function<void()> inner) {
        return [inner, &longestTick] {
            QElapsedTimer t;
            t.start();
            inner();
            longestTick = std::max(longestTick, t.nsecsElapsed() / 1000);
        };
    };
    s.Mdi->WatchWindowTimer = timed(s.Mdi->WatchWindowTimer);
    s.Mdi->ProcessorStatusTimer = timed(s.Mdi->ProcessorStatusTimer);
    s.Mdi->StartTimer();

    // A 5 ms probe: the gap between its ticks beyond 5 ms is how long the loop stalled.
    int maxPending = 0;
    qint64 maxStall = 0, last = 0;
    std::vector<qint64> stalls;
    QElapsedTimer clock;
    clock.start();
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (last > 0) {
            maxStall = std::max(maxStall, now - last - 5);
            stalls.push_back(now - last - 5);
        }
        last = now;
        maxPending = std::max(maxPending, s.Comm.PendingCount());
    });
    probe.start();
    WaitFor([] { return false; }, seconds * 1000);
    probe.stop();
    const double elapsed = clock.elapsed() / 1000.0;

    // Refreshes per entry from the plotted samples (every answer is a number).
    double lowest = 1e9, highest = 0;
    qint64 widestGap = 0;
    for (int row = 0; row < watch->Entries().Count(); ++row) {
        const PlotSamples::Series *series = frmWatch::Samples().Find(watch->Entries().SlotAt(row));
        const size_t n = series ? series->Samples.size() : 0;
        const double rate = n / elapsed;
        lowest = std::min(lowest, rate);
        highest = std::max(highest, rate);
        if (series)
            for (size_t i = 1; i < series->Samples.size(); ++i)
                widestGap = std::max<qint64>(widestGap, series->Samples[i].Ms - series->Samples[i - 1].Ms);
    }
    std::printf("%.1f s, %d entries + status with details\n", elapsed, watch->Entries().Count());
    std::printf("refreshes per entry and second: lowest %.2f, highest %.2f; widest gap %lld ms\n", lowest,
                highest, static_cast<long long>(widestGap));
    std::printf("largest pending queue: %d requests\n", maxPending);
    std::sort(stalls.begin(), stalls.end());
    const auto at = [&stalls](double q) { return stalls.empty() ? 0LL : (long long)stalls[size_t(q * (stalls.size() - 1))]; };
    std::printf("longest event loop stall: %lld ms (99th percentile %lld ms, 99.9th %lld ms)\n",
                static_cast<long long>(maxStall), at(0.99), at(0.999));
    std::printf("longest tick of the watch or status window: %lld us\n", static_cast<long long>(longestTick));
    std::printf("status tab 1: %s\n", status->TabCaption(1).toLatin1().constData());
    return 0;
}
