// The data watch's list, the status queries, the immediate history and the plot
// samples without windows or a link.
#include "FrameTrace.h"
#include "ImmediateHistory.h"
#include "PlotSamples.h"
#include "VtpQueries.h"
#include "WatchList.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Typed text becomes "name|query". After trimming, a known property matches with or without
// "Property: " and in any letter case, and its query uses its 1-based place in names:
// MEASURE.LEVEL is third, so ?HN3. Anything else is used as both halves.
TEST(WatchList, AddsTypedQueriesAndOfferedProperties)
{
    const std::vector<std::string> names = {"TONEA.FREQ", "TONEA.LEVEL", "MEASURE.LEVEL", ""};
    struct Case {
        const char *typed, *result;
    } cases[] = {
        {"?VN100", "?VN100|?VN100"},
        {"property: tonea.freq", "TONEA.FREQ|?HN1"},
        {"Property: MEASURE.LEVEL", "MEASURE.LEVEL|?HN3"},
        {"TONEA.FREQ", "TONEA.FREQ|?HN1"}, // the name alone is the property too
        {" tonea.level ", "TONEA.LEVEL|?HN2"},
        {"TONEA", "TONEA|TONEA"},
        {"WRITE.ONLY", "WRITE.ONLY|WRITE.ONLY"}, // not offered: its slot is empty
        {"Property: ", "Property: |Property: "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WatchAddResult(c.typed, names), c.result) << c.typed;

    WatchState state;
    WatchList list(state);
    EXPECT_EQ(list.Add("?VN100|?VN100"), 0);
    // The text is split at "|" only when something stands before and after it; with nothing after
    // it, Add fails with -1, and an empty text fails too.
    EXPECT_EQ(list.Add("name only"), 1); // no "|": both name and query
    EXPECT_EQ(list.Add("|?VN1"), 2);     // "|" first: the whole text
    EXPECT_EQ(list.Add(""), -1);
    EXPECT_EQ(list.Add("x|"), -1);
    EXPECT_EQ(list.Add("|"), 3); // a "|" alone names itself
    EXPECT_EQ(state.Slots[1].QueryText, "name only");
    EXPECT_EQ(state.Slots[2].DisplayName, "|?VN1");
    EXPECT_TRUE(state.Slots[0].Enabled);
}

// After 20 entries the list is full. Removing rows 7 and 3 leaves 18, and the next entry goes to
// row 18 but takes free slot 3, the lower of the two free slots. A reload then lists slots in slot
// order, so slot 3 is row 3.
TEST(WatchList, TwentyEntriesThenAFreedSlotIsReused)
{
    WatchState state;
    WatchList list(state);
    for (int i = 0; i < WatchSlotCount; ++i)
        ASSERT_EQ(list.Add("e" + std::to_string(i)), i);
    EXPECT_EQ(list.Add("one more"), -1);
    list.Remove({7, 3});
    EXPECT_EQ(list.Count(), 18);
    EXPECT_TRUE(state.Slots[3].QueryText.empty());
    EXPECT_EQ(list.Add("again"), 18);
    EXPECT_EQ(list.SlotAt(18), 3);
    EXPECT_EQ(state.Slots[3].DisplayName, "again");

    // Reloading lists the slots in slot order.
    WatchList reloaded(state);
    reloaded.Load();
    EXPECT_EQ(reloaded.Count(), 19);
    EXPECT_EQ(reloaded.SlotAt(3), 3);
}

TEST(WatchList, AnswersFindTheirEntryAfterRemovalsAndReuse)
{
    WatchState state;
    WatchList list(state);
    list.Add("a");
    list.Add("b");
    list.Add("c");
    // Each request carries an IDnum; answers are matched by that number, not by row.
    auto due = list.DueRequests(0);
    ASSERT_EQ(due.size(), 3u);
    for (auto &r : due)
        list.MarkSent(r);
    // After row 0 is removed, "b" moves up to row 0 and its answer lands there.
    list.Remove({0});
    // The answer of removed "a" goes nowhere; "b" and "c" still get their own.
    EXPECT_EQ(list.Answer(due[0].IDnum, "1", ""), -1);
    EXPECT_EQ(list.Answer(due[1].IDnum, "2", ""), 0);
    EXPECT_EQ(list.DataAt(0), "2");
    // Slot 0 reused: a late answer to its old entry is not shown in the new one.
    list.Add("d");
    // Slot 0 now holds "d", but the old IDnum no longer matches, so the late answer is dropped
    // with -1. An error answer is shown as "Error: " plus the link's message.
    EXPECT_EQ(list.Answer(due[0].IDnum, "late", ""), -1);
    EXPECT_EQ(list.Answer(due[2].IDnum, "", "Timeout in waiting for receive data from device."), 1);
    EXPECT_EQ(list.DataAt(1), "Error: Timeout in waiting for receive data from device.");
}

TEST(WatchList, PendingEntriesAndDisabledEntriesAreNotPolled)
{
    WatchState state;
    WatchList list(state);
    list.Add("a");
    list.Add("b");
    list.SetEnabled(1, false);
    // The argument is the link's queue generation: an entry sent under generation 5 is not asked
    // again until it is answered or the generation changes.
    auto due = list.DueRequests(5);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Query, "a");
    list.MarkSent(due[0]);
    EXPECT_TRUE(list.DueRequests(5).empty()); // still waiting
    list.Answer(due[0].IDnum, "1", "");
    EXPECT_EQ(list.DueRequests(5).size(), 1u);
    list.MarkSent(due[0]);
    // The link dropped its queue (a new generation): the entry is polled again.
    EXPECT_EQ(list.DueRequests(6).size(), 1u);
}

