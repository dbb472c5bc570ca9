// The readers of the debug file and the symbol file.
#include "DebugFile.h"
#include "SymbolFile.h"

#include <gtest/gtest.h>

namespace
{

// Records as the compiler writes them; the second line holds a literal with
// the separator's look-alike, the last two come from a debug build.
const char *kDebugText = "0,\"BUF1\",0,\"\",\"\"\r\n"
                         "6,\"X1\",3,\"PROCESS MAIN\",\"main.src\"\r\n"
                         "8,\"TIS\",5,\"GS1\",5,\"X$ = \",5,\"\",\"main.src\"\r\n"
                         "20,\"TIN1GN1\",7,\"   N = 1\",\"main.src\"\r\n"
                         "27,\"TGN1VN6AAIN1TVN6GN1\",12,\"N = N + 1\",\"lib.src\"\r\n";

// Fields are kept exactly as quoted. The third record has three `",5,"` sequences and only the
// middle one separates the fields, so Code and Text keep the outer ones. A split at the first or
// the last would shift Line, Text and File.
TEST(DebugFileReader, FieldsOfEachRecord)
{
    DebugFile f;
    f.Parse(kDebugText);
    ASSERT_EQ(f.Records().size(), 5u);
    const StatementRecord &lit = f.Records()[2];
    EXPECT_EQ(lit.Address, 8);
    EXPECT_EQ(lit.Code, "TIS\",5,\"GS1");
    EXPECT_EQ(lit.Line, 5);
    EXPECT_EQ(lit.Text, "X$ = \",5,\"");
    EXPECT_EQ(lit.File, "main.src");
    // Leading spaces of the statement text are kept, not trimmed.
    EXPECT_EQ(f.Records()[3].Text, "   N = 1");
    // Five fields per record, with no loop-depth or halt field, read as a non-debug build.
    EXPECT_FALSE(f.FromDebugBuild());
}

TEST(DebugFileReader, StatementAtCounter)
{
    DebugFile f;
    f.Parse(kDebugText);
    struct Row {
        int pc;
        int line; // 0: none
        const char *file;
    } rows[] = {{0, 0, ""},          {5, 0, ""},          {6, 3, "main.src"},  {19, 5, "main.src"},
                {20, 7, "main.src"}, {26, 7, "main.src"}, {27, 12, "lib.src"}, {999, 12, "lib.src"}};
    for (const Row &r : rows) {
        const StatementRecord *s = f.StatementAt(r.pc);
        EXPECT_EQ(s ? s->Line : 0, r.line) << "pc " << r.pc;
        EXPECT_EQ(s ? s->File : std::string(), r.file) << "pc " << r.pc;
    }
}

TEST(DebugFileReader, NextStatementLine)
{
    DebugFile f;
    f.Parse(kDebugText);
    EXPECT_EQ(f.NextStatementLine("main.src", 6), 7);
    // File names compare without regard to case.
    EXPECT_EQ(f.NextStatementLine("MAIN.SRC", 7), 7);
    EXPECT_EQ(f.NextStatementLine("main.src", 8), 0);
    EXPECT_EQ(f.NextStatementLine("lib.src", 1), 12);
}

TEST(DebugFileReader, DebugBuildMarksHaltingStatements)
{
    // Debug-build records carry two more fields, a loop depth and a one-letter halt mark. A blank
    // mark means the statement cannot halt, so the line search skips it.
    DebugFile f;
    f.Parse("0,\"BUF1\",0,\"\",\"\",0, \r\n"
            "4,\"X1\",2,\"PROCESS MAIN\",\"main.src\",0, \r\n"
            "6,\"ZH0TIN1GN1\",4,\"N = 1\",\"main.src\",0,B\r\n"
            "16,\"TGN0VN6AGVN2JFIN38ZH0SOSR\",9,\"END LOOP\",\"main.src\",1,S\r\n");
    ASSERT_TRUE(f.FromDebugBuild());
    ASSERT_EQ(f.Records().size(), 4u);
    EXPECT_EQ(f.Records()[2].Halt, 'B');
    EXPECT_EQ(f.Records()[3].LoopDepth, 1);
    EXPECT_EQ(f.NextStatementLine("main.src", 1), 4); // the PROCESS line cannot halt
    EXPECT_EQ(f.NextStatementLine("main.src", 5), 9);
}

TEST(DebugFileReader, BrokenLinesArePassedOver)
{
    DebugFile f;
    // Of these five lines only the first and last become records. The line with no fields, the
    // non-numeric line number and the missing address are each dropped, and a line ending in a
    // bare LF is accepted.
    f.Parse("0,\"BUF1\",0,\"\",\"\"\r\ngarbage\r\n12,\"T\",x,\"y\",\"f\"\r\n,\"T\",1,\"y\",\"f\"\r\n3,\"T\","
            "1,\"y\",\"f.src\"\n");
    ASSERT_EQ(f.Records().size(), 2u);
    EXPECT_EQ(f.Records()[1].File, "f.src");
    std::string error;
    // A file that cannot be opened returns false and fills the error text.
    EXPECT_FALSE(f.Read("/nonexistent/x.dbg", error));
    EXPECT_FALSE(error.empty());
}

// Width must be at least Text.size(); every field passed here fits its column, so the fixed-width
// layout lines up.
std::string Pad(const std::string &Text, size_t Width)
{
    return Text + std::string(Width - Text.size(), ' ');
}

std::string SymbolText()
{
    // Builds one [VARIABLE] entry: kind, type, then name and scope padded to 32. Then come the
    // location followed by two spaces and the declaring line as L=n padded to 10.
    auto var = [](int i, const char *kind, const char *type, const char *name, const char *scope,
                  const char *loc, int line, const char *file) {
        return "Ident" + std::to_string(i) + "=" + kind + "," + type + "," + Pad(name, 32) + "," +
               Pad(scope, 32) + "," + loc + "  ," + Pad("L=" + std::to_string(line), 10) + "," + file +
               "\r\n";
    };
    // Number says 7, yet six entries come back below, so the count does not require every entry to
    // parse.
    std::string t = "[VARIABLE]\r\nNumber=7\r\n";
    t += var(0, "G", "N", "TOTAL", "_GLOBAL", "GN1", 1, "main.src");
    t += var(1, "V", "N", "I", "MAIN", "GN2", 4, "main.src");
    t += var(2, "C", "S", "SEP", "_GLOBAL", "IS\",\"", 2, "main.src"); // splits: passed over
    t += var(3, "Y", "N", "A", "ADDUP", "VN11", 1, "lib.src");
    t += var(4, "V", "N", "I", "ADDUP", "GN3", 2, "lib.src");
    t += var(5, "V", "S", "NAME", "_main.src", "GS4", 2, "main.src");
    t += var(6, "E", "N", "SHARED", "MAIN", "GN10001", 5, "main.src");
    t += "[PROCESS]\r\nNumber=1\r\nIdent0=" + Pad("MAIN", 32) + "," + Pad("1", 16) + ",-1,0," +
         Pad("L=3", 10) + ",main.src\r\n";
    t += "[SUB]\r\nNumber=1\r\nIdent0=" + Pad("ADDUP", 32) + "," + Pad("", 16) + "," + Pad("_GLOBAL", 32) +
         ",1,40," + Pad("L=1", 10) + ",lib.src\r\n";
    t += "[FUNCTION]\r\nNumber=0\r\n[LABEL]\r\nNumber=0\r\n";
    return t;
}

TEST(SymbolFileReader, RecordsAndBlocks)
{
    SymbolFile s;
    s.Parse(SymbolText());
    ASSERT_EQ(s.Variables().size(), 6u);
    EXPECT_EQ(s.Variables()[0].Name, "TOTAL");
    EXPECT_EQ(s.Variables()[0].Location, "GN1");
    EXPECT_EQ(s.Variables()[1].Scope, "MAIN");
    EXPECT_EQ(s.Variables()[1].Line, 4);
    // PROCESS and SUB blocks share one list in file order, told apart by Kind.
    ASSERT_EQ(s.Blocks().size(), 2u);
    EXPECT_EQ(s.Blocks()[1].Kind, 'S');
    EXPECT_EQ(s.Blocks()[1].Entry, 40);
    EXPECT_EQ(s.Blocks()[1].Parameters, 1);
}

TEST(SymbolFileReader, VariablesInScopeAtALine)
{
    SymbolFile s;
    s.Parse(SymbolText());
    struct Row {
        const char *file;
        int line;
        std::vector<std::string> names;
    } rows[] = {
        {"main.src", 6, {"I", "SHARED", "NAME", "TOTAL"}},
        {"lib.src", 3, {"A", "I", "TOTAL"}},
        {"main.src", 2, {"NAME", "TOTAL"}}, // before the process: file scope and globals
    };
    for (const Row &r : rows) {
        std::vector<std::string> names;
        for (const SymbolVariable &v : s.VariablesAt(r.file, r.line))
            names.push_back(v.Name);
        EXPECT_EQ(names, r.names) << r.file << ":" << r.line;
    }
    EXPECT_EQ(s.VariablesAt("lib.src", 3)[1].Location, "GN3"); // the SUB's own I
}

} // namespace
