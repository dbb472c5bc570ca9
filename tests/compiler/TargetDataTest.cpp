/*
 * Tests LoadTarget and FindProperty. LoadTarget reads the targets.dat index in a folder and picks
 * the entry by name, ignoring case, and by version. It then loads that entry's VTP and HAL files
 * into a TargetRecord. FindProperty looks up OBJECT.PROPERTY names among the loaded properties.
 * Failures come back as a TargetLoadResult holding an error number and a detail string, except an
 * out-of-range number, which throws CompileFailure. Some tests use the fixture targets folder;
 * others write their own files into a temporary project folder.
 */
#include "CompilerFailure.h"
#include "CompilerTestSupport.h"
#include "TargetData.h"

#include <gtest/gtest.h>

namespace {

using compiler_test::FixtureTargets;

TEST(TargetDataTest, LoadsTheEntryOfNameAndVersion)
{
    TargetRecord t;
    EXPECT_EQ(LoadTarget(FixtureTargets(), "mv-31", 2.0f, t).error, 0);
    EXPECT_EQ(t.name, "MV-31");
    EXPECT_EQ(t.vtpFile, "vtp31v4.dat");
    EXPECT_FLOAT_EQ(t.versionNum, 4);
    EXPECT_EQ(t.labels, 8);
    EXPECT_EQ(t.size, 10000);
    EXPECT_EQ(t.globalVar, 100);
    EXPECT_EQ(t.TextRegisters(), 16);
    EXPECT_EQ(t.globalVarOffset, 10000);
    EXPECT_EQ(LoadTarget(FixtureTargets(), "MV-31", 1.0f, t).error, 0);
    EXPECT_FLOAT_EQ(t.versionNum, 2);
}

TEST(TargetDataTest, ReportsWhatIsMissing)
{
    TargetRecord t;
    // A listed name with an unlisted version gives 1001, and the detail is the asked version with
    // a leading blank.
    TargetLoadResult r = LoadTarget(FixtureTargets(), "MV-31", 2.5f, t);
    EXPECT_EQ(r.error, 1001);
    EXPECT_EQ(r.detail, " 2.5");
    EXPECT_EQ(LoadTarget(FixtureTargets(), "MV-9", 1, t).error, 1000);
    EXPECT_EQ(LoadTarget("/nonexistent/", "MV-31", 2, t).error, 1000);  // no targets.dat: Number 0
    // A missing VTP file is reported by its full path: the targets folder followed by the file
    // name from the entry.
    r = LoadTarget(FixtureTargets(), "MV-NOVTP", 1, t);
    EXPECT_EQ(r.error, 1002);
    EXPECT_EQ(r.detail, FixtureTargets() + "missing.dat");
    EXPECT_EQ(LoadTarget(FixtureTargets(), "MV-NOHAL", 1, t).error, 1003);
}

// A huge Number costs nothing: entries without a section all read as defaults
// (name "(none)", version 0), which only a project without a target matches.
TEST(TargetDataTest, HugeTargetCountsStopAfterTheLastSection)
{
    compiler_test::TempProject dir;
    const std::string folder = dir.Dir().string() + "/";
    // Number claims two billion entries, but only Device1 and Device3 exist. Device2 and every
    // later index read as default entries.
    WriteFileReplacing(folder + "targets.dat", "[TARGETS]\r\nNumber=2000000000\r\n[Device1]\r\nName=A\r\nVersion=5\r\n"
                                               "[Device3]\r\nName=T\r\nVersion=1\r\nHAL=h.dat\r\nVTP=v.dat\r\n");
    struct {
        const char *name;
        int error;
        const char *detail;
    } rows[] = {
        {"T", 1002, "v.dat"}, {"A", 1001, " 1"}, {"Z", 1000, "Z"}, {"(none)", 1002, "(none)"},
    };
    for (const auto &row : rows) {
        TargetRecord t;
        // Named rows ask for version 1 and "(none)" asks for version 0, because the factor is
        // whether the name starts with '('. For example, "(none)" gives 1.0f * 0 = 0.
        TargetLoadResult r = LoadTarget(folder, row.name, 1.0f * (row.name[0] != '('), t);
        EXPECT_EQ(r.error, row.error) << row.name;
        // For 1002 the detail is a path, so the expected value is prefixed with the folder. Row
        // "A" exists only at version 5, so asking for 1 gives 1001 with " 1". Row "Z" gives 1000
        // with the name.
        EXPECT_EQ(r.detail, row.error == 1002 ? folder + row.detail : std::string(row.detail)) << row.name;
    }
}

// Rows pin the operand, access and system flag read from the fixture's HAL file. A name must have
// text on both sides of its point and match a whole property name.
TEST(TargetDataTest, PropertyNamesAreFoundWithoutCase)
{
    TargetRecord t;
    ASSERT_EQ(LoadTarget(FixtureTargets(), "MV-31", 2, t).error, 0);
    struct {
        const char *name;
        bool found;
        const char *operand;
        int access;
        bool system;
    } rows[] = {
        {"TONEA.FREQ", true, "HN2", 0, false},  {"tonea.freq", true, "HN2", 0, false},
        {"SYSTEM.SOFTID", true, "HS1", 1, false}, {"TONEA.LEVEL", true, "HN3", 2, false},
        {"CAL.GAIN", true, "HN4", 0, true},      {"TONEA.F", false, "", 0, false},
        {".FREQ", false, "", 0, false},          {"TONEA", false, "", 0, false},
        {"BAD.TYPE", false, "", 0, false},       // after the record that stopped the reading
    };
    for (const auto &row : rows) {
        PropertyInfo p;
        EXPECT_EQ(FindProperty(t, row.name, p), row.found) << row.name;
        if (row.found) {
            EXPECT_EQ(p.operand, row.operand) << row.name;
            EXPECT_EQ(p.access, row.access) << row.name;
            EXPECT_EQ(p.system, row.system) << row.name;
        }
    }
}

TEST(TargetDataTest, PropertyRecordsFollowTheirRules)
{
    compiler_test::TempProject dir;
    auto write = [&](const std::string &name, const std::string &text) {
        WriteFileReplacing((dir.Dir() / name).string(), text);
    };
    write("targets.dat", "[TARGETS]\r\nNumber=1\r\n[Device1]\r\nName=T\r\nVersion=1\r\nHAL=h.dat\r\nVTP=v.dat\r\n");
    // Size and GlobalVarOffset are present but empty, which the checks further down rely on.
    write("v.dat", "[GENERAL]\r\nVersionNum=4\r\n[DATA]\r\nSize=\r\nGlobalVarOffset=\r\n");
    std::string hal = "[GENERAL]\r\nNumHops=1500\r\n[HOPDATA]\r\nheading\r\n";
    for (int i = 1500; i >= 1; --i)  // any order; only indexes 1..1000 are valid
        hal += std::to_string(i) + ",OBJ" + std::to_string(i) + ",P,FLOATING,,NO,0,1\r\n";
    write("h.dat", hal);
    TargetRecord t;
    ASSERT_EQ(LoadTarget(dir.Dir().string() + "/", "T", 1, t).error, 0);
    // The table has 1000 slots even though the first record stopped the reading, so none of them
    // is filled.
    EXPECT_EQ(t.properties.size(), 1000u);
    PropertyInfo p;
    // The first record (index 1500) is outside 1..1000: the reading stops at once.
    EXPECT_FALSE(FindProperty(t, "OBJ1.P", p));
    // Empty values stay empty and read as 0, not as the default.
    EXPECT_EQ(t.size, 0);
    EXPECT_EQ(t.globalVarOffset, 0);

    // The section name "[hopdata]" is in lower case, and quoted fields lose their quotes. Index 1
    // is a STRING and index 2 a FLOATING, which the HS1 and HN2 operands below reflect. The second
    // [HOPDATA] set rewrites slot 3, then stops at its TEXT record, so slot 1 keeps A.B.C.
    write("h.dat", "[GENERAL]\r\nNumHops=3\r\n[hopdata]\r\nheading\r\n2,\"TonEA\",\"freq\",FLOATING,READONLY,YES,0,1\r\n"
                   "1,A,B.C,STRING,,NO,0,1\r\n3,Q,RS,FLOATING,,NO,0,1\r\nx\r\n[HOPDATA]\r\nheading\r\n"
                   "3,X,YZ,floating,writeonly,no,0,1\r\n2,X,BAD,TEXT,,NO,0,1\r\n1,X,LATE,STRING,,NO,0,1\r\n");
    ASSERT_EQ(LoadTarget(dir.Dir().string() + "/", "T", 1, t).error, 0);
    EXPECT_TRUE(FindProperty(t, "TONEA.FREQ", p));
    EXPECT_EQ(p.operand, "HN2");
    EXPECT_TRUE(FindProperty(t, "A.B.C", p));  // split at the first point
    EXPECT_EQ(p.operand, "HS1");
    EXPECT_TRUE(FindProperty(t, "X.YZ", p));  // a later [HOPDATA] set replaces entry 3
    EXPECT_EQ(p.access, 2);
    // Slot 3 held Q.RS until the later set replaced it with X.YZ.
    EXPECT_FALSE(FindProperty(t, "Q.RS", p));
    EXPECT_FALSE(FindProperty(t, "X.LATE", p));  // after the record that stopped the reading

    // A Size beyond the int range makes LoadTarget throw instead of returning an error number.
    write("v.dat", "[DATA]\r\nSize=99999999999\r\n");
    EXPECT_THROW(LoadTarget(dir.Dir().string() + "/", "T", 1, t), CompileFailure);
}

} // namespace
