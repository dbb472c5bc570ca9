// mvat against a simulated MV-31: info, query, get, set, watch, program commands.
#include "CliTestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace cli_test;

namespace {

class MvatDevice : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { sim_ = new SimInstrument; }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(sim_->Ready()); }
    static SimInstrument *sim_;
};
SimInstrument *MvatDevice::sim_ = nullptr;

TEST_F(MvatDevice, InfoPrintsIdentityTextsAndJsonParsesBack)
{
    const Outcome text = sim_->Mvat({"info"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QStringList lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[0].startsWith("Name: MV-31")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Serial number: SN000001");
    EXPECT_TRUE(lines[3].startsWith("Software version: MV-31 System [")) << lines[3].toStdString();
    EXPECT_TRUE(lines[9].startsWith("Target: MV-31 ")) << lines[9].toStdString();

    const Outcome json = sim_->Mvat({"--json", "info"});
    ASSERT_EQ(json.status, 0);
    const QJsonObject o = Json(json.out).object();
    EXPECT_EQ(o["serialNumber"].toString(), "SN000001");
    EXPECT_EQ("Name: " + o["name"].toString(), lines[0]);
    EXPECT_EQ(o["unitId"].toString(), "MV31-SN000001");
}

TEST_F(MvatDevice, QueryPrintsAnswersAndARefusalFails)
{
    const Outcome ok = sim_->Mvat({"query", "?HS1", "?HS2"});
    ASSERT_EQ(ok.status, 0) << ok.err.toStdString();
    const QStringList lines = Lines(ok.out);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("\"MV-31 System [")) << lines[0].toStdString();

    const Outcome refused = sim_->Mvat({"query", "?HS1", "?XX"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(Lines(refused.out).size(), 1);
    EXPECT_TRUE(refused.err.contains("?XX: Err=")) << refused.err.toStdString();

    const Outcome json = sim_->Mvat({"query", "?HS1", "?XX", "--json"});
    EXPECT_EQ(json.status, 1);
    const QJsonArray a = Json(json.out).array();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].toObject()["query"].toString(), "?HS1");
    EXPECT_EQ(a[0].toObject()["answer"].toString(), lines[0]);
    EXPECT_FALSE(a[0].toObject().contains("error"));
    EXPECT_TRUE(a[1].toObject()["error"].toString().startsWith("Err="));
}

TEST_F(MvatDevice, SetAndGetPropertiesByNameWithTheTableRules)
{
    const Outcome set = sim_->Mvat({"set", "TONEA.FREQ=1234", "tonea.level=1.5"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    const Outcome got = sim_->Mvat({"get", "TONEA.FREQ"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, "1234\n");

    struct Case {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"set", "TONEA.FREQ=99999"}, "TONEA.FREQ: value 99999 outside the range 0 to 4000"},
        {{"set", "TONEA.FREQ=high"}, "TONEA.FREQ: Value data type and HOP data type do not match [2.14]"},
        {{"set", "NOPE.THING=1"}, "NOPE.THING: Unknown HOP name [2.10]"},
        {{"get", "NOPE.THING"}, "NOPE.THING: Unknown HOP name [2.21]"},
    };
    for (const Case &c : cases) {
        const Outcome r = sim_->Mvat(c.args);
        EXPECT_EQ(r.status, 1) << c.message << ": " << r.err.toStdString();
        EXPECT_EQ(r.err, QString(c.message) + "\n");
    }
    // Nothing was written by the refusals.
    const Outcome json = sim_->Mvat({"--json", "get", "TONEA.FREQ", "SYSTEM.SOFTID"});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject o = Json(json.out).object();
    EXPECT_EQ(o["TONEA.FREQ"].toDouble(), 1234);
    EXPECT_TRUE(o["SYSTEM.SOFTID"].toString().startsWith("MV-31 System [")); // unquoted
}

TEST_F(MvatDevice, WatchPrintsOneCsvLinePerRound)
{
    const Outcome r = sim_->Mvat({"watch", "?HS1", "?GN1", "--interval", "50", "--count", "3"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "time,?HS1,?GN1");
    QDateTime previous;
    for (int i = 1; i < 4; ++i) {
        const QString time = lines[i].section(',', 0, 0);
        const QDateTime t = QDateTime::fromString(time, Qt::ISODateWithMs);
        EXPECT_TRUE(t.isValid()) << time.toStdString();
        EXPECT_TRUE(!previous.isValid() || previous < t);
        previous = t;
        EXPECT_TRUE(lines[i].contains(",\"\"\"MV-31 System [")) << lines[i].toStdString(); // quoted CSV field
    }
}

TEST_F(MvatDevice, ProgramCommandsAnswerWithTheirStatus)
{
    for (const QStringList &args : {QStringList{"stop"}, QStringList{"stop", "2"}, QStringList{"run-flash", "11"},
                                    QStringList{"run-flash", "11", "--vtp", "3"}}) {
        const Outcome r = sim_->Mvat(args);
        EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
}

TEST_F(MvatDevice, TraceShowsTheFramesAndSpeedSetsTheLine)
{
    const Outcome r = sim_->Mvat({"--trace", "--speed", "115200", "query", "?HS1"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("SPEED id=0 \"115200\"")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("\"?HS1\"")) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("\"MV-31 System [")) << r.out.toStdString();
}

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
    };
    for (const QStringList &args : cases) {
        const Outcome r = Mvat(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
}

TEST(MvatUsage, EveryCommandHasHelp)
{
    const Outcome all = Mvat({"--help"});
    ASSERT_EQ(all.status, 0);
    for (const char *command : {"info", "query", "get", "set", "watch", "run-flash", "stop", "compile", "load",
                                "flash ls", "flash get", "flash put", "flash rm", "flash init", "script", "boot",
                                "restore", "update"}) {
        EXPECT_TRUE(all.out.contains("\n  " + QString(command))) << command;
        const Outcome one = Mvat(QString(command).split(' ') + QStringList{"--help"});
        EXPECT_EQ(one.status, 0) << command;
        EXPECT_TRUE(one.out.startsWith("usage: mvat " + QString(command))) << one.out.toStdString();
    }
}

TEST(MvatConnection, NoInstrumentOnThePortExitsWith2)
{
    const Outcome r = Mvat({"--port", "/no/such/tty", "info"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.startsWith("mvat: no connection on port 1 (/no/such/tty): ")) << r.err.toStdString();
}

TEST(MvatConnection, ASimulatorStateFolderServesOneInstrument)
{
    SimInstrument holder;
    ASSERT_TRUE(holder.Ready());
    const Outcome r = Mvat({"--port", "sim:1:" + holder.StateDir(), "info"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("is in use by another simulated instrument")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("mvat: no connection")) << r.err.toStdString();
    // The holder still serves.
    EXPECT_EQ(holder.Mvat({"query", "?HS1"}).status, 0);
}

} // namespace
