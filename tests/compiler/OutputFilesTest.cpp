// Symbol, program and debug files and the size summary.

#include "CompilerTestSupport.h"
#include "OutputFiles.h"

#include <gtest/gtest.h>

namespace {

using compiler_test::Lines;
using compiler_test::ReadText;
using compiler_test::Result;
using compiler_test::TempProject;

// Cuts text to width, then pads it with spaces, so Pad("MSG", 32) is MSG plus 29 spaces, and the
// 38-character N234… name in the test below is cut to its first 32 characters.
std::string Pad(const std::string &text, size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

TEST(OutputFilesTest, SymbolFileHoldsEveryTableInFixedWidthFields)
{
    TempProject p;
    p.Source("main.src", "GLOBAL STRING MSG\n"
                         "FUNCTION NUMERIC F(NUMERIC A)\nEND FUNCTION\n"
                         "FUNCTION STRING G\nEND FUNCTION\n"
                         "SUB S\nEND SUB\n"
                         "PROCESS MAIN\n"
                         "CONST PI = 3.14159\n"
                         "EXPORT NUMERIC R 5\n"
                         "LOCAL NUMERIC COUNT\n"
                         "LOCAL NUMERIC N2345678901234567890123456789012345678\n"
                         "LABEL HERE\n"
                         "END PROCESS\n");
    p.Option("StartProcess", "MAIN");
    Result r = p.Compile();
    ASSERT_EQ(r.errors, 0) << r.errorLines.at(0);
    // SUBs, FUNCTIONs and GLOBALs are listed in the _GLOBAL scope; the process's own names are
    // listed under MAIN.
    std::string g = Pad("_GLOBAL", 32), m = Pad("MAIN", 32);
    // Lines splits the CRLF file into lines; each row also ends with the source line and file
    // name, and every table keeps declaration order.
    EXPECT_EQ(Lines(ReadText(p.File(".sym"))),
              (std::vector<std::string>{
                  "[VARIABLE]", "Number=6",
                  "Ident0=G,S," + Pad("MSG", 32) + "," + g + ",GS1  ,L=1       ,main.src",
                  "Ident1=Y,N," + Pad("A", 32) + "," + Pad("F", 32) + ",VN11  ,L=2       ,main.src",
                  "Ident2=C,N," + Pad("PI", 32) + "," + m + ",IN3.14159  ,L=9       ,main.src",
                  "Ident3=E,N," + Pad("R", 32) + "," + m + ",GN10005  ,L=10      ,main.src",
                  "Ident4=V,N," + Pad("COUNT", 32) + "," + m + ",GN17  ,L=11      ,main.src",
                  "Ident5=V,N,N2345678901234567890123456789012," + m + ",GN18  ,L=12      ,main.src",
                  "[PROCESS]", "Number=1",
                  "Ident0=" + m + "," + Pad("1", 16) + ",-1,0,L=8       ,main.src",
                  "[SUB]", "Number=1",
                  "Ident0=" + Pad("S", 32) + "," + Pad("", 16) + "," + g + ",0,23,L=6       ,main.src",
                  "[FUNCTION]", "Number=2",
                  "Ident0=" + Pad("F", 32) + "," + Pad("GN100", 16) + "," + g + ",1,N,4,L=2       ,main.src",
                  "Ident1=" + Pad("G", 32) + "," + Pad("GS84", 16) + "," + g + ",0,S,13,L=4       ,main.src",
                  "[LABEL]", "Number=1",
                  "Ident0=" + Pad("HERE", 32) + "," + Pad("_label", 16) + "," + m + ",27,L=13      ,main.src"}));
    // Process space: MSG 1..16, COUNT 17, N... 18, F 100, G 84..99 = 35 registers;
    // global space: EXPORT R at 5.
    EXPECT_EQ(r.summary, "30|0.3|3|2|35.0|1|0|1.0|");
}

// An empty source still compiles to the three characters BUF, and each of the five symbol sections
// is written with Number=0.
TEST(OutputFilesTest, EmptyTablesStillWriteTheirHeaders)
{
    TempProject p;
    p.Source("main.src", "");
    Result r = p.Compile();
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.code, "BUF");
    EXPECT_EQ(ReadText(p.File(".sym")),
              "[VARIABLE]\r\nNumber=0\r\n[PROCESS]\r\nNumber=0\r\n[SUB]\r\nNumber=0\r\n[FUNCTION]\r\nNumber=0\r\n"
              "[LABEL]\r\nNumber=0\r\n");
    // 3 bytes out of a Size of 10000 is 0.03%, which rounds down to 0.0.
    EXPECT_EQ(r.summary, "3|0.0|0|0|0.0|0|0|0.0|");
}

TEST(OutputFilesTest, ErrorsDeleteTheProgramFileButWriteSymbols)
{
    TempProject p;
    p.Source("main.src", "PROCESS P\nEND PROCESS\n");
    // A first clean compilation writes a program file, so the next step shows that errors remove
    // an existing one.
    EXPECT_TRUE(p.Compile().programWritten);
    p.Source("main.src", "PROCESS P\nLOCAL NUMERIC X\nX = Y\nEND PROCESS\n");
    Result r = p.Compile("CD");
    EXPECT_EQ(r.errors, 1);
    EXPECT_FALSE(r.programWritten);
    // The symbol file is still written for the declared X despite the error.
    EXPECT_NE(ReadText(p.File(".sym")).find("Ident0=V,N,X"), std::string::npos);
    // A later clean compilation removes the old error file.
    p.Source("main.src", "PROCESS P\nEND PROCESS\n");
    EXPECT_EQ(p.Compile().errorLines.size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(p.File(".err")));
}

TEST(OutputFilesTest, SummaryPercentOfSize)
{
    // 2500 characters of a Size of 10000.
    std::string body = "PROCESS P\nLOCAL NUMERIC X\n";
    for (int i = 0; i < 356; ++i)
        body += "X = 5\n";  // 7 characters each
    TempProject p;
    p.Source("main.src", body + "STOP 1\nEND PROCESS\n");  // 6 + 2492 + 3 + 3 = 2504
    Result r = p.Compile();
    ASSERT_EQ(r.errors, 0);
    // 356 copies of the statement at 7 code characters each give 2492, which with the rest of the
    // code totals 2504.
    EXPECT_EQ(r.code.size(), 2504u);
    // 2504 of 10000 is 25.04%, shown as 25.0; the first ten characters cover exactly the size and
    // percent fields.
    EXPECT_EQ(r.summary.substr(0, 10), "2504|25.0|");
}

TEST(OutputFilesTest, UnwritableDebugFileEndsTheCompilationBeforeTheProgramFile)
{
    TempProject p;
    p.Source("main.src", "PROCESS P\nEND PROCESS\n");
    // A non-empty directory at the .dbg path makes the debug file impossible to write.
    std::filesystem::create_directories(p.File(".dbg") / "in-the-way");
    Result r = p.Compile();
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.errorLines,
              (std::vector<std::string>{" 75 | Path/File access error | Source: " + p.File(".dbg").string()}));
    // Neither the program nor the symbol file appears, so the debug file is written before both
    // and its failure stops the compilation.
    EXPECT_FALSE(r.programWritten);
    EXPECT_FALSE(std::filesystem::exists(p.File(".sym")));
}

