// The time from a VTP's halt at a breakpoint to the source window's
// "stopped here" marker, and to the status text with the variables read.
//   debuggerui_bench [HALTS]   default 20 halts, the line at 115200 baud (throttled mvsim)
// The program waits 537 ms before the breakpoint after every Continue, so the
// halts fall at ever other points of the 200 ms tick; the halt is taken to be
// 537 ms after Continue returned (the wait is the instrument's own clock).
#include "DebugController.h"
#include "DebugFixture.h"
#include "SourceEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace
{

constexpr int WaitMs = 537;
const char *const Program = "PROCESS START\r\n"
                            "    LOCAL NUMERIC N\r\n"
                            "    N = 0\r\n"
                            "    LOOP\r\n"
                            "        CALL WAIT(537)\r\n"
                            "        N = N + 1\r\n" // line 6: the breakpoint
                            "    END LOOP\r\n"
                            "END PROCESS\r\n";

void Report(const char *What, std::vector<double> Ms)
{
    std::sort(Ms.begin(), Ms.end());
    const double mean = std::accumulate(Ms.begin(), Ms.end(), 0.0) / double(Ms.size());
    std::printf("%-34s mean %6.1f ms   median %6.1f ms   max %6.1f ms\n", What, mean, Ms[Ms.size() / 2],
                Ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int halts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    TestApp();
    DebugFixture fx(true, {"--throttle"});
    if (!fx.Connected) {
        std::fprintf(stderr, "not connected: %s\n", fx.Sim.Record.ErrorText.c_str());
        return 1;
    }
    std::printf("line: %s baud, throttled; %d halts\n", fx.Sim.Comm.CommBaud().c_str(), halts);
    fx.OpenProject(Program);
    DebugController &debugger = fx.Debugger();
    debugger.ToggleBreakpoint("main.src", 6);
    SourceEditor *editor = fx.Editor();
    const std::string stopped = "VTP 2 stopped at main.src:6 (breakpoint)";
    auto status = [&] { return fx.Sim.Mdi->PanelText(1).toStdString(); };

    fx.RunEntry("mnuRunStartDebug");
    if (!fx.WaitUntil([&] { return status() == stopped; })) {
        std::fprintf(stderr, "no first halt: %s\n", status().c_str());
        return 1;
    }
    std::vector<double> toMarker, toStatus;
    QElapsedTimer clock;
    for (int i = 0; i < halts; ++i) {
        QAction *resume = fx.Sim.Mdi->findChild<QAction *>("mnuRunContinue");
        fx.WaitUntil([&] { return resume->isEnabled(); });
        resume->trigger(); // returns once the instrument resumed the VTP
        clock.start();
        double marker = -1;
        while (clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (marker < 0 && editor->StoppedLine() == 6)
                marker = double(clock.nsecsElapsed()) / 1e6;
            if (marker >= 0 && status() == stopped)
                break;
        }
        const double statusAt = double(clock.nsecsElapsed()) / 1e6;
        if (marker < 0 || status() != stopped) {
            std::fprintf(stderr, "halt %d not seen: %s\n", i + 1, status().c_str());
            return 1;
        }
        toMarker.push_back(marker - WaitMs);
        toStatus.push_back(statusAt - WaitMs);
    }
    Report("halt -> \"stopped here\" marker", toMarker);
    Report("halt -> status text and variables", toStatus);
    fx.Sim.Mdi->RunCommand(Cmd::StopAll);
    return 0;
}
