// The full restore and the update against the simulated instrument with the
// line throttled, at 9 600 and 115 200 baud: the measured time beside the
// line time of every character sent and received (10 bits each, from the
// link's frame trace), the fixed pauses of the procedures, and the update's
// own estimate of its application write.
#include "FrameTrace.h"
#include "MaintenanceSim.h"
#include "SystemRestore.h"
#include "SystemUpdate.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace
{
// Line time in ms of the traced frames, each at the speed in force.
double g_lineMs = 0;
double g_baud = 9600;
QtMessageHandler g_previous = nullptr;

int FrameChars(const QString &Frame)
{
    static const QRegularExpression escaped(QStringLiteral("<[0-9A-F]{2}>"));
    return int(Frame.size()) - 3 * int(Frame.count(escaped));
}

void Count(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!context.category || QByteArray(context.category) != "mvat.link.frames") {
        if (g_previous)
            g_previous(type, context, message);
        return;
    }
    // "hh:mm:ss.zzz WHAT id=N "frame" note"
    const QStringList parts = message.split(' ');
    const int open = message.indexOf('"'), close = message.lastIndexOf('"');
    if (parts.size() < 3 || open < 0 || close <= open)
        return;
    const QString what = parts[1], frame = message.mid(open + 1, close - open - 1);
    if (what == "SPEED" || what == "OPEN" || what == "RAW") {
        bool ok = false;
        const double baud = (what == "OPEN" ? message.mid(close + 1).trimmed() : frame).section(',', 0, 0).toDouble(&ok);
        if (ok && baud > 0)
            g_baud = baud;
        return;
    }
    if (what != "TX" && what != "RX")
        return;
    const bool raw = message.mid(close + 1).contains("(raw)");
    g_lineMs += (FrameChars(frame) + (raw ? 0 : 1)) * 10.0 * 1000.0 / g_baud;
}

// Keeps when each row was added.
struct NoUi : MaintenanceUi {
    QElapsedTimer clock;
    std::vector<std::pair<double, std::string>> added;
    NoUi() { clock.start(); }
    void StatusUpdate(int StatusID, const std::string &StatusData) override
    {
        if (StatusID == AddRow)
            added.emplace_back(double(clock.nsecsElapsed()) / 1e6, StatusData);
    }
    // Seconds from the row beginning with Prefix to the next row, and that row's text.
    double StepSeconds(const std::string &Prefix, std::string &Row) const
    {
        for (size_t i = 0; i + 1 < added.size(); ++i)
            if (added[i].second.rfind(Prefix, 0) == 0) {
                Row = added[i].second;
                return (added[i + 1].first - added[i].first) / 1000;
            }
        return 0;
    }
    void ShowMessage(BoxKind, const std::string &Title, const std::string &Text) override
    {
        std::fprintf(stderr, "%s: %s\n", Title.c_str(), Text.c_str());
    }
    bool AskYesNo(const std::string &, const std::string &) override { return false; }
};

void Report(const char *What, int Speed, double Ms, double PausesMs, double LineMs, const std::string &Extra)
{
    std::printf("%-8s %6d baud  measured %7.1f s  pauses %5.1f s  line %7.1f s  ratio %.3f (without pauses %.3f)%s\n",
                What, Speed == 0 ? 9600 : 115200, Ms / 1000, PausesMs / 1000, LineMs / 1000, Ms / LineMs,
                (Ms - PausesMs) / LineMs, Extra.c_str());
}
} // namespace

int main()
{
    EnsureApp();
    g_previous = qInstallMessageHandler(Count);
    for (int speed : {0, 4}) {
        MaintenanceSim sim({QStringLiteral("sim:1:$STATE")}, {QStringLiteral("--throttle")});
        sim.record.NomSpeed = speed;
        MaintenanceSession s{sim.main, sim.ffs, sim.targets, sim.Folder(), {}};
        NoUi ui;
        if (!sim.Connect()) {
            std::fprintf(stderr, "no connection\n");
            return 1;
        }
        EnableFrameTrace(true);
        {
            SystemRestore restore(s, &ui);
            g_lineMs = 0;
            QElapsedTimer clock;
            clock.start();
            const auto outcome = restore.Run(SystemRestore::FullRestore, true, "SN000001", 1);
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (outcome != SystemRestore::Outcome::Done)
                return 1;
            // reconnect 2 x 1000, reboot 1500, 4 scripts x 200 (programs stop), boot 2 x 200
            Report("restore", speed, ms, 2 * 1000 + 1500 + 4 * 200 + 400, g_lineMs, "");
        }
        {
            SystemUpdate update(s, &ui);
            if (!update.Load())
                return 1;
            g_lineMs = 0;
            QElapsedTimer clock;
            clock.start();
            const auto outcome = update.Run();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (outcome != SystemUpdate::Outcome::Done)
                return 1;
            std::string row;
            const double appSeconds = ui.StepSeconds("Write the application program...", row);
            char extra[160];
            std::snprintf(extra, sizeof extra, "\n         application write %.1f s, the update's %s", appSeconds,
                          row.substr(32).c_str());
            Report("update", speed, ms, 3000, g_lineMs, extra);
        }
        EnableFrameTrace(false);
    }
    return 0;
}
