// The property accessor: table file checks, refusals with their numbers, and
// the request strings it sends, against the simulated MV-31.
#include "LinkSim.h"

#include "INIdata.h"
#include "clsHAL.h"

#include <gtest/gtest.h>

namespace
{

// One LinkSim is shared by every test in the suite; it is created once and deleted once. Each test
// gets its own clsHAL and Recorder. Tests change the shared link state, so SetUp turns the link
// back on before each test.
class Hal : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { sim_ = new LinkSim(); }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override
    {
        // An empty result means the shared simulator started correctly.
        ASSERT_EQ(sim_->result, "");
        sim_->comm.SetConnectStatus(true);
        hal.SetCommDevice(&sim_->comm);
        // Every test starts with the MV-31 table loaded, and the load must succeed.
        ASSERT_EQ(hal.SetDeviceFile(sim_->folder.Targets() + "mv31v4_hal.dat"), "");
    }
    // The one frame a request sent, or "" when it sent none.
    std::string SentBy(const std::function<void()> &Request)
    {
        // The log is cleared before the request and read only after the link has no pending
        // requests. That way it holds just this request's frames, and a refused request gives "".
        FrameLog log;
        log.Clear();
        Request();
        WaitUntil([&] { return sim_->comm.PendingCount() == 0; });
        const auto sent = log.Sent();
        return sent.empty() ? std::string() : sent.back();
    }
    frmComm &Comm() { return sim_->comm; }
    static LinkSim *sim_;
    clsHAL hal;
    Recorder r;
};
LinkSim *Hal::sim_ = nullptr;

TEST_F(Hal, TableFileChecks)
{
    const char *file = "mv31v4_hal.dat";
    // Each edit is a section, key and value applied to a copy of the table file. "connected" sets
    // the link state before the load, and an empty expected text means success.
    struct Row {
        std::vector<std::array<std::string, 3>> edits;
        bool connected;
        const char *expected;
    } rows[] = {
        {{{"GENERAL", "HopVrs", ""}}, true, "Error in reading HOP data table [2.3]"},
        {{{"GENERAL", "GetHopVrsCmd", ""}}, true, "Error in reading HOP data table [2.3]"},
        {{{"GENERAL", "NumHops", "0"}}, true, "Error in reading HOP table file [2.7]"},
        {{}, false, "No connection established with device [2.4]"},
        {{{"GENERAL", "GetHopVrsCmd", "?HN15"}}, true, "Unable to access device HAL version [2.5]"},
        {{{"GENERAL", "HopVrs", "99"}}, true, "Device HAL version unsupported [2.6]"},
        {{}, true, ""},
    };
    // Tracing the rows: a blank HopVrs or GetHopVrsCmd gives 2.3, and NumHops 0 gives 2.7. A
    // dropped link gives 2.4. Asking the version with ?HN15 gives 2.5, and HopVrs 99 gives 2.6.
    for (const Row &row : rows) {
        Comm().SetConnectStatus(row.connected);
        EXPECT_EQ(hal.SetDeviceFile(sim_->folder.EditedCopy(file, row.edits)), row.expected);
    }
    // The link is turned back on because the checks below need it.
    Comm().SetConnectStatus(true);

    // More records announced than the file holds: what was read is forgotten,
    // the file stays set, and names are unknown.
    EXPECT_EQ(hal.SetDeviceFile(sim_->folder.EditedCopy(file, {{"GENERAL", "NumHops", "999"}})),
              "Error in reading HOP table file [2.7]");
    // The failed load left no names, so this get is refused at once with 2.21. That is why Answers
    // can be checked without waiting.
    hal.HOPget("SYSTEM.SOFTID", &r, 3);
    ASSERT_EQ(r.Answers.size(), 1u);
    EXPECT_EQ(r.Answers[0].Error, "Unknown HOP name [2.21]");
    EXPECT_EQ(hal.GetHOPname(1), "");
}

