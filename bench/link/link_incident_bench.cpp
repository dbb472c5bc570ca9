// A bad line and a pulled cable, as the run views see them.
//   link_incident_bench [SECONDS] [SPEED_INDEX] [FAULTS]
// A simulated MV-31 with faults (default lose=0.02,garble=0.02,drop=0.02) on a
// throttled line is polled for SECONDS (default 60) as the data watch (12
// properties, one request each in flight), processor status and link window
// poll it; then its cable is pulled for 5 s and put back. Reported: the
// readings shown as values that were not the instrument's, the implausible
// ones refused, the line's timeouts, the time from the pull to "NOT
// connected", the CPU used while disconnected, and the time from the return
// to connected again.
#include "DeviceConnection.h"
#include "InitDeviceConnection.h"
#include "LinkTestSupport.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace
{

struct Entry {
    std::string Name;
    std::string Mark; // the value written, what every reading must show
    bool Waiting = false;
};

struct Tally : InputSocketTarget {
    std::vector<Entry> *Entries = nullptr;
    long Values = 0, Wrong = 0, Implausible = 0, Failed = 0, Other = 0;
    bool StatusWaiting = false, LinkWaiting = false;
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override
    {
        if (IDnum >= 1000) { // status and link window polls
            (IDnum == 1000 ? StatusWaiting : LinkWaiting) = false;
            ++Other;
            return;
        }
        Entry &e = (*Entries)[static_cast<size_t>(IDnum)];
        e.Waiting = false;
        if (ErrorStr.rfind("Implausible", 0) == 0)
            ++Implausible;
        else if (!ErrorStr.empty())
            ++Failed;
        else if (++Values, ResponseStr != e.Mark)
            ++Wrong;
    }
};

double CpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char **argv)
{
    EnsureApp();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int speed = argc > 2 ? std::atoi(argv[2]) : 4;
    const QString faults = argc > 3 ? QString::fromLatin1(argv[3]) : QStringLiteral("lose=0.02,garble=0.02,drop=0.02");

    SimFolder folder({QStringLiteral("sim:1:$STATE")});
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    clsMain main(comm, hal, record);
    comm.SetProgramFolder(folder.Path());
    comm.SetSimArguments({QStringLiteral("--throttle"), QStringLiteral("--fault"), faults});
    record.Port = 1;
    record.NomSpeed = speed;
    record.CommFile = folder.CommFile("mv31v4_comm.dat");
    record.HalFile = folder.CommFile("mv31v4_hal.dat");
    UiRecorder ui;
    main.SetUi(&ui);
    auto connect = [&] {
        main.Init_DeviceCommunications();
        main.Init_GetDeviceInfo(0);
    };
    connect();
    if (!comm.ConnectStatus()) {
        std::fprintf(stderr, "not connected: %s\n", record.ErrorText.c_str());
        return 1;
    }

    // Twelve settings with a small range, each at its maximum: the simulator's
    // garble raises one character by one, which takes such a reading out of range.
    std::vector<Entry> entries;
    Tally tally;
    tally.Entries = &entries;
    for (int i = 1; i <= hal.NumHops() && entries.size() < 12; ++i) {
        int type = 0, access = 0;
        bool system = false;
        float lo = 0, hi = 0;
        const std::string name = hal.GetHOPname(i);
        if (!hal.GetHOPinfo(name, type, system, access, lo, hi) || type != 0 || access != 0 || system || hi < 1 ||
            hi > 9 || hi != static_cast<int>(hi) || lo > 0 || name.find(".FSK") != std::string::npos ||
            name.rfind("TIMER.", 0) == 0)
            continue;
        const int value = static_cast<int>(hi);
        entries.push_back({name, std::to_string(value)});
        hal.HOPset(name, value, &tally, 2000);
    }
    WaitUntil([&] { return comm.PendingCount() == 0; }, 20000);
    tally.Other = 0;

    int lost = 0, back = 0;
    comm.SetLinkHooks([&] { ++lost; },
                      [&] {
                          connect();
                          ++back;
                      });
    auto tick = [&] {
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].Waiting) {
                entries[i].Waiting = true;
                hal.HOPget(entries[i].Name, &tally, static_cast<int32_t>(i));
            }
        if (!tally.StatusWaiting) {
            tally.StatusWaiting = true;
            comm.SendPacket("?VN1:?VN2:?VN3:?VN4", true, &tally, 1000);
        }
        if (!tally.LinkWaiting) {
            tally.LinkWaiting = true;
            comm.SendPacket("?HS1", true, &tally, 1001);
        }
    };
    // Ticks every 200 ms, as the main window's timer, until Done or Ms.
    auto run = [&](int Ms, const std::function<bool()> &Done) {
        QElapsedTimer clock;
        clock.start();
        qint64 next = 0;
        return WaitUntil(
            [&] {
                if (clock.elapsed() >= next) {
                    tick();
                    next += 200;
                }
                return Done && Done();
            },
            Ms);
    };

    std::printf("%d s at %s baud, faults %s\n", seconds, comm.CommBaud().c_str(), faults.toLatin1().constData());
    run(seconds * 1000, {});
    const frmComm::Health health = comm.LineHealth();
    std::printf("readings shown: %ld, of them not the instrument's value: %ld\n", tally.Values, tally.Wrong);
    std::printf("implausible readings refused: %ld, failed (timeouts): %ld, link timeouts in the last minute: %d\n",
                tally.Implausible, tally.Failed, health.Timeouts);
    std::printf("error boxes: %zu\n", ui.Boxes.size());

    // The cable.
    QElapsedTimer pulled;
    if (!comm.SimCable(false)) {
        std::fprintf(stderr, "the simulator did not unplug\n");
        return 1;
    }
    pulled.start();
    run(10000, [&] { return lost > 0 && !comm.ConnectStatus(); });
    std::printf("unplugged -> NOT connected: %lld ms\n", static_cast<long long>(pulled.elapsed()));
    const double cpu0 = CpuSeconds();
    QElapsedTimer idle;
    idle.start();
    run(5000, {});
    std::printf("CPU while disconnected: %.1f %% of one core over %.1f s\n",
                100.0 * (CpuSeconds() - cpu0) / (idle.elapsed() / 1000.0), idle.elapsed() / 1000.0);
    QElapsedTimer plugged;
    comm.SimCable(true);
    plugged.start();
    const bool again = run(20000, [&] { return back > 0 && comm.ConnectStatus(); });
    std::printf("plugged in -> connected: %s %lld ms (%s baud)\n", again ? "" : "NOT within",
                static_cast<long long>(plugged.elapsed()), comm.CommBaud().c_str());
    comm.ClosePort();
    return again ? 0 : 1;
}
