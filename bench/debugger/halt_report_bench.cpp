// The time from a VTP's halt at a breakpoint to the debug session's report
// (OnStopped), with the session polled by a 200 ms timer as the main window
// polls it, over a throttled mvsim line.
//   halt_report_bench [PASSES] [SPEED_INDEX]   default 30 passes at index 4 (115200 baud)
// The program waits 100 ms after each continue, then reaches the breakpoint:
// the halt comes 100 ms after the resume was answered.
#include "DebugSession.h"
#include "SimSession.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int passes = argc > 1 ? std::atoi(argv[1]) : 30;
    const int speed = argc > 2 ? std::atoi(argv[2]) : 4;
    constexpr int kWaitMs = 100;
    SimSession s("sim:1:$STATE", {"--throttle"});
    s.Record.NomSpeed = speed;
    if (!s.Connect()) {
        std::fprintf(stderr, "not connected: %s\n", s.Record.ErrorText.c_str());
        return 1;
    }
    const std::string folder = s.Folder();
    std::ofstream(folder + "/halt.src", std::ios::binary)
        << "PROCESS MAIN\r\n    LOCAL NUMERIC K\r\n    LOOP\r\n        CALL WAIT(" << kWaitMs
        << ")\r\n        K = K + 1\r\n    END LOOP\r\nEND PROCESS\r\n";
    std::ofstream(folder + "/halt.prj", std::ios::binary)
        << "[GENERAL]\r\nName=halt\r\nPath=" << folder << "\r\n\r\n[SOURCE]\r\nNumber=1\r\nSource1=halt.src\r\n"
        << "\r\n[LIBRARY]\r\nNumber=0\r\n\r\n[OPTIONS]\r\nTarget=MV-31\r\nVersion=3.20\r\nStartProcess=MAIN\r\n";
    const DebugBuildResult build =
        BuildForDebugging(folder + "/halt.prj", {{"halt.src", 5}}, std::string(MV_BIN_DIR) + "/targets/");
    DebugSession session(s.Comm, s.Main);
    std::string error;
    if (build.Errors != 0 || !session.Open(build, error)) {
        std::fprintf(stderr, "debug build: %s\n", error.c_str());
        return 1;
    }
    std::printf("line: %s baud, throttled; %d passes\n", s.Comm.CommBaud().c_str(), passes);
    QElapsedTimer clock;
    clock.start();
    qint64 resumedAt = 0;
    std::vector<qint64> latencies;
    bool stopped = false;
    session.OnStopped = [&](const VtpPlace &, HaltReason) {
        if (resumedAt > 0)
            latencies.push_back(clock.elapsed() - resumedAt - kWaitMs);
        stopped = true;
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { session.Tick(); });
    tick.start(200);
    RunSettings settings;
    if (!session.LoadAndRun(settings, error))
        return 1;
    for (int pass = 0; pass <= passes; ++pass) {
        stopped = false;
        while (!stopped)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (pass == passes)
            break;
        if (!session.Continue(1, error)) {
            std::fprintf(stderr, "continue: %s\n", error.c_str());
            return 1;
        }
        resumedAt = clock.elapsed();
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("halt to report: min %lld ms, median %lld ms, max %lld ms\n",
                static_cast<long long>(latencies.front()),
                static_cast<long long>(latencies[latencies.size() / 2]),
                static_cast<long long>(latencies.back()));
    return 0;
}
