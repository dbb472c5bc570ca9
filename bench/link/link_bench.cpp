// Timings and a reliability soak of the link against the simulated instrument.
//   link_bench load              16 KB program into RAM at 115200 baud, throttled line
//   link_bench connect           start-up connection, throttled line
//   link_bench delays [RUNS]     connection with every identity text against the answer delay
//                                (0, 100, 250, 500 ms, and a silent line), mvsim on its own pty
//   link_bench lost              timeout of a lost answer behind 16 KB at 9600 baud
//   link_bench poll [SECONDS]    20 properties polled as a watch does, 115200 baud, throttled:
//                                how often each is refreshed
//   link_bench startup [RUNS]    mvatelier /END (offscreen, simulated MV-31): start, connect
//                                and exit, with the time of each step on the link
//   link_bench soak [N] [W] [FAULTS] [TIMEOUT_S] [num|alt]
//                                N property requests, W outstanding at a time,
//                                numeric only or numeric and text in turn
#include "DeviceConnection.h"
#include "InitDeviceConnection.h"
#include "LinkTestSupport.h"
#include "MiscStuff.h"
#include "SimProcess.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace
{

double LineSeconds(size_t chars, int baud)
{
    return double(chars) * 10.0 / baud;
}

struct Devices {
    explicit Devices(const QStringList &ports, const QStringList &simArgs)
        : folder(ports), main(comm, hal, record)
    {
        comm.SetProgramFolder(folder.Path());
        comm.SetSimArguments(simArgs);
        targets = ReadTargetList(folder.Targets() + "targets.dat");
    }
    SimFolder folder;
    frmComm comm;
    clsHAL hal;
    DeviceConnection record;
    clsMain main;
    std::vector<TargetEntry> targets;
};

int Load()
{
    Devices d({QStringLiteral("sim:1:$STATE")}, {QStringLiteral("--throttle")});
    d.record.NomSpeed = 4;
    d.record.TargetIndex = 1;
    InitDeviceConnection(d.main, d.targets, d.folder.Targets(), nullptr);
    if (!d.comm.ConnectStatus() || d.comm.CommBaud() != "115200") {
        std::printf("not connected at 115200: %s\n", d.record.ErrorText.c_str());
        return 1;
    }
    std::string text;
    for (int i = 0; text.size() < 16378; ++i)
        text += static_cast<char>('A' + i % 26);
    const QString path = d.folder.Path() + QStringLiteral("/big.obc");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write((text + "\r\n").c_str());
    f.close();

    size_t txChars = 4 + 3; // PX0, PC with delimiters
    for (size_t pos = 0; pos <= text.size(); pos += 100)
        txChars += 2 + QuoteText(text.substr(pos, 100)).size() + 1;
    QElapsedTimer clock;
    clock.start();
    const bool ok = d.main.Program_MemoryLoad(path.toStdString());
    const qint64 sentMs = clock.elapsed();
    WaitUntil([&] { return d.comm.PendingCount() == 0; }, 60000);
    const qint64 totalMs = clock.elapsed();
    const double line = LineSeconds(txChars, 115200);
    std::printf("load ok=%d connected=%d chars=%zu line=%.3f s  returned=%.3f s  all answered=%.3f s  "
                "ratio=%.3f  (without the fixed 200 ms wait: %.3f)\n",
                ok, d.comm.ConnectStatus(), txChars, line, sentMs / 1000.0, totalMs / 1000.0,
                totalMs / 1000.0 / line, (totalMs - 200) / 1000.0 / line);
    return 0;
}

int Connect()
{
    struct Case {
        const char *what;
        QStringList ports;
        int targetIndex;
    } cases[] = {
        {"sim on the preferred port, matching target first", {QStringLiteral("sim:1:$STATE")}, 1},
        {"sim on the preferred port, older target first (pass 3)", {QStringLiteral("sim:1:$STATE")}, 0},
        {"default map: ports 1-3 searched, sim on port 4",
         {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyS0"),
          QStringLiteral("sim:1:$STATE")},
         1},
    };
    for (const Case &c : cases) {
        for (int run = 0; run < 2; ++run) { // the second run finds the simulator running
            static std::unique_ptr<Devices> d;
            if (run == 0)
                d = std::make_unique<Devices>(c.ports, QStringList{QStringLiteral("--throttle")});
            d->record.Port = 1;
            d->record.NomSpeed = 4;
            d->record.TargetIndex = c.targetIndex;
            QElapsedTimer clock;
            clock.start();
            InitDeviceConnection(d->main, d->targets, d->folder.Targets(), nullptr);
            std::printf("connect [%s]%s: %.3f s, connected=%d, port=%d, %s, target %d, error '%s'\n", c.what,
                        run ? " again" : "", clock.elapsed() / 1000.0, d->comm.ConnectStatus(),
                        d->comm.CommPort(), d->comm.CommBaud().c_str(), d->record.TargetIndex,
                        d->record.ErrorText.c_str());
        }
    }
    return 0;
}

// How long after sending an unanswered request behind 16 KB of requests at
// 9600 baud its timeout comes, on a pseudo-terminal that takes the bytes at once
// and on a throttled line that needs their time.
int Lost()
{
    for (bool throttled : {false, true}) {
        SimFolder folder({QStringLiteral("sim:1:$STATE")});
        frmComm comm;
        comm.SetProgramFolder(folder.Path());
        if (throttled)
            comm.SetSimArguments({QStringLiteral("--throttle")});
        comm.SetDeviceFile(folder.CommFile("mv31v4_comm.dat"));
        comm.SetCommPort(1);
        if (!comm.InitializeDeviceComm().empty() || comm.CommBaud() != "9600")
            return 1;
        std::string query = "?HN17";
        while (query.size() < 490)
            query += ":?HN17";
        Recorder r;
        size_t chars = 0;
        for (int i = 0; chars < 16384; ++i, chars += query.size() + 1)
            comm.SendPacket(query, true, &r, i);
        QElapsedTimer clock;
        clock.start();
        comm.SendPacket("SPD0", true, &r, -1); // the instrument answers nothing
        WaitUntil([&] { return !r.Answers.empty() && r.Answers.back().IDnum == -1; }, 120000);
        std::printf("lost answer behind %zu characters at 9600 baud (%s): line %.3f s, timeout %.1f s, "
                    "timed out after %.3f s\n",
                    chars, throttled ? "throttled" : "pseudo-terminal at full speed",
                    throttled ? LineSeconds(chars + 5, 9600) : 0.0, comm.RxPacketTimeout(),
                    clock.elapsed() / 1000.0);
    }
    return 0;
}

// Twenty properties, each asked again as soon as its answer is in (at most one
// request per property pending), as polling windows do on every timer tick.
int Poll(int seconds)
{
    Devices d({QStringLiteral("sim:1:$STATE")}, {QStringLiteral("--throttle")});
    d.record.NomSpeed = 4;
    d.record.TargetIndex = 1;
    InitDeviceConnection(d.main, d.targets, d.folder.Targets(), nullptr);
    if (!d.comm.ConnectStatus() || d.comm.CommBaud() != "115200") {
        std::printf("not connected at 115200: %s\n", d.record.ErrorText.c_str());
        return 1;
    }
    std::vector<std::string> names; // the first 20 properties that answer a read
    for (int i = 1; i <= d.hal.NumHops() && names.size() < 20; ++i) {
        Recorder r;
        d.hal.HOPget(d.hal.GetHOPname(i), &r, 0);
        WaitUntil([&] { return !r.Answers.empty(); });
        if (!r.Answers.empty() && r.Answers[0].Error.empty() && r.Answers[0].Response.rfind("Err", 0) != 0)
            names.push_back(d.hal.GetHOPname(i));
    }
    if (names.size() < 20)
        return 1;
    struct Poller : InputSocketTarget {
        std::vector<int> refreshed = std::vector<int>(20, 0);
        std::vector<bool> pending = std::vector<bool>(20, false);
        int errors = 0;
        void InputSocket(const std::string &, int32_t IDnum, const std::string &ErrorStr) override
        {
            pending[IDnum] = false;
            ErrorStr.empty() ? ++refreshed[IDnum] : ++errors;
        }
    } poller;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        for (int i = 0; i < 20; ++i)
            if (!poller.pending[i]) {
                poller.pending[i] = true;
                d.hal.HOPget(names[i], &poller, i);
            }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double s = clock.elapsed() / 1000.0;
    const auto [lo, hi] = std::minmax_element(poller.refreshed.begin(), poller.refreshed.end());
    std::printf("poll: 20 properties for %.1f s at 115200 baud: each refreshed %.1f to %.1f times a second, "
                "%d errors, %d pending at the end\n",
                s, *lo / s, *hi / s, poller.errors, d.comm.PendingCount());
    return 0;
}

// One run of the whole program: "mvatelier /END" in a scratch program folder whose
// port 1 is the simulated MV-31, with the link's frame trace on. Prints the total
// and the time from each traced step to the next.
bool StartupRun(const QString &folder, int targetId, bool details, double &totalMs)
{
    QFile ini(folder + QStringLiteral("/MvAt.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write(QStringLiteral("[GENERAL]\r\nLeft=600\r\nTop=450\r\nWidth=9000\r\nHeight=6000\r\nState=0\r\n"
                             "InHelp=0\r\n\r\n[DEVICE]\r\nPort=1\r\nNomSpeed=3\r\nTargetID=%1\r\n\r\n"
                             "[RECENT]\r\nProject1=-\r\nProject2=-\r\nProject3=-\r\nProject4=-\r\n\r\n"
                             "[PORTS]\r\nPort1=sim:1:%2/simstate\r\nTraceFrames=0\r\n")
                  .arg(targetId)
                  .arg(folder)
                  .toLatin1());
    ini.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MVAT_TIMING"), QStringLiteral("1"));
    env.insert(QStringLiteral("MVAT_LINK_TRACE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    const QTime started = QTime::currentTime();
    QElapsedTimer clock;
    clock.start();
    p.start(folder + QStringLiteral("/mvatelier"), {QStringLiteral("/END")});
    if (!p.waitForFinished(60000))
        return false;
    totalMs = double(clock.nsecsElapsed()) / 1e6;
    const QString err = QString::fromLatin1(p.readAllStandardError());
    if (!details)
        return p.exitCode() == 0;
    // Each traced frame: when it happened, from the start of the process.
    static const QRegularExpression line(
        QStringLiteral(R"re((\d\d:\d\d:\d\d\.\d\d\d) (OPEN|TX|RX|SPEED|TIMEOUT|RESYNC)\S* (id=\S+ )?"(.*)$)re"));
    struct Step {
        int ms;
        QString what;
    };
    std::vector<Step> steps{{0, QStringLiteral("process start")}};
    for (const QString &l : err.split('\n')) {
        const auto m = line.match(l);
        if (m.hasMatch())
            steps.push_back({started.msecsTo(QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss.zzz"))),
                             m.captured(2) + ' ' + m.captured(4).left(24)});
        else if (l.startsWith(QStringLiteral("Connected after")) || l.startsWith(QStringLiteral("Ready after")))
            steps.push_back({l.section(' ', 2, 2).toInt(), l.section(' ', 0, 0)});
    }
    steps.push_back({int(totalMs), QStringLiteral("exit")});
    // Steps followed by less than 3 ms are left out.
    for (size_t i = 0; i < steps.size(); ++i)
        if (i + 1 == steps.size() || steps[i + 1].ms - steps[i].ms >= 3)
            std::printf("    %6d ms  %-34s %s\n", steps[i].ms, steps[i].what.toLatin1().constData(),
                    i + 1 < steps.size()
                        ? QStringLiteral("+%1 ms to the next").arg(steps[i + 1].ms - steps[i].ms).toLatin1().constData()
                        : "");
    return p.exitCode() == 0;
}

int Startup(int runs)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString bin = QStringLiteral(MV_BIN_DIR);
    // The program folder is where the program file really is: a copy, not a link.
    if (!QFile::copy(bin + QStringLiteral("/mvatelier"), folder + QStringLiteral("/mvatelier")) ||
        !QFile::link(bin + QStringLiteral("/targets"), folder + QStringLiteral("/targets")) ||
        !QFile::link(bin + QStringLiteral("/mvsim"), folder + QStringLiteral("/mvsim"))) {
        std::printf("cannot prepare %s\n", folder.toLatin1().constData());
        return 1;
    }
    const struct {
        const char *what;
        int targetId;
    } cases[] = {{"stored target matches (MV-31 4.00)", 1},
                 {"stale TargetID (MV-4410): three connection passes", 2}};
    int failed = 0;
    for (const auto &c : cases) {
        std::printf("startup, %s:\n", c.what);
        std::vector<double> totals;
        for (int run = 0; run < runs; ++run) {
            double ms = 0;
            failed += StartupRun(folder, c.targetId, run == 0, ms) ? 0 : 1;
            totals.push_back(ms);
        }
        std::sort(totals.begin(), totals.end());
        std::printf("  start, connect and exit over %d runs: best %.0f ms, median %.0f ms, worst %.0f ms\n",
                    runs, totals.front(), totals[totals.size() / 2], totals.back());
    }
    return failed ? 1 : 0;
}

// Numeric read-write properties given distinct values, so each answer tells
// which request it belongs to.
struct Marked {
    std::string get;
    std::string value;
};

// Whether a reply has a form that can answer Request at all: a number (or a
// refusal) for "?HN", a quoted text with its inner marks doubled (or a refusal)
// for "?HS". A cheap check that needs no tag on the answers.
bool FitsRequest(const std::string &Request, const std::string &Reply)
{
    if (Reply.rfind("Err=", 0) == 0)
        return true;
    if (Request.rfind("?HS", 0) == 0) {
        if (Reply.size() < 2 || Reply.front() != '"' || Reply.back() != '"')
            return false;
        for (size_t i = 1; i + 1 < Reply.size(); ++i)
            if (Reply[i] == '"' && Reply[++i] != '"')
                return false;
        return true;
    }
    size_t i = Reply.size() > 0 && Reply[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < Reply.size(); ++i) {
        if (Reply[i] == '.' && !point)
            point = true;
        else if (Reply[i] >= '0' && Reply[i] <= '9')
            digit = true;
        else
            return false;
    }
    return digit;
}

struct SoakRequester : InputSocketTarget {
    std::vector<int> calls;
    std::map<std::string, std::vector<int>> outcome;
    const std::vector<Marked> *marks = nullptr;
    std::map<std::string, int> valueToMark;
    int lastAnswered = -1;
    std::set<int> unfit; // answered with a reply whose form cannot answer the request
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override
    {
        ++calls[IDnum];
        lastAnswered = IDnum;
        const Marked &m = (*marks)[IDnum % marks->size()];
        std::string kind;
        if (!ErrorStr.empty())
            kind = ErrorStr.find("Timeout") != std::string::npos ? "timeout" : "receive error";
        else if (ResponseStr == m.value)
            kind = "own answer";
        else if (valueToMark.count(ResponseStr))
            kind = "another request's answer";
        else
            kind = "garbled or merged answer";
        if (ErrorStr.empty() && !FitsRequest(m.get, ResponseStr))
            unfit.insert(IDnum);
        outcome[kind].push_back(IDnum);
    }
};

// MIX "num": numeric requests only; "alt": numeric and text requests in turn.
int Soak(int count, int window, const QString &faults, float timeout, const QString &mix)
{
    // The marks are set on a clean instrument, then it restarts with faults on the same state.
    SimFolder folder({QStringLiteral("sim:1:$STATE")});
    std::vector<Marked> marks;
    {
        frmComm comm;
        comm.SetProgramFolder(folder.Path());
        comm.SetDeviceFile(folder.CommFile("mv31v4_comm.dat"));
        comm.SetCommPort(1);
        clsHAL hal;
        if (!comm.InitializeDeviceComm().empty())
            return 1;
        hal.SetCommDevice(&comm);
        hal.SetDeviceFile(folder.Targets() + "mv31v4_hal.dat");
        Recorder r;
        // Values of two equal digits: a garbled character never turns one into another.
        for (int i = 1; i <= hal.NumHops() && marks.size() < 9; ++i) {
            int type = 0, access = 0;
            bool system = false;
            float lo = 0, hi = 0;
            const std::string name = hal.GetHOPname(i);
            if (!hal.GetHOPinfo(name, type, system, access, lo, hi) || type != 0 || access != 0 || system ||
                hi < 100 || lo > 0 || name.find(".FSK") != std::string::npos || name.rfind("TIMER.", 0) == 0) // driven by the instrument
                continue;
            const int value = 11 * (1 + static_cast<int>(marks.size()));
            hal.HOPset(name, value, &r, 0);
            marks.push_back({"?HN" + std::to_string(i), std::to_string(value)});
        }
        WaitUntil([&] { return comm.PendingCount() == 0; });
        if (mix == QLatin1String("alt")) {
            // The unit identifier: a text unique to the instrument.
            r.Answers.clear();
            comm.SendPacket("?HS5", true, &r, 0);
            WaitUntil([&] { return !r.Answers.empty(); });
            const Marked text{"?HS5", r.Answers[0].Response};
            std::vector<Marked> mixed;
            for (const Marked &m : marks)
                mixed.insert(mixed.end(), {m, text});
            marks = mixed;
        }
        for (const Marked &m : marks) {
            r.Answers.clear();
            comm.SendPacket(m.get, true, &r, 0);
            WaitUntil([&] { return !r.Answers.empty(); });
            if (r.Answers[0].Response != m.value) {
                std::printf("mark %s reads '%s'\n", m.get.c_str(), r.Answers[0].Response.c_str());
                return 1;
            }
        }
        comm.ClosePort();
    }
    frmComm comm;
    comm.SetProgramFolder(folder.Path());
    comm.SetDeviceFile(folder.CommFile("mv31v4_comm.dat"));
    comm.SetCommPort(1);
    comm.SetSimArguments({QStringLiteral("--fault"), faults});
    const std::string init = comm.InitializeDeviceComm();
    if (!comm.ConnectStatus()) {
        std::printf("not connected with faults: %s\n", init.c_str());
        return 1;
    }
    comm.SetRxPacketTimeout(timeout);
    SoakRequester req;
    req.marks = &marks;
    for (size_t i = 0; i < marks.size(); ++i)
        req.valueToMark[marks[i].value] = int(i);
    req.calls.assign(count, 0);
    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    int longestShift = 0, shiftRun = 0;
    while (sent < count || comm.PendingCount() > 0) {
        while (sent < count && comm.PendingCount() < window) {
            comm.SendPacket(marks[sent % marks.size()].get, true, &req, sent);
            ++sent;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (clock.elapsed() > 30LL * 60 * 1000)
            break;
    }
    WaitUntil([&] { return comm.PendingCount() == 0; }, 10000);
    const double seconds = clock.elapsed() / 1000.0;
    int once = 0, never = 0, twice = 0;
    for (int c : req.calls)
        (c == 1 ? once : c == 0 ? never : twice)++;
    // Runs of consecutive requests that got another request's answer.
    std::set<int> other(req.outcome["another request's answer"].begin(),
                        req.outcome["another request's answer"].end());
    for (int i = 0; i < count; ++i) {
        shiftRun = other.count(i) ? shiftRun + 1 : 0;
        longestShift = std::max(longestShift, shiftRun);
    }
    std::printf("soak: %d requests, window %d, faults %s, timeout %.2f s, %.1f s, %.0f requests/s\n", count,
                window, faults.toLatin1().constData(), timeout, seconds, count / seconds);
    std::printf("  called back exactly once: %d, never: %d, more than once: %d, still pending: %d\n", once,
                never, twice, comm.PendingCount());
    for (const auto &[kind, ids] : req.outcome)
        std::printf("  %-26s %6zu\n", kind.c_str(), ids.size());
    std::printf("  longest run of consecutive requests answered with another's answer: %d\n", longestShift);
    // What a form check would catch: wrong answers that cannot answer their
    // request, and how many requests after each merged packet the first of them comes.
    const std::vector<int> &merged = req.outcome["garbled or merged answer"];
    int wrongUnfit = 0, mergedUnfit = 0, caught = 0, longestDelay = 0;
    for (int id : other)
        wrongUnfit += req.unfit.count(id) ? 1 : 0;
    for (int id : merged) {
        mergedUnfit += req.unfit.count(id) ? 1 : 0;
        const auto next = req.unfit.lower_bound(id);
        if (next != req.unfit.end()) {
            ++caught;
            longestDelay = std::max(longestDelay, *next - id);
        }
    }
    std::printf(
        "  form check: %d of %zu answers of another request cannot answer theirs; %d of %zu garbled or "
        "merged packets cannot; after %d of them one such reply follows, at most %d requests later\n",
        wrongUnfit, other.size(), mergedUnfit, merged.size(), caught, longestDelay);
    return never || twice ? 2 : 0;
}

} // namespace

// Connect time (link, speed change, identity) against the answer delay of the
// instrument, reached through its device path as a user's adapter would be.
int Delays(int Runs)
{
    std::printf("fault     run  connect_s  connected  sent  timeouts  error\n");
    const std::vector<std::string> faults{"delay=0", "delay=100", "delay=250", "delay=500", "drop=1"};
    for (const std::string &fault : faults) {
        for (int run = 0; run < Runs; ++run) {
            SimProcess sim;
            std::string error;
            if (!sim.Start({"--type", "1", "--fault", fault}, error)) {
                std::printf("%s: %s\n", fault.c_str(), error.c_str());
                return 1;
            }
            Devices d({QString::fromStdString(sim.LinkPath())}, {});
            d.record.Port = 1;
            d.record.NomSpeed = 4;
            d.record.TargetIndex = 1;
            FrameLog log;
            QElapsedTimer clock;
            clock.start();
            InitDeviceConnection(d.main, d.targets, d.folder.Targets(), nullptr);
            const double seconds = clock.elapsed() / 1000.0;
            const bool complete = d.record.UnitId == "MV31-SN000001" && d.record.CalDate == "14 Oct 2026";
            std::printf("%-9s %3d  %9.3f  %9d  %4zu  %8zu  %s%s\n", fault.c_str(), run, seconds,
                        d.comm.ConnectStatus() && complete, log.Sent().size(), log.Of("TIMEOUT").size(),
                        d.record.ErrorText.c_str(), complete || !d.comm.ConnectStatus() ? "" : " (identity incomplete)");
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1, QStringLiteral("load"));
    if (mode == QLatin1String("load"))
        return Load();
    if (mode == QLatin1String("connect"))
        return Connect();
    if (mode == QLatin1String("lost"))
        return Lost();
    if (mode == QLatin1String("delays"))
        return Delays(std::max(1, args.value(2, QStringLiteral("3")).toInt()));
    if (mode == QLatin1String("poll"))
        return Poll(std::max(1, args.value(2, QStringLiteral("10")).toInt()));
    if (mode == QLatin1String("startup"))
        return Startup(std::max(1, args.value(2, QStringLiteral("5")).toInt()));
    if (mode == QLatin1String("soak"))
        return Soak(args.value(2, QStringLiteral("10000")).toInt(),
                    args.value(3, QStringLiteral("1")).toInt(),
                    args.value(4, QStringLiteral("drop=0.02,garble=0.02,delay=5,seed=7")),
                    args.value(5, QStringLiteral("0.3")).toFloat(), args.value(6, QStringLiteral("num")));
    std::printf(
        "usage: link_bench load | connect | delays [RUNS] | lost | poll [SECONDS] | startup [RUNS] | soak [N] [WINDOW] [FAULTS] [TIMEOUT_S] "
        "[num|alt]\n");
    return 1;
}
