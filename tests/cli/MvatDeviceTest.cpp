// mvat against a simulated MV-31: info, query, get, set, watch, program commands.
#include "CliTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace cli_test;

namespace {

// Fixture that shares one SimInstrument across every test of the suite, so a value one test writes
// (such as TONEA.FREQ=1234) is still there for the tests that run after it; no test here may
// assume a freshly started instrument.
class MvatDevice : public ::testing::Test
{
protected:
    // Built once per suite, not once per test, so all MvatDevice tests talk to the same simulated
    // instrument through sim_.
    static void SetUpTestSuite() { sim_ = new SimInstrument; }
    static void TearDownTestSuite()
    {
        delete sim_;
        // Reset after the delete so sim_ never points at a freed object between suites.
        sim_ = nullptr;
    }
    // ASSERT in SetUp ends the test before its body runs, so no test sends commands to a simulator
    // that did not start.
    void SetUp() override { ASSERT_TRUE(sim_->Ready()); }
    static SimInstrument *sim_;
};
// A static data member needs this definition outside the class; it stays null until SetUpTestSuite
// runs.
SimInstrument *MvatDevice::sim_ = nullptr;

TEST_F(MvatDevice, InfoPrintsIdentityTextsAndJsonParsesBack)
{
    // The text form is checked by line position, so the order of the ten identity lines is part of
    // what the output promises.
    const Outcome text = sim_->Mvat({"info"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QStringList lines = Lines(text.out);
    // ASSERT, not EXPECT, because lines[8] and lines[9] are read below and would be out of range
    // on a shorter output.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[0].startsWith("Name: MV-31")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Serial number: SN000001");
    EXPECT_EQ(lines[3], "Software version: MV-31 System [4.10]");
    EXPECT_EQ(lines[8], "Unit ID: MV31-SN000001");
    EXPECT_TRUE(lines[9].startsWith("Target: MV-31 ")) << lines[9].toStdString();

    // The same identity with --json placed before the command must parse as one JSON object with
    // camelCase keys; port must read as the number 1.
    const Outcome json = sim_->Mvat({"--json", "info"});
    ASSERT_EQ(json.status, 0);
    const QJsonObject o = Json(json.out).object();
    EXPECT_EQ(o["serialNumber"].toString(), "SN000001");
    EXPECT_EQ(o["softwareVersion"].toString(), "MV-31 System [4.10]");
    EXPECT_EQ(o["halVersion"].toString(), "HAL [3.1]");
    EXPECT_EQ(o["unitId"].toString(), "MV31-SN000001");
    EXPECT_EQ(o["port"].toInt(), 1);
}

// One line per query, in order: the answer, or the error text of a refused one.
TEST_F(MvatDevice, QueryPrintsAnswersAndARefusalFails)
{
    // Each answer is printed exactly as the device sends it, surrounding double quotes included,
    // one line per query.
    const Outcome ok = sim_->Mvat({"query", "?HS1", "?HS2"});
    ASSERT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_EQ(Lines(ok.out), (QStringList{"\"MV-31 System [4.10]\"", "\"HAL [3.1]\""}));

    // A refused query does not stop the ones after it: ?XX yields its error text in its own stdout
    // slot, ?HS1 is still answered, the error is repeated on stderr prefixed by the query, and the
    // exit status becomes 1.
    const Outcome refused = sim_->Mvat({"query", "?XX", "?HS1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(Lines(refused.out), (QStringList{"Err=Unknown query", "\"MV-31 System [4.10]\""}));
    EXPECT_TRUE(refused.err.contains("?XX: Err=Unknown query")) << refused.err.toStdString();

    // --json is also accepted after the queries; the result is an array in query order, and an
    // answered entry has an "answer" key and no "error" key at all.
    const Outcome json = sim_->Mvat({"query", "?HS1", "?XX", "--json"});
    EXPECT_EQ(json.status, 1);
    const QJsonArray a = Json(json.out).array();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].toObject()["query"].toString(), "?HS1");
    EXPECT_EQ(a[0].toObject()["answer"].toString(), "\"MV-31 System [4.10]\"");
    EXPECT_FALSE(a[0].toObject().contains("error"));
    EXPECT_EQ(a[1].toObject()["error"].toString(), "Err=Unknown query");
}

