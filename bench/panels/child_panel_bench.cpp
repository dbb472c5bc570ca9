// The busiest polling cycle of the MV-4410 and MV-6620 panels against the
// simulated instrument on a throttled line (every byte takes its time at the line's speed).
//   child_panel_bench [SECONDS]   for 115 200 and 9 600 baud: the time one cycle's answers
//                                 take, and SECONDS (default 60) of 200 ms ticks with the
//                                 ticks that polled (a tick is skipped while the previous
//                                 one's answers are coming), the largest number of requests
//                                 waiting and the errors.
#include "DeviceConnection.h"
#include "InitDeviceConnection.h"
#include "KestrelPanel.h"
#include "KestrelTables.h"
#include "LinkTestSupport.h"
#include "OspreyPanel.h"
#include "OspreyTables.h"
#include "TargetList.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QElapsedTimer>
#include <cstdio>
#include <map>

namespace
{

// The controls as plain values.
class MemoryView : public PanelView, public OspreyBoxes
{
  public:
    int tab = 0;
    std::map<std::string, std::string> text;
    std::string Text(const std::string &c) const override { return text.count(c) ? text.at(c) : std::string(); }
    void SetText(const std::string &c, const std::string &t) override { text[c] = t; }
    int CheckState(const std::string &) const override { return 0; }
    void SetCheckState(const std::string &, int) override {}
    int ListIndex(const std::string &) const override { return 0; }
    void SetListIndex(const std::string &, int) override {}
    int ListCount(const std::string &) const override { return 10; }
    std::string ListText(const std::string &) const override { return {}; }
    void SetLamp(const std::string &, bool) override {}
    int SelectedTab() const override { return tab; }
    void SetBox(const std::string &, const std::string &) override {}
    void AppendBox(const std::string &, const std::string &) override {}
    int LogCount() const override { return 0; }
    void LogRemoveFirst() override {}
    void LogAdd(const std::string &) override {}
    void SetBusy(bool) override {}
};

struct Rig {
    Rig(int Type, int Speed)
        : folder({QString("sim:%1:$STATE").arg(Type)}), main(comm, hal, record)
    {
        comm.SetProgramFolder(folder.Path());
        comm.SetSimArguments({QStringLiteral("--throttle")});
        auto targets = ReadTargetList(folder.Targets() + "targets.dat");
        record.NomSpeed = Speed;
        record.TargetIndex = Type == 2 ? 2 : 3;
        InitDeviceConnection(main, targets, folder.Targets(), nullptr);
    }
    SimFolder folder;
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    clsMain main;
};

int Run(int Type, int Speed, int Seconds)
{
    Rig rig(Type, Speed);
    if (!rig.comm.ConnectStatus()) {
        std::printf("not connected: %s\n", rig.record.ErrorText.c_str());
        return 1;
    }
    MemoryView view;
    std::unique_ptr<ChildPanel> panel;
    if (Type == 2) {
        panel = std::make_unique<KestrelPanel>(view);
        view.tab = kestrel::FskDCapture;
    } else {
        panel = std::make_unique<OspreyPanel>(view, view);
        view.tab = osprey::Dtmf;
    }
    const PanelTab &tab = panel->Tables().Tabs[static_cast<size_t>(view.tab)];
    const size_t requests = panel->Tables().PollAlways.size() + tab.Poll.size();
    panel->ShowMessage = [](const std::string &, const std::string &) {};
    panel->SetDeviceAccessObj(&rig.comm, &rig.hal);
    panel->SetAllowDeviceComm(true);
    WaitUntil([&] { return rig.comm.PendingCount() == 0; }, 30000);

    QElapsedTimer clock;
    double total = 0, worst = 0;
    const int cycles = 10;
    for (int i = 0; i < cycles; ++i) {
        clock.start();
        panel->Timer();
        WaitUntil([&] { return rig.comm.PendingCount() == 0; }, 30000);
        const double ms = clock.nsecsElapsed() / 1e6;
        total += ms;
        worst = std::max(worst, ms);
    }
    std::string caption = tab.Caption;
    if (const size_t amp = caption.find("&&"); amp != std::string::npos)
        caption.erase(amp, 1);
    std::printf("%s tab \"%s\" at %s baud: %zu requests a cycle, answered in %.1f ms (worst %.1f) of the 200 ms tick\n",
                Type == 2 ? "MV-4410" : "MV-6620", caption.c_str(), rig.comm.CommBaud().c_str(), requests, total / cycles,
                worst);

    // ticks every 200 ms, as the main window's timer gives them (late ticks are not made
    // up for), whether the answers are in or not
    int maxPending = 0, ticks = 0, polled = 0;
    QElapsedTimer run;
    run.start();
    for (qint64 next = 0; run.elapsed() < Seconds * 1000;) {
        const int before = rig.comm.PendingCount();
        panel->Timer();
        ++ticks;
        polled += rig.comm.PendingCount() > before;
        next = std::max(next + 200, run.elapsed());
        WaitUntil([&] {
            maxPending = std::max(maxPending, rig.comm.PendingCount());
            return run.elapsed() >= next;
        }, 1000);
    }
    WaitUntil([&] { return rig.comm.PendingCount() == 0; }, 30000);
    std::printf("  %d s of ticks: %d of %d ticks polled, at most %d requests waiting, %d errors%s\n", Seconds,
                polled, ticks, maxPending, panel->ErrorCount(),
                panel->Halted() ? " (polling halted after the fourth)" : "");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    EnsureApp();
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    int rc = 0;
    for (int type : {2, 3})
        for (int speed : {4, 0})
            rc |= Run(type, speed, seconds);
    return rc;
}
