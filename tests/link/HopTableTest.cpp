// Loading the property table from a HAL data file and finding names in it.
#include "HopTable.h"

#include "INIdata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The static counter gives each call a new name, such as hal1.dat or hal2.dat. Because it keeps
// counting across tests, no file is ever overwritten within one run.
std::string WriteHal(const QTemporaryDir &dir, const std::string &body)
{
    static int n = 0;
    const std::string path = dir.filePath(QStringLiteral("hal%1.dat").arg(++n)).toStdString();
    WriteFileReplacing(path, body);
    return path;
}

// The table declares three records. The line after [HOPDATA] is a column header that is not a
// record.
const std::string Header =
    "[GENERAL]\r\nNumHops=3\r\nHopVrs=3\r\nGetHopVrsCmd=?HS2\r\n\r\n[HOPDATA]\r\nIndex,...\r\n";

struct LoadCase {
    const char *name;
    std::string body;
    bool loads;
    // Index of TONEA.FREQ, or 0 when it is absent.
    int foundIndex; // of "TONEA.FREQ", 0 when absent
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }

class HopLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(HopLoad, LoadsOrRefuses)
{
    QTemporaryDir dir;
    HopTable table;
    const LoadCase &c = GetParam();
    EXPECT_EQ(table.Load(WriteHal(dir, c.body)), c.loads);
    EXPECT_EQ(table.Find("TONEA.FREQ"), c.foundIndex);
}

// The cases show the following: records may come in any order and in any case; line feeds alone
// and quoted fields are accepted; a bad type, an index above NumHops, or too few records makes the
// whole load fail; and a missing count or a count of 1000 is refused. A bad record in a later
// [HOPDATA] set does not undo a load whose first set is complete. Record 3 in that later set still
// replaces the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Files, HopLoad,
    ::testing::Values(
        LoadCase{"complete",
                 Header + "3,TonEA,freq,FLOATING,READWRITE,NO,0,4000\r\n1,SYSTEM,SOFTID,STRING,READONLY,NO,0,"
                          "0\r\n2,A,BB,STRING,,,,\r\n",
                 true, 3},
        LoadCase{"lf_only_and_quoted",
                 "[GENERAL]\nNumHops=2\n[HOPDATA]\nh\n\"1\",\"TONEA\",\"FREQ\",\"floating\",\"\",\"no\","
                 "\"0\",\"1,5\"\n2,X,YY,STRING,,,,\n",
                 true, 1},
        LoadCase{"bad_type_in_first_set",
                 Header + "1,TONEA,FREQ,FLOATING,,,,\r\n2,X,YY,BOOLEAN,,,,\r\n3,X,ZZ,STRING,,,,\r\n", false,
                 0}, // what was read before the bad record is forgotten
        LoadCase{"index_beyond_count",
                 Header + "1,A,BB,STRING,,,,\r\n4,TONEA,FREQ,FLOATING,,,,\r\n3,X,ZZ,STRING,,,,\r\n", false,
                 0},
        LoadCase{"file_ends_inside_records", Header + "1,A,BB,STRING,,,,\r\n", false, 0},
        LoadCase{"second_set_bad_after_complete_first",
                 Header + "1,A,BB,STRING,,,,\r\n2,B,CC,STRING,,,,\r\n3,C,DD,STRING,,,,\r\n[HOPDATA]"
                          "\r\nh\r\n3,TONEA,FREQ,FLOATING,,,,\r\n0,bad,,,,,,\r\n",
                 true, 3},
        LoadCase{"no_count", "[GENERAL]\r\n[HOPDATA]\r\nh\r\n1,TONEA,FREQ,FLOATING,,,,\r\n", false, 0},
        LoadCase{"count_1000", "[GENERAL]\r\nNumHops=1000\r\n[HOPDATA]\r\nh\r\n1,TONEA,FREQ,FLOATING,,,,\r\n",
                 false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HopTable, NamesAndFields)
{
    QTemporaryDir dir;
    HopTable table;
    // TONEA.FREQ appears at both index 2 and index 3, and Find returns 2, the lower index.
    ASSERT_TRUE(table.Load(WriteHal(
        dir, Header +
                 "1,SYSTEM,SOFTID,STRING,READONLY,NO,0,0\r\n2,TONEA,FREQ,FLOATING,writeonly,yes,-5.5,4000\r\n"
                 "3,TONEA,FREQ,STRING,,,,\r\n")));
    struct Row {
        const char *name;
        int index;
    } rows[] = {{"system.softid", 1}, {"SYSTEM.SOFTID", 1}, {"TonEA.Freq", 2}, {"A.B", 0},
                {".SOFTID", 0},       {"SYSTEM.", 0},       {"", 0},           {"SYSTEMSOFTID", 0},
                {"SYSTEM.SOFT", 0}};
    for (const Row &r : rows)
        EXPECT_EQ(table.Find(r.name), r.index) << r.name;
    // In record 2, "writeonly" reads as access 2, "yes" as system, and FLOATING as not text.
    const HopEntry *e = table.At(2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Access, 2);
    EXPECT_TRUE(e->System);
    EXPECT_FALSE(e->IsText);
    EXPECT_FLOAT_EQ(e->MinVal, -5.5f);
    EXPECT_FLOAT_EQ(e->MaxVal, 4000.0f);
    // At returns null for index 0 and for any index past the count.
    EXPECT_EQ(table.At(0), nullptr);
    EXPECT_EQ(table.At(4), nullptr);
}

TEST(HopTable, RecordFieldsMayBeQuoted)
{
    // Spaces around fields are trimmed and quotation marks removed. A comma inside quotes stays in
    // the field, and an empty field is kept as "".
    const auto f = SplitHopRecord(" 7 , \"TONE, A\" ,FREQ,\"STRING\",,x");
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0], "7");
    EXPECT_EQ(f[1], "TONE, A");
    EXPECT_EQ(f[3], "STRING");
    EXPECT_EQ(f[4], "");
    EXPECT_EQ(f[5], "x");
}

} // namespace