TEST_F(Hal, RefusalsCarryTheirNumbers)
{
    // This clsHAL has never been given a table file, so its get is refused with 2.20 and its set
    // with 2.8.
    clsHAL unset;
    unset.HOPget("SYSTEM.SOFTID", &r, 1);
    unset.HOPset("MEASURE.SOURCE", 1, &r, 2);
    struct Row {
        bool get, system, connected;
        const char *name;
        HopValue value;
        const char *error;
    } rows[] = {
        {true, false, false, "SYSTEM.SOFTID", 0, "No connection established with device [2.21]"},
        {false, false, false, "MEASURE.SOURCE", 1, "No connection established with device [2.9]"},
        {true, false, true, "SYSTEM.NOPE", 0, "Unknown HOP name [2.21]"},
        {false, false, true, "A.B", 1, "Unknown HOP name [2.10]"},
        {true, true, true, "SYSTEM.RESTART", 0, "Can not GET a write only HOP [2.22]"},
        {true, false, true, "SYSTEM.PARAMID", 0, "HOP access is restricted to system level functions [2.23]"},
        {false, true, true, "SYSTEM.SOFTID", std::string("x"), "Can not SET a read only HOP [2.11]"},
        {false, false, true, "SYSTEM.PARAMID", 2,
         "HOP access is restricted to system level functions [2.12]"},
        {false, false, true, "MEASURE.SOURCE", std::string("1"),
         "Value data type and HOP data type do not match [2.14]"},
        {false, false, true, "DATA.ADDSTRING", 5, "Value data type and HOP data type do not match [2.15]"},
    };
    // SystemAccess and the link state are changed per row to reach each refusal. Every refusal
    // answers immediately with ID 7.
    for (const Row &row : rows) {
        hal.SystemAccess = row.system;
        Comm().SetConnectStatus(row.connected);
        if (row.get)
            hal.HOPget(row.name, &r, 7);
        else
            hal.HOPset(row.name, row.value, &r, 7);
    }
    Comm().SetConnectStatus(true);
    // Two answers from the unset object, plus one per row.
    ASSERT_EQ(r.Answers.size(), 2 + std::size(rows)); // every refusal at once, none queued
    EXPECT_EQ(r.Answers[0].Error, "Device type has not been set [2.20]");
    EXPECT_EQ(r.Answers[1].Error, "Device type has not been set [2.8]");
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(r.Answers[i + 2].Error, rows[i].error) << rows[i].name;
        EXPECT_EQ(r.Answers[i + 2].IDnum, 7);
        EXPECT_EQ(r.Answers[i + 2].Response, "");
    }
    // Nothing was queued for the link by any refusal.
    EXPECT_EQ(Comm().PendingCount(), 0);
}

TEST_F(Hal, RequestStrings)
{
    // System access is needed to set or get SYSTEM properties such as VTRIM and RESET.
    hal.SystemAccess = true;
    // In these rows, 300 is clamped to VTRIM's maximum of 255 and -4.0 to its minimum of 0. RESET
    // has no range, so its values pass through unchanged. Text is sent between quotation marks as
    // it stands.
    struct Row {
        const char *name;
        HopValue value;
        const char *frame;
    } sets[] = {
        {"system.vtrim", int32_t(300), ">HN12=255"}, // clamped to the maximum
        {"SYSTEM.VTRIM", -4.0, ">HN12=0"},           // and to the minimum
        {"SYSTEM.VTRIM", 2.5f, ">HN12=2.5"},
        {"SYSTEM.VTRIM", 0.1, ">HN12=0.1"},
        {"SYSTEM.RESET", 123456.75, ">HN13=123456.75"}, // no range: unchanged
        {"SYSTEM.RESET", int64_t(-70000), ">HN13=-70000"},
        {"DATA.ADDSTRING", std::string("a\"b\"c"), ">HS57=\"a\"b\"c\""}, // inner marks not doubled
    };
    // The instrument keeps what was set, within its range (checked before the
    // rows below restart it through SYSTEM.RESET).
    hal.HOPset("SYSTEM.VTRIM", 1000, &r, 1);
    // Setting 1000 and reading back 255 shows that the clamp is applied before sending and that
    // the instrument stores the result.
    hal.HOPget("SYSTEM.VTRIM", &r, 2);
    ASSERT_TRUE(WaitUntil([&] { return r.Answers.size() == 2; }));
    EXPECT_EQ(r.Answers[1].Response, "255");
    // Names are matched without regard to case: "system.vtrim" gives the same frame as
    // "SYSTEM.VTRIM".
    for (const Row &row : sets)
        EXPECT_EQ(SentBy([&] { hal.HOPset(row.name, row.value, &r, 1); }), row.frame) << row.frame;
    // A numeric property is read with ?HN plus its index, and DataType then reads false. A text
    // property uses ?HS, and DataType then reads true.
    EXPECT_EQ(SentBy([&] { hal.HOPget("Measure.Source", &r, 1); }), "?HN16");
    EXPECT_FALSE(hal.DataType);
    EXPECT_EQ(SentBy([&] { hal.HOPget("SYSTEM.SOFTID", &r, 1); }), "?HS1");
    EXPECT_TRUE(hal.DataType);
}