TEST(OutputFilesTest, PercentagesHaveOneDecimalAndRoundHalvesUp)
{
    struct {
        int64_t part, whole;
        const char *text;
    } rows[] = {
        {2500, 10000, "25.0"}, {49, 400, "12.3"}, {1, 2000, "0.1"}, {1, 3, "33.3"},  {2, 3, "66.7"},
        {3, 2000, "0.2"},      {1, 8, "12.5"},    {400, 400, "100.0"}, {0, 400, "0.0"}, {5, 0, "0.0"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PercentText(row.part, row.whole), row.text) << row.part << "/" << row.whole;
}

TEST(OutputFilesTest, DebugFileMapsStatementsToCode)
{
    TempProject p;
    p.Option("Debug", "YES");
    p.Source("main.src", "PROCESS P\nLOCAL NUMERIC X\n  X = 1 ; one\nEND PROCESS\n");
    Result r = p.Compile();
    ASSERT_EQ(r.errors, 0);
    std::vector<std::string> lines = Lines(ReadText(p.File(".dbg")));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "5,\"X1:\",1,\"PROCESS P\",\"main.src\"");
    // Each row gives the code offset, the generated code, the source line number, the source text
    // with its indentation and ; comment, and the file.
    EXPECT_EQ(lines[2], "8,\"TIN1GN1:\",3,\"  X = 1 ; one\",\"main.src\"");
    EXPECT_EQ(lines[3], "16,\"ZS0:\",4,\"END PROCESS\",\"main.src\"");
}

} // namespace

namespace {

// The project's Path and LibFile entries are relative, so they must resolve against the program
// folder set below, not the working directory.
TEST(ProjectPathsTest, RelativePathsLieInTheProgramFolder)
{
    TempProject p;
    std::filesystem::create_directories(p.Dir() / "projects" / "demo");
    std::filesystem::create_directories(p.Dir() / "lib");
    WriteFileReplacing((p.Dir() / "projects" / "demo" / "main.src").string(), "PROCESS P\r\nCALL BEEP\r\nEND PROCESS\r\n");
    WriteFileReplacing((p.Dir() / "lib" / "beep.src").string(), "SUB BEEP\r\nEND SUB\r\n");
    std::string prj = (p.Dir() / "projects" / "demo" / "demo.prj").string();
    WriteFileReplacing(prj, "[GENERAL]\r\nName=demo\r\nPath=projects\\demo\\\r\n[SOURCE]\r\nNumber= 1\r\nSource1=main.src\r\n"
                            "[LIBRARY]\r\nNumber= 1\r\nLibFile1= 0@lib\\beep.src\r\n"
                            "[OPTIONS]\r\nTarget=MV-31\r\nVersion=2\r\nDebug=-1\r\n");
    // The program folder is global state, so it is reset to empty straight after the compilation,
    // before any check, so later tests see the default.
    SetProgramFolder(p.Dir().string());
    std::string summary;
    int errors = CompileProject(prj, "CD", summary, compiler_test::FixtureTargets() + "..\\targets\\");
    std::string errPath = ProjectOutputFile(prj, ".err");
    SetProgramFolder("");
    EXPECT_EQ(errors, 0) << ReadText(p.Dir() / "projects" / "demo" / "demo.err");
    // The call to BEEP compiles, so the SUB was loaded from lib\beep.src under the program folder;
    // the program file ends with CRLF.
    EXPECT_EQ(ReadText(p.Dir() / "projects" / "demo" / "demo.obc"), "BUF1:X1:SJIN15JUIN00028:ZS0:SR:\r\n");
    // The error file is placed beside the project file, with its extension replaced.
    EXPECT_EQ(errPath, (p.Dir() / "projects" / "demo" / "demo.err").string());
}

} // namespace
