// The cable pulled and put back, again and again.
//   link_replug_bench [CYCLES] [SPEED_INDEX]
// A simulated MV-31 is connected as the environment connects (identity read,
// line at SPEED_INDEX, default 4) and polled every 200 ms as the link window
// polls it. Each cycle pulls its cable, times the way to "NOT connected",
// puts the cable back and times the way to connected again (the instrument
// found and the whole connection made anew). Reported: every cycle, then the
// least, median and largest of each time.
#include "DeviceConnection.h"
#include "LinkTestSupport.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

struct Poll : InputSocketTarget {
    bool Waiting = false;
    void InputSocket(const std::string &, int32_t, const std::string &) override { Waiting = false; }
};

void Summary(const char *What, std::vector<qint64> Ms)
{
    std::sort(Ms.begin(), Ms.end());
    std::printf("%s: least %lld ms, median %lld ms, largest %lld ms\n", What,
                static_cast<long long>(Ms.front()), static_cast<long long>(Ms[Ms.size() / 2]),
                static_cast<long long>(Ms.back()));
}

} // namespace

int main(int argc, char **argv)
{
    EnsureApp();
    const int cycles = std::max(1, argc > 1 ? std::atoi(argv[1]) : 10);
    const int speed = argc > 2 ? std::atoi(argv[2]) : 4;

    SimFolder folder({QStringLiteral("sim:1:$STATE")});
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    clsMain main(comm, hal, record);
    comm.SetProgramFolder(folder.Path());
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
    int lost = 0, back = 0;
    comm.SetLinkHooks([&] { ++lost; },
                      [&] {
                          connect();
                          ++back;
                      });
    Poll poll;
    QElapsedTimer clock;
    clock.start();
    qint64 next = 0;
    auto run = [&](int Ms, const std::function<bool()> &Done) {
        return WaitUntil(
            [&] {
                if (clock.elapsed() >= next) {
                    next = clock.elapsed() + 200;
                    if (!poll.Waiting && comm.ConnectStatus()) {
                        poll.Waiting = true;
                        comm.SendPacket("?HS1", true, &poll, 100);
                    }
                }
                return Done();
            },
            Ms);
    };

    std::vector<qint64> down, up;
    for (int i = 0; i < cycles; ++i) {
        run(1000, [] { return false; }); // polling for a while
        const int lostBefore = lost, backBefore = back;
        QElapsedTimer t;
        if (!comm.SimCable(false)) {
            std::fprintf(stderr, "the simulator did not unplug\n");
            return 1;
        }
        t.start();
        if (!run(10000, [&] { return lost > lostBefore && !comm.ConnectStatus(); })) {
            std::fprintf(stderr, "still connected 10 s after the pull\n");
            return 1;
        }
        down.push_back(t.elapsed());
        run(500, [] { return false; });
        comm.SimCable(true);
        t.restart();
        if (!run(20000, [&] { return back > backBefore && comm.ConnectStatus(); })) {
            std::fprintf(stderr, "not connected 20 s after the return\n");
            return 1;
        }
        up.push_back(t.elapsed());
        std::printf(
            "cycle %d: unplugged -> NOT connected %lld ms, plugged in -> connected %lld ms (%s baud)\n",
            i + 1, static_cast<long long>(down.back()), static_cast<long long>(up.back()),
            comm.CommBaud().c_str());
    }
    Summary("unplugged -> NOT connected", down);
    Summary("plugged in -> connected", up);
    comm.ClosePort();
    return 0;
}