// A text that would split its packet is refused at once and sends nothing, so
// the next request still gets its own answer.
TEST_F(Hal, TextsThatWouldSplitThePacketAreRefused)
{
    // These texts are the exact refusals for a carriage return and for an unbalanced quotation
    // mark.
    const std::string delimiter =
        "The text holds a carriage return, which ends a packet on the link.  Nothing was sent.";
    const std::string quote =
        "The text holds an unbalanced quotation mark, which would end the value early.  Nothing was sent.";
    struct Row {
        std::string text, error;
    } rows[] = {
        {"ab\rcd", delimiter},
        {"ab\r", delimiter},
        {"a\"b\"\r?HS2", delimiter},
        {"ab\"", quote},
        {"\"\"\"", quote},
    };
    // For each text, HOPsetRefusal must give the same text that the set reports under ID 4. The
    // following get, ID 5, must then get its own clean answer, and the log must show that only
    // ?HS1 was sent.
    for (const Row &row : rows) {
        FrameLog log;
        log.Clear();
        Recorder rec;
        EXPECT_EQ(hal.HOPsetRefusal("DATA.ADDSTRING", row.text), row.error);
        hal.HOPset("DATA.ADDSTRING", row.text, &rec, 4);
        hal.HOPget("SYSTEM.SOFTID", &rec, 5);
        ASSERT_TRUE(WaitUntil([&] { return rec.Answers.size() >= 2 && Comm().PendingCount() == 0; }));
        ASSERT_EQ(rec.Answers.size(), 2u);
        EXPECT_EQ(rec.Answers[0].IDnum, 4);
        EXPECT_EQ(rec.Answers[0].Error, row.error);
        EXPECT_EQ(rec.Answers[1].IDnum, 5);
        EXPECT_EQ(rec.Answers[1].Error, "");
        // The answer must be the software identity for ?HS1, not a leftover piece of the refused
        // text.
        EXPECT_EQ(rec.Answers[1].Response.rfind("\"MV-31 System [", 0), 0u) << rec.Answers[1].Response;
        EXPECT_EQ(log.Sent(), std::vector<std::string>{"?HS1"});
    }
}

// Property 17 has minimum 5 and maximum 1. Clamping to the minimum first and then to the maximum
// sends 1 every time: 0 becomes 5 then 1, 3.5 becomes 5 then 1, and 9 becomes 1.
TEST_F(Hal, ClampsToTheMinimumFirstThenToTheMaximum)
{
    // The instrument's property 17 in a table whose range is the wrong way round.
    std::string text = "[GENERAL]\r\nNumHops=17\r\nHopVrs=3\r\nGetHopVrsCmd=?HS2\r\n[HOPDATA]\r\nIndex\r\n";
    // Sixteen filler records put SMOOTHING at index 17, so it is sent as HN17.
    for (int i = 1; i < 17; ++i)
        text += std::to_string(i) + ",X,P" + std::to_string(i) + ",STRING,,,0,0\r\n";
    text += "17,MEASURE,SMOOTHING,FLOATING,,,5,1\r\n";
    const std::string path = sim_->folder.Targets() + "inverted_hal.dat";
    ASSERT_TRUE(WriteFileReplacing(path, text));
    ASSERT_EQ(hal.SetDeviceFile(path), "");
    for (const HopValue &v : {HopValue(0), HopValue(3.5), HopValue(9)})
        EXPECT_EQ(SentBy([&] { hal.HOPset("MEASURE.SMOOTHING", v, &r, 1); }), ">HN17=1");
}

// Index 0 and NumHops()+1 are outside the table and give "". An out-of-range GetHOPobject also
// clears the property text passed to it.
TEST_F(Hal, TableLookups)
{
    EXPECT_EQ(hal.GetHOPname(1), "SYSTEM.SOFTID");
    EXPECT_EQ(hal.GetHOPname(0), "");
    EXPECT_EQ(hal.GetHOPname(hal.NumHops() + 1), "");
    std::string property = "x";
    EXPECT_EQ(hal.GetHOPobject(hal.NumHops() + 1, property), "");
    EXPECT_EQ(property, "");
    EXPECT_EQ(hal.GetHOPobject(12, property), "SYSTEM");
    EXPECT_EQ(property, "VTRIM");
    int type = -1, access = -1;
    bool system = false;
    float lo = -1, hi = -1;
    // The lookup ignores case, and it reports VTRIM as type 0 with access 0 and maximum 255.
    ASSERT_TRUE(hal.GetHOPinfo("system.vtrim", type, system, access, lo, hi));
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(system);
    EXPECT_EQ(access, 0);
    EXPECT_FLOAT_EQ(hi, 255.0f);
    // A name that only partly matches is not found.
    EXPECT_FALSE(hal.GetHOPinfo("SYSTEM.V", type, system, access, lo, hi));
}

} // namespace
