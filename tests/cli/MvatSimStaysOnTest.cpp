// The simulated instrument between mvat commands: it stays on, one per state
// folder, until "mvat sim stop", its idle time or a signal; and one command on
// several instruments at once.
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace cli_test;

namespace
{

// The counter project (it runs on VTP 2) copied into Dir.
QString CounterProject(const QTemporaryDir &Dir)
{
    QDir().mkpath(Dir.filePath("counter"));
    for (const char *name : {"counter.prj", "main.src", "tick.src"})
        QFile::copy(QString(MV_BIN_DIR) + "/projects/standard/counter/" + name,
                    Dir.filePath("counter/") + name);
    return Dir.filePath("counter/counter.prj");
}

// The process id in the record of a state folder, 0 without one.
qint64 RecordedPid(const QString &StateDir)
{
    for (const QByteArray &line : ReadText(StateDir + "/mvsim.run").split('\n'))
        if (line.startsWith("pid="))
            return line.mid(4).toLongLong();
    return 0;
}

TEST(MvatSimStaysOn, ALoadedProgramRunsOnForTheNextCommandUntilSimStop)
{
    QTemporaryDir work, state;
    SimStopper stopper(state.path());
    const QString port = "sim:1:" + state.path();
    const Outcome load = Mvat({"--port", port, "load", CounterProject(work), "--run"});
    ASSERT_EQ(load.status, 0) << load.err.toStdString();
    const qint64 pid = RecordedPid(state.path());
    EXPECT_GT(pid, 0);

    // Another mvat: VTP 2 still runs the program, on the same simulator.
    const Outcome query = Mvat({"--port", port, "query", "?VN203"});
    EXPECT_EQ(query.status, 0) << query.err.toStdString();
    EXPECT_EQ(query.out, "1\n");
    EXPECT_EQ(RecordedPid(state.path()), pid);

    const Outcome stop = Mvat({"sim", "stop", state.path()});
    EXPECT_EQ(stop.status, 0) << stop.err.toStdString();
    EXPECT_EQ(stop.out, "Stopped the simulated instrument in " + state.path() + " (process " +
                            QString::number(pid) + ").\n");
    EXPECT_FALSE(QFile::exists(state.filePath("mvsim.run")));
    EXPECT_FALSE(QFileInfo(state.filePath("tty")).isSymLink()); // it has ended: its link is gone
    const Outcome again = Mvat({"sim", "stop", state.path()});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "No simulated instrument was running in " + state.path() + ".\n");

    // The next command starts a new one: the program is gone, the flash kept.
    const Outcome fresh = Mvat({"--port", port, "query", "?VN203"});
    EXPECT_EQ(fresh.status, 0) << fresh.err.toStdString();
    EXPECT_EQ(fresh.out, "0\n");
    EXPECT_NE(RecordedPid(state.path()), pid);
}

TEST(MvatSimStaysOn, AStaleRecordIsReplaced)
{
    QTemporaryDir state;
    SimStopper stopper(state.path());
    // A process that has ended, and the link of a pseudo-terminal that is gone.
    QProcess gone;
    gone.start("/bin/true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    WriteText(state.filePath("mvsim.run"),
              "pid=" + QByteArray::number(deadPid) +
                  "\ntype=1\ntty=/dev/pts/999\nlink=" + state.filePath("tty").toLocal8Bit() + "\n");
    ASSERT_TRUE(QFile::link("/dev/pts/999", state.filePath("tty")));

    const Outcome r = Mvat({"--port", "sim:1:" + state.path(), "query", "?T"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "MVOK\n");
    const qint64 pid = RecordedPid(state.path());
    EXPECT_GT(pid, 0);
    EXPECT_NE(pid, deadPid);
    EXPECT_NE(QFileInfo(state.filePath("tty")).symLinkTarget(), "/dev/pts/999");
}

TEST(MvatSimStaysOn, MvatsStartingTogetherStartOneSimulator)
{
    QTemporaryDir state;
    SimStopper stopper(state.path());
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 4; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(QString(MV_BIN_DIR) + "/mvat", {"--port", "sim:1:" + state.path(), "query", "?T"});
    }
    // One instrument has one port: those that find it held by another fail,
    // none of them starts a simulator of its own.
    int answered = 0;
    for (auto &p : runs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QByteArray err = p->readAllStandardError();
        if (p->exitCode() == 0 && p->readAllStandardOutput() == "MVOK\n")
            ++answered;
        else
            EXPECT_TRUE(err.startsWith("mvat: no connection on sim:1:")) << err.toStdString();
        EXPECT_FALSE(err.contains("in use by another simulated instrument")) << err.toStdString();
    }
    EXPECT_GE(answered, 1);
    // One simulator was started: its log holds one READY line.
    EXPECT_EQ(ReadText(state.filePath("mvsim.log")).count("READY "), 1);
}

TEST(MvatSimStaysOn, ACommandRefusedForItsOptionsStartsNoSimulator)
{
    QTemporaryDir state;
    SimStopper stopper(state.path());
    const Outcome r = Mvat({"--port", "sim:1:" + state.path(), "--speed", "12345", "info"});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(QFile::exists(state.filePath("mvsim.run")));
}