TEST(VtpQueries, RequestsAndAnswers)
{
    // One status query per VTP, with the VTP number as the hundreds digit; the detail request uses
    // VTP 3's block.
    EXPECT_EQ(VtpQueries::StatusRequest(), "?VN103:?VN203:?VN303:?VN403");
    EXPECT_EQ(VtpQueries::DetailRequest(3), "?VN300:?VN301:?VN302:?VN304:?VN306:?VN307:?VS306:?VS307");
    using V = std::vector<std::string>;
    EXPECT_EQ(VtpQueries::SplitAnswer("1:0:2:7"), (V{"1", "0", "2", "7"}));
    EXPECT_EQ(VtpQueries::SplitAnswer(""), V{});
    // An answer starting with ":" yields nothing, while an empty field inside the answer is kept
    // as "".
    EXPECT_EQ(VtpQueries::SplitAnswer(":1:2"), V{});
    EXPECT_EQ(VtpQueries::SplitAnswer("1::2"), (V{"1", "", "2"}));
    EXPECT_EQ(VtpQueries::SplitAnswer("\"a\""), V{"\"a\""});

    struct Case {
        int vtp, state;
        const char *caption;
    } cases[] = {{1, 1, "#1:  Running    "}, {2, 0, "#2:  Stopped    "}, {3, 2, "#3:  Halt           "},
                 {4, 7, "#4:  Error 7"},     {1, 4, "#1:  Event-Wait  "}, {2, 3, "#2:  Error 3"}};
    for (const Case &c : cases)
        EXPECT_EQ(VtpQueries::RunStateCaption(c.vtp, c.state), c.caption);
    EXPECT_EQ(VtpQueries::SourceText(-1), "RAM");
    EXPECT_EQ(VtpQueries::SourceText(0), "(none)");
    EXPECT_EQ(VtpQueries::SourceText(12), "File#: 12");

    // Fields come in DetailRequest order: the empty fourth field reads as a SuspendTime of 0, and
    // numeric and string registers stay text.
    const auto d = VtpQueries::ReadDetails(VtpQueries::SplitAnswer("-1:17:2::0.1:3:\"ab\":\"\""), {});
    EXPECT_EQ(d.Source, -1);
    EXPECT_EQ(d.ProgramCounter, 17);
    EXPECT_EQ(d.SuspendTime, 0);
    EXPECT_EQ(d.AccumNumericText, "0.1");
    EXPECT_EQ(d.ScratchNumericText, "3");
    EXPECT_EQ(d.AccumString, "\"ab\"");
    EXPECT_EQ(d.ScratchString, "\"\"");
}