// Two pairs in one set; the lower-case tonea.level shows that property names are matched without
// regard to case.
TEST_F(MvatDevice, SetAndGetPropertiesByNameWithTheTableRules)
{
    const Outcome set = sim_->Mvat({"set", "TONEA.FREQ=1234", "tonea.level=1.5"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    // get prints only the bare value and a newline, with no name.
    const Outcome got = sim_->Mvat({"get", "TONEA.FREQ"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, "1234\n");

    // A refused pair anywhere leaves every property as it was.
    struct Case {
        // Arguments of one refused set; message is the expected start of stderr.
        QStringList args;
        // Expected beginning of stderr for this refused set.
        const char *message;
    } cases[] = {
        {{"set", "TONEA.FREQ=99999"}, "TONEA.FREQ: value 99999 outside the range 0 to 4000"},
        {{"set", "TONEA.FREQ=high"}, "TONEA.FREQ: Value data type and HOP data type do not match [2.14]"},
        {{"set", "NOPE.THING=1"}, "NOPE.THING: Unknown HOP name [2.10]"},
        {{"set", "TONEA.FREQ=2000", "TONEA.LEVEL=bad"},
         "TONEA.LEVEL: Value data type and HOP data type do not match [2.14]"},
        {{"set", "TONEA.FREQ=2000", "TONEA.LEVEL=99999"}, "TONEA.LEVEL: value 99999 outside the range"},
        {{"set", "TONEA.FREQ=2000", "NOPE.THING=1"}, "NOPE.THING: Unknown HOP name [2.10]"},
        {{"set", "TONEA.FREQ=2000", "SYSTEM.SOFTID=x"}, "SYSTEM.SOFTID: Can not SET a read only HOP [2.11]"},
    };
    // After every refused set TONEA.FREQ must still read 1234, even when the first pair
    // (TONEA.FREQ=2000) is valid, so all pairs are checked before any is written; range, type,
    // unknown-name and read-only refusals each exit 1.
    for (const Case &c : cases) {
        const Outcome r = sim_->Mvat(c.args);
        EXPECT_EQ(r.status, 1) << c.message << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.message)) << r.err.toStdString();
        // Every refused set ends stderr with the same line saying nothing was written.
        EXPECT_TRUE(r.err.endsWith("mvat set: nothing was written\n")) << r.err.toStdString();
        const Outcome now = sim_->Mvat({"get", "TONEA.FREQ"});
        EXPECT_EQ(now.out, "1234\n") << c.message;
    }
    // An unknown name on get reports code [2.21], while the same name on set reports [2.10].
    const Outcome unknown = sim_->Mvat({"get", "NOPE.THING"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "NOPE.THING: Unknown HOP name [2.21]\n");
    // One failing name makes the status 1, but the other names are still reported: a number
    // becomes a JSON number, a text loses its quotes, and the failed name maps to an object
    // holding only its error.
    const Outcome json = sim_->Mvat({"--json", "get", "TONEA.FREQ", "SYSTEM.SOFTID", "NOPE.X"});
    EXPECT_EQ(json.status, 1) << json.err.toStdString();
    const QJsonObject o = Json(json.out).object();
    EXPECT_EQ(o["TONEA.FREQ"].toDouble(), 1234);
    EXPECT_EQ(o["SYSTEM.SOFTID"].toString(), "MV-31 System [4.10]"); // unquoted
    EXPECT_EQ(o["NOPE.X"].toObject()["error"].toString(), "Unknown HOP name [2.21]");
}

// Texts that would split their packet are refused before anything goes out.
TEST_F(MvatDevice, TextsWithTheDelimiterOrAnUnbalancedMarkSendNothing)
{
    // Each case has a carriage return inside a text, or one unbalanced double quote; the watch
    // case also has --count so it would otherwise end.
    const QStringList cases[] = {
        {"query", "?GN1\r?HS1"},
        {"query", "?HS1", "?HS2\r"},
        {"watch", "?GN1\r?HS1", "--count", "1"},
        {"set", "DATA.ADDSTRING=ab\rcd"},
        {"set", "TONEA.FREQ=1", "DATA.ADDSTRING=ab\"cd"},
    };
    for (const QStringList &args : cases) {
        // --trace is prepended so that any frame that went out would appear on stderr as a " TX "
        // line.
        const Outcome r = sim_->Mvat(QStringList{"--trace"} + args);
        // Status 2 with no output and a single stderr line means the argument was refused as a
        // usage error before any connection.
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.err.contains(" TX ")) << r.err.toStdString(); // not even connected
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}

// watch prints a header of "time" followed by the queries, then one CSV line per round; --count 3
// therefore gives four lines.
TEST_F(MvatDevice, WatchPrintsOneCsvLinePerRound)
{
    const Outcome r = sim_->Mvat({"watch", "?HS1", "?GN1", "--interval", "50", "--count", "3"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "time,?HS1,?GN1");
    // Starts invalid, so the first round skips the ordering check; each later timestamp must be
    // strictly later than the one before.
    QDateTime previous;
    for (int i = 1; i < 4; ++i) {
        const QString time = lines[i].section(',', 0, 0);
        const QDateTime t = QDateTime::fromString(time, Qt::ISODateWithMs);
        EXPECT_TRUE(t.isValid()) << time.toStdString();
        EXPECT_TRUE(!previous.isValid() || previous < t);
        previous = t;
        // The answer itself contains double quotes, so CSV quoting doubles each one and wraps the
        // field: "MV-31 System [4.10]" becomes """MV-31 System [4.10]""" followed by the next
        // field's comma.
        EXPECT_TRUE(lines[i].section(',', 1).startsWith("\"\"\"MV-31 System [4.10]\"\"\",")) // quoted CSV field
            << lines[i].toStdString();
    }
}

// Rounds start --interval apart: longer than the default, so an ignored
// option shows.
TEST_F(MvatDevice, WatchRoundsFollowTheInterval)
{
    // --interval 1500 with --count 2 gives a header and two rounds.
    const Outcome r = sim_->Mvat({"watch", "?HS2", "--interval", "1500", "--count", "2"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3);
    const QDateTime first = QDateTime::fromString(lines[1].section(',', 0, 0), Qt::ISODateWithMs);
    const QDateTime second = QDateTime::fromString(lines[2].section(',', 0, 0), Qt::ISODateWithMs);
    // Round starts must be at least the interval apart, with 5 ms allowed below 1500.
    EXPECT_GE(first.msecsTo(second), 1495) << lines.join('|').toStdString();
}

// The instrument goes away during a watch without a count: the watch ends
// with status 1 instead of polling forever.
TEST(MvatWatch, EndsOnACommunicationError)
{
    // Its own simulator, not the shared one, because this test stops it.
    SimInstrument sim;
    ASSERT_TRUE(sim.Ready());
    QProcess watch;
    // Run through QProcess so output can be read while mvat still runs; without --count only an
    // error can end the watch.
    watch.start(QDir(MV_BIN_DIR).filePath("mvat"), {"--port", sim.Port(), "watch", "?HS2", "--interval", "50"});
    ASSERT_TRUE(watch.waitForStarted(10000));
    QByteArray out;
    // Reads until the header and two rounds are in, or until 30 s pass with no new output.
    while (out.count('\n') < 3 && watch.waitForReadyRead(30000))
        out += watch.readAllStandardOutput();
    ASSERT_GE(out.count('\n'), 3) << out.constData(); // the header and two rounds
    // Stopping the simulator while the watch runs; mvat must then exit on its own within 60 s.
    sim.Stop();
    const bool ended = watch.waitForFinished(60000);
    // A watch that did not end is killed and reaped before the ASSERT below, so no mvat process
    // outlives the test.
    if (!ended) {
        watch.kill();
        watch.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the watch went on after the instrument had gone";
    // A communication error ends the watch with status 1 and a stderr line naming the cause.
    EXPECT_EQ(watch.exitCode(), 1);
    EXPECT_TRUE(watch.readAllStandardError().contains("mvat watch: ended by a communication error: "));
}

// The program commands sent, from the frame trace ("TX id=1 \"PX0\"").
QStringList ProgramFrames(const QString &Trace)
{
    // Collects, in trace order, the quoted text of each TX frame whose text begins with P; query
    // and SPEED frames do not match and are left out.
    QStringList frames;
    // Static, so the pattern is compiled once and reused on every call.
    static const QRegularExpression tx(QStringLiteral(" TX id=\\d+ \"(P[^\"]*)\""));
    for (auto m = tx.globalMatch(Trace); m.hasNext();)
        frames << m.next().captured(1);
    return frames;
}

TEST_F(MvatDevice, ProgramCommandsAnswerWithTheirStatus)
{
    // One program command: its arguments, the P frames it must send, its exit status, and the
    // expected end of stderr when the device refuses it.
    struct Case {
        QStringList args;
        QStringList frames;
        int status;
        // Empty when the device accepts the command.
        const char *refusal;
    } cases[] = {
        {{"stop"}, {"PX0"}, 0, ""},
        {{"stop", "2"}, {"PX2"}, 0, ""},
        {{"run-flash", "11"}, {"PS2F11"}, 0, ""},
        {{"run-flash", "11", "--vtp", "3"}, {"PS3F11"}, 0, ""},
        {{"run-flash", "999"}, {"PS2F999"}, 1,
         "mvat: Run Flash Program refused by the device:  Err=No program file 999\n"},
    };
    // From the data: stop without a number sends PX0; run-flash 11 sends PS2F11 with S2, and --vtp
    // 3 changes that to S3.
    for (const Case &c : cases) {
        const Outcome r = sim_->Mvat(QStringList{"--trace"} + c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err.toStdString();
        // A refused run-flash must still have sent its frame, since the refusal comes from the
        // device.
        EXPECT_EQ(ProgramFrames(r.err), c.frames) << what;
        // An empty refusal requires stderr to lack "refused by the device", and a non-empty one
        // requires it to be there; the two booleans must agree.
        EXPECT_EQ(QString(c.refusal).isEmpty(), !r.err.contains("refused by the device")) << r.err.toStdString();
        // Tests the first character, so an empty C string skips the check of the stderr ending.
        if (*c.refusal)
            EXPECT_TRUE(r.err.endsWith(c.refusal)) << r.err.toStdString();
    }
}

TEST_F(MvatDevice, TraceShowsTheFramesAndSpeedSetsTheLine)
{
    // --speed must appear in the trace as a SPEED frame with id 0 carrying the chosen rate, before
    // the query runs normally.
    const Outcome r = sim_->Mvat({"--trace", "--speed", "115200", "query", "?HS1"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("SPEED id=0 \"115200\"")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("\"?HS1\"")) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("\"MV-31 System [")) << r.out.toStdString();
}

// Every case, from no arguments at all to out-of-range numbers, bad ids and --json on commands
// that have no JSON form, must exit 2 with nothing on stdout and exactly one stderr line.
TEST(MvatUsage, UsageErrorsExitWith2AndOneLine)
{
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"--port"},
        {"--bogus", "info"},
        {"info", "extra"},
        {"--port", "7", "info"},
        {"--port", "sim:9", "info"},
        {"--speed", "12345", "info"},
        {"query"},
        {"get"},
        {"set", "TONEA.FREQ"},
        {"set", "=5"},
        {"watch", "?HS1", "--interval", "x"},
        {"watch", "?HS1", "--count", "0"},
        {"watch", "--interval", "10"},
        {"run-flash", "0"},
        {"run-flash", "70000"},
        {"stop", "5"},
        {"flash"},
        {"flash", "get", "XYZ", "a.apf"},
        {"flash", "rm", "30010", "30001"},
        {"flash", "put", "/no/such/file.apf"},
        {"script", "/no/such/script.acx"},
        {"compile", "/no/such/project.prj"},
        {"load", "/no/such/project.prj"},
        {"load", "a.prj", "--fast"},
        {"--json", "set", "TONEA.FREQ=1"},
        {"--json", "watch", "?HS1"},
        {"--json", "compile", "a.prj"},
        {"flash", "rm", "10000"},
        {"flash", "rm", "20000"},
        {"flash", "rm", "30009"},
        {"flash", "rm", "30001", "3000B"},
        {"flash", "rm", "3FFFF", "40000"},
        {"boot", "a.x", "--power-timeout", "0"},
        {"restore", "--power-timeout", "x"},
    };
    for (const QStringList &args : cases) {
        const Outcome r = Mvat(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
}

TEST(MvatUsage, VersionIsOneLine)
{
    // The version line is "mvat" and three dot-separated numbers, followed by a newline and
    // nothing else.
    const Outcome r = Mvat({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(QRegularExpression("^mvat \\d+\\.\\d+\\.\\d+\n$").match(r.out).hasMatch()) << r.out.toStdString();
}

TEST(MvatUsage, EveryCommandHasHelp)
{
    // The general help lists each command on a line of its own after two spaces.
    const Outcome all = Mvat({"--help"});
    ASSERT_EQ(all.status, 0);
    for (const char *command : {"info", "query", "get", "set", "watch", "run-flash", "stop", "compile", "load",
                                "flash ls", "flash get", "flash put", "flash rm", "flash init", "script", "boot",
                                "restore", "update"}) {
        EXPECT_TRUE(all.out.contains("\n  " + QString(command))) << command;
        // Two-word commands are split, so "flash ls" runs as "flash ls --help"; each command's
        // help must start with its own usage line.
        const Outcome one = Mvat(QString(command).split(' ') + QStringList{"--help"});
        EXPECT_EQ(one.status, 0) << command;
        EXPECT_TRUE(one.out.startsWith("usage: mvat " + QString(command))) << one.out.toStdString();
    }
}

TEST(MvatConnection, NoInstrumentOnThePortExitsWith2)
{
    // A path that does not exist is a connection failure: status 2, empty stdout, and the
    // comm-port error text on stderr.
    const Outcome r = Mvat({"--port", "/no/such/tty", "info"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.startsWith("mvat: no connection on /no/such/tty: Unable to initialize any comm ports.  "
                                 "Error:1  -  /no/such/tty does not exist"))
        << r.err.toStdString();
}

// A port held by another mvat names that mvat; Qt opens a port exclusively.
TEST(MvatConnection, APortInUseNamesTheProgramThatHoldsIt)
{
    SimInstrument sim;
    ASSERT_TRUE(sim.Ready());
    QProcess holder;
    // A large --count keeps the holder connected for the whole test.
    holder.start(QDir(MV_BIN_DIR).filePath("mvat"),
                 {"--port", sim.Port(), "watch", "?HS1", "--interval", "100", "--count", "100000"});
    ASSERT_TRUE(holder.waitForStarted(10000));
    // Connected once its first reading is out.
    while (!holder.canReadLine() && holder.waitForReadyRead(10000)) {
    }
    // A full stdout line means the holder is connected and owns the port.
    ASSERT_TRUE(holder.canReadLine()) << holder.readAllStandardError().toStdString();
    // Taken before the kill, since the expected message names this process id.
    const qint64 pid = holder.processId();
    // Run while the holder still owns the port; the holder is killed and reaped right after,
    // before the checks, so it does not linger if they fail.
    const Outcome r = Mvat({"--port", sim.Port(), "info"});
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mvat: no connection on " + sim.Port() + ": Unable to initialize any comm ports.  Error:2  -  " +
                         sim.Port() + " is in use by mvat (process " + QString::number(pid) +
                         "); end it or choose another port.\n");
}

// Root may open anything: mvat runs as the unprivileged user nobody on a
// device of the group dialout that only its owner and group may use.
TEST(MvatConnection, PermissionDeniedNamesTheGroupAndTheCommand)
{
    // Skipped, not failed, on hosts without setpriv.
    if (QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "needs setpriv";
    SimInstrument sim;
    ASSERT_TRUE(sim.Ready());
    // The simulator's port is a symbolic link; the group and mode are set on the device it points
    // to, and mvat is given that path.
    const QString device = QFileInfo(sim.Port()).symLinkTarget();
    // Changing the group fails for a user who is not root, and the test is then skipped.
    if (QProcess::execute("chgrp", {"dialout", device}) != 0)
        GTEST_SKIP() << "needs root";
    // Owner and group may read and write, and others get nothing.
    ASSERT_TRUE(QFile::setPermissions(device, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                  QFile::WriteGroup));
    QProcess p;
    // setpriv runs mvat as nobody/nogroup with every supplementary group dropped, so the dialout
    // group cannot grant access.
    p.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", QDir(MV_BIN_DIR).filePath("mvat"),
                        "--port", device, "info"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // An error from setpriv itself starts with "setpriv:" and skips the test instead of failing
    // it.
    if (err.startsWith("setpriv:"))
        GTEST_SKIP() << err.toStdString();
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(err,
              "mvat: no connection on " + device + ": Unable to initialize any comm ports.  Error:2  -  Permission "
              "denied: nobody may not open " + device + ", which belongs to the group dialout. Add nobody to that "
              "group with \"sudo usermod -aG dialout nobody\", then log out and in again.\n");
}

// Its own simulator, whose state folder a second one tries to use.
TEST(MvatConnection, ASimulatorStateFolderServesOneInstrument)
{
    SimInstrument holder;
    ASSERT_TRUE(holder.Ready());
    // "sim:1:" with the holder's state folder asks for a second simulated instrument on the same
    // folder; it is refused with status 2.
    const Outcome r = Mvat({"--port", "sim:1:" + holder.StateDir(), "info"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("is in use by another simulated instrument")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("mvat: no connection")) << r.err.toStdString();
    // The holder still serves.
    EXPECT_EQ(holder.Mvat({"query", "?HS1"}).status, 0);
}

} // namespace

// An identity request that the instrument never answers shows as a timeout in
// the text and the JSON form, what was read before it as read, and fails.
TEST(MvatIdentity, ATimedOutTextShowsAsATimeout)
{
    // A simulator of its own, because muting a query changes how it behaves for later calls.
    SimInstrument sim;
    ASSERT_TRUE(sim.Ready());
    // The simulator is told not to answer ?HS3; the File system version line is the one that then
    // shows "(timeout)".
    ASSERT_TRUE(sim.Command("mute ?HS3"));
    // The other identity lines still print their values; only the exit status 1 and the stderr
    // text report the timeout.
    const Outcome text = sim.Mvat({"info"});
    EXPECT_EQ(text.status, 1) << text.err.toStdString();
    const QStringList lines = Lines(text.out);
    EXPECT_TRUE(lines.contains("File system version: (timeout)")) << text.out.toStdString();
    EXPECT_TRUE(lines.contains("Software version: MV-31 System [4.10]")) << text.out.toStdString();
    EXPECT_TRUE(text.err.contains("Timeout in waiting for receive data from device.")) << text.err.toStdString();
    // In JSON the muted field holds "(timeout)" and a top-level "error" key carries the timeout
    // text.
    const Outcome json = sim.Mvat({"--json", "info"});
    EXPECT_EQ(json.status, 1) << json.err.toStdString();
    const QJsonObject o = Json(json.out).object();
    EXPECT_EQ(o["ffsVersion"].toString(), "(timeout)");
    EXPECT_EQ(o["softwareVersion"].toString(), "MV-31 System [4.10]");
    EXPECT_EQ(o["error"].toString(), "Timeout in waiting for receive data from device.");
}