TEST(MvatSimStaysOn, StartedWithoutAnInputItServesUntilSignalled)
{
    QTemporaryDir state;
    for (const bool idle : {false, true}) {
        SCOPED_TRACE(idle ? "--idle 1" : "no idle time");
        QProcess sim;
        sim.setStandardInputFile(QProcess::nullDevice());
        QStringList args{"--type",  "1",          "--link",    state.filePath("mv31"),
                         "--state", state.path(), "--any-baud"};
        if (idle)
            args << "--idle"
                 << "1";
        sim.start(QString(MV_BIN_DIR) + "/mvsim", args);
        ASSERT_TRUE(sim.waitForStarted());
        while (!sim.canReadLine() && sim.waitForReadyRead(10000)) {
        }
        ASSERT_TRUE(sim.readLine().startsWith("READY "));
        if (idle) {
            // No request for a second: it ends by itself.
            ASSERT_TRUE(sim.waitForFinished(20000));
            EXPECT_EQ(sim.exitCode(), 0);
            EXPECT_TRUE(sim.readAllStandardError().contains("no request for 1 s: stopping"));
            continue;
        }
        const Outcome r = RunProgram("mvat", {"--port", state.filePath("mv31"), "query", "?T"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(sim.state(), QProcess::Running);
        sim.terminate();
        ASSERT_TRUE(sim.waitForFinished(10000));
        EXPECT_EQ(sim.exitCode(), 0);
    }
}

TEST(MvatSeveralPorts, FourInstrumentsLoadAndRunAtOnce)
{
    QTemporaryDir work;
    const QString project = CounterProject(work);
    std::vector<std::unique_ptr<QTemporaryDir>> states;
    std::vector<std::unique_ptr<SimStopper>> stoppers;
    QStringList ports;
    for (const char *frequency : {"1000", "1100", "1200", "1300"}) {
        states.push_back(std::make_unique<QTemporaryDir>());
        stoppers.push_back(std::make_unique<SimStopper>(states.back()->path()));
        ports << "sim:1:" + states.back()->path();
        const Outcome set = Mvat({"--port", ports.last(), "set", QString("TONEA.FREQ=") + frequency});
        ASSERT_EQ(set.status, 0) << set.err.toStdString();
    }
    const QString all = ports.join(',');

    const Outcome load = Mvat({"--port", all, "load", project, "--run"});
    EXPECT_EQ(load.status, 0) << load.err.toStdString();
    // The compile's summary (once, before the loads), then the outcome of each port.
    EXPECT_TRUE(load.out.startsWith("Program size:")) << load.out.toStdString();
    EXPECT_EQ(Lines(load.out).mid(3),
              QStringList({ports[0] + ": OK", ports[1] + ": OK", ports[2] + ": OK", ports[3] + ": OK"}));
    for (const QString &port : ports) // each one's progress, named by its port
        EXPECT_TRUE(load.err.contains(port + ": Execute Program...")) << load.err.toStdString();

    // Each answers for itself: the program runs on every one, each keeps its own setting.
    const Outcome get = Mvat({"--port", all, "get", "TONEA.FREQ"});
    EXPECT_EQ(get.status, 0) << get.err.toStdString();
    QStringList got = Lines(get.out);
    ASSERT_EQ(got.size(), 8) << get.out.toStdString();
    // The answers as they come, then the outcomes in the order of --port.
    QStringList answers = got.mid(0, 4);
    QStringList expected{ports[0] + ": 1000", ports[1] + ": 1100", ports[2] + ": 1200", ports[3] + ": 1300"};
    answers.sort();
    expected.sort();
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(got.mid(4),
              QStringList({ports[0] + ": OK", ports[1] + ": OK", ports[2] + ": OK", ports[3] + ": OK"}));
    const Outcome json = Mvat({"--json", "--port", all, "query", "?VN203"});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    const QStringList objects = Lines(json.out);
    ASSERT_EQ(objects.size(), 4) << json.out.toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Json(objects[i]).object(),
                  (QJsonObject{{"port", ports[i]},
                               {"status", 0},
                               {"result", QJsonArray{QJsonObject{{"query", "?VN203"}, {"answer", "1"}}}},
                               {"errors", QJsonArray{}}}));

    // The worst exit status of them: a port without an instrument.
    const Outcome mixed = Mvat({"--port", ports[0] + ",/no/such/tty", "query", "?T"});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(Lines(mixed.out),
              QStringList({ports[0] + ": MVOK", ports[0] + ": OK", "/no/such/tty: FAILED (exit status 2)"}));
    EXPECT_TRUE(mixed.err.startsWith("/no/such/tty: mvat: no connection on /no/such/tty: "))
        << mixed.err.toStdString();
}

TEST(MvatSeveralPorts, RefusesWhatCannotRunOncePerPort)
{
    const struct {
        QStringList args;
        QString message;
    } rows[] = {
        {{"--port", "1,1", "info"}, "mvat info: --port 1,1 names 1 twice"},
        {{"--port", "1,", "info"}, "mvat info: --port 1, names an empty port"},
        {{"--port", "1,2", "flash", "get", "20000", "x.apf"},
         "mvat flash get: writes one file: run it once per port"},
        {{"--port", "1,2", "ports"}, "mvat ports: uses no instrument; give it one --port at most"},
    };
    for (const auto &row : rows) {
        const Outcome r = Mvat(row.args);
        EXPECT_EQ(r.status, 2) << row.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(row.message)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