// Nine lines pushed into eight places: c1 drops out, so c2 is at 0.
TEST(ImmediateHistory, KeepsEightLinesAndWrapsLongAnswers)
{
    ImmediateHistory h;
    for (int i = 1; i <= 9; ++i) {
        h.Push("c" + std::to_string(i));
        h.SetResponse("r" + std::to_string(i), "");
    }
    EXPECT_EQ(h.At(0).Command, "c2");
    EXPECT_EQ(h.At(7).Response, "r9");
    h.Push("?T");
    h.SetResponse("", "Timeout in waiting for receive data from device.");
    EXPECT_EQ(h.At(7).Response, "Timeout in waiting for receive data from device.");

    // The 25-letter answer wraps into pieces of 9, 9 and 7 letters that pass the predicate (size <
    // 10). The extra lines have no command and push the history up, so "long" ends up at 5.
    h.Push("long");
    h.SetResponse("abcdefghijklmnopqrstuvwxy", "");
    h.Wrap([](const std::string &t) { return t.size() < 10; });
    EXPECT_EQ(h.At(5).Command, "long");
    EXPECT_EQ(h.At(5).Response, "abcdefghi");
    EXPECT_EQ(h.At(6).Command, "");
    EXPECT_EQ(h.At(6).Response, "jklmnopqr");
    EXPECT_EQ(h.At(7).Response, "stuvwxy");

    // ?T is paired with MVOK, and ?N, which gets no answer, is written with "(no answer)".
    ImmediateLog log;
    log.Sent(0, "?T");
    log.Sent(1000, "?N");
    log.Answered("MVOK", "");
    EXPECT_NE(log.Text().find("?T  ->  MVOK\r\n"), std::string::npos);
    EXPECT_NE(log.Text().find("?N  ->  (no answer)\r\n"), std::string::npos);
}

// Only a whole-string number counts, with optional blanks, sign and exponent; quoted text, error
// texts, trailing letters, lists and nan do not.
TEST(PlotSamples, NumbersArePlottedTextsAndErrorsAreNot)
{
    struct Case {
        const char *answer;
        bool numeric;
        double value;
    } cases[] = {{"12", true, 12},   {" -0.25 ", true, -0.25}, {"1e3", true, 1000}, {"\"12\"", false, 0},
                 {"Err=Unknown query", false, 0}, {"", false, 0}, {"12abc", false, 0}, {"1:2", false, 0},
                 {"nan", false, 0}, {"+5", true, 5}};
    for (const Case &c : cases) {
        const auto v = PlotSamples::NumericValue(c.answer);
        EXPECT_EQ(v.has_value(), c.numeric) << c.answer;
        if (v && c.numeric)
            EXPECT_DOUBLE_EQ(*v, c.value) << c.answer;
    }
    PlotSamples s;
    const long long t0 = 1'700'000'000'000;
    // Add returns false for an answer that is not a number and keeps nothing for it.
    EXPECT_TRUE(s.Add(0, "?GN1", t0, "1"));
    EXPECT_FALSE(s.Add(0, "?GN1", t0 + 200, "Err=Unknown query"));
    EXPECT_TRUE(s.Add(1, "a,b", t0 + 100, "2.5"));
    // A sample older than KeepMs drops out. Seconds count from the earliest kept sample at t0+100,
    // so the last one shows (KeepMs+1-100)/1000 = 599.901, which fixes KeepMs at 600000.
    EXPECT_TRUE(s.Add(0, "?GN1", t0 + PlotSamples::KeepMs + 1, "3")); // the first one drops out
    EXPECT_EQ(s.Find(0)->Samples.size(), 1u);
    const std::string csv = s.CsvText();
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Time,Seconds,Entry,Value");
    EXPECT_NE(csv.find(",0,\"a,b\",2.5\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",599.901,?GN1,3\r\n"), std::string::npos) << csv;

    QTemporaryDir dir;
    const std::string path = (dir.path() + "/plot.csv").toStdString();
    EXPECT_EQ(s.SaveCsv(path), "");
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), csv);
    // SaveCsv returns an empty string on success and a message when the file cannot be written.
    EXPECT_NE(s.SaveCsv(dir.path().toStdString() + "/no/such/folder/x.csv"), "");
}

// Global, so the clock lambda below needs no capture.
qint64 g_traceMs = 0;

TEST(FrameTrace, KeepsTheLastTenThousandFrames)
{
    // One frame a second: beyond ten minutes, the count keeps them.
    ClearRecentFrames();
    g_traceMs = 1700000000000;
    SetFrameClock([] { return g_traceMs += 1000; });
    // There are 10005 frames a second apart, well over ten minutes. The limit keeps the last
    // RecentFrameLimit of them, ids 5 to 10004, and the first line starts with a 23-character
    // timestamp.
    for (int i = 0; i < 10005; ++i)
        TraceFrame("TX", "?VN" + std::to_string(i) + "\r", i);
    SetFrameClock(nullptr);
    EXPECT_EQ(RecentFrameCount(), RecentFrameLimit);
    const std::string text = RecentFramesText();
    EXPECT_EQ(text.find("id=4 "), std::string::npos);
    const size_t first = text.find(" TX id=5 \"?VN5<0D>\"\r\n");
    EXPECT_EQ(first, 23u) << text.substr(0, 80); // after "yyyy-MM-dd hh:mm:ss.zzz"
    EXPECT_NE(text.find("id=10004 "), std::string::npos);
    ClearRecentFrames();
}

} // namespace
