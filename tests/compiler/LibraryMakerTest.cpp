// Making a library from its source: the declarations its definition file
// lists, the files installed, and the same from mvatc.
#include "LibraryMaker.h"
#include "CompilerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

namespace fs = std::filesystem;

const char *const LibrarySource = "' Two tones at once.\n"
                                  "SUB TN_Pair(NUMERIC A, NUMERIC B)\n"
                                  "    LOCAL NUMERIC X\n"
                                  "    CONST INNER = 2\n"
                                  "    X = A + B\n"
                                  "END SUB\n"
                                  "\n"
                                  "CONST LIMIT = 5\n"
                                  "' Twice the value.\n"
                                  "' (numeric)\n"
                                  "FUNCTION NUMERIC LL_Twice(NUMERIC T)\n"
                                  "END FUNCTION\n"
                                  "SUB TN_Off\n"
                                  "END SUB\n";

TEST(LibraryMaker, DeclarationsAreTheRoutinesAndTheOuterConstants)
{
    const std::vector<LibraryDeclaration> found = LibraryDeclarations(LibrarySource);
    const struct {
        const char *Kind, *Name, *Declaration;
        int Line;
        std::vector<std::string> Comment;
    } expected[] = {
        {"SUB", "TN_Pair", "SUB TN_Pair(NUMERIC A, NUMERIC B)", 2, {"Two tones at once."}},
        {"CONST", "LIMIT", "CONST LIMIT = 5", 8, {}},
        {"FUNCTION",
         "LL_Twice",
         "FUNCTION NUMERIC LL_Twice(NUMERIC T)",
         11,
         {"Twice the value.", "(numeric)"}},
        {"SUB", "TN_Off", "SUB TN_Off", 13, {}},
    };
    ASSERT_EQ(found.size(), std::size(expected));
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(found[i].Kind, expected[i].Kind);
        EXPECT_EQ(found[i].Name, expected[i].Name);
        EXPECT_EQ(found[i].Declaration, expected[i].Declaration);
        EXPECT_EQ(found[i].Line, expected[i].Line);
        EXPECT_EQ(found[i].Comment, expected[i].Comment);
    }
}

class MakeLibraryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fs::create_directories(p.Dir() / "src");
        build.Source = (p.Dir() / "src" / "sig.src").string();
        build.LibraryFolder = (p.Dir() / "lib").string();
        build.Target = "MV-31";
        build.TargetVersion = "2.0";
        build.TargetFolder = compiler_test::FixtureTargets();
    }
    void WriteSource(const std::string &Text) const
    {
        std::string crlf;
        for (char c : Text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        WriteFileReplacing(build.Source, crlf);
    }
    std::string Lib(const std::string &Name) const { return (p.Dir() / "lib" / Name).string(); }

    compiler_test::TempProject p;
    LibraryBuild build;
};

TEST_F(MakeLibraryTest, InstallsSourceSymbolsAndDefinition)
{
    WriteSource(LibrarySource);
    std::vector<std::string> lines;
    // MakeLibrary returns 0 on success; on failure the first message line is printed with the
    // assertion so the cause shows in the test log.
    ASSERT_EQ(MakeLibrary(build, lines), 0) << (lines.empty() ? "" : lines[0]);
    // The installed source must match the CRLF file byte for byte.
    EXPECT_EQ(compiler_test::ReadText(Lib("sig.src")), compiler_test::ReadText(build.Source));
    const std::string sym = compiler_test::ReadText(Lib("sig.sym"));
    // The symbol file lists routine names in capitals, and Number=2 counts both SUBs, TN_Pair and
    // TN_Off.
    EXPECT_NE(sym.find("[SUB]\r\nNumber=2\r\nIdent0=TN_PAIR"), std::string::npos) << sym;
    const std::string def = compiler_test::ReadText(Lib("sig.def"));
    // rfind with position 0 is a starts-with check: the header names the library from the file
    // stem in capitals, then the source file, target and version.
    EXPECT_EQ(def.rfind("SIG library  (sig.src)    MV-31, version 2.0 and later\r\n", 0), 0u) << def;
    // The comment lines taken from above a declaration are written beneath it, indented by four
    // spaces.
    EXPECT_NE(def.find("\r\nSUB TN_Pair(NUMERIC A, NUMERIC B)\r\n    Two tones at once.\r\n"),
              std::string::npos)
        << def;
    EXPECT_NE(def.find("\r\nCONST LIMIT = 5\r\n"), std::string::npos) << def;
    // INNER is a CONST inside a SUB, so it must not reach the definition file.
    EXPECT_EQ(def.find("INNER"), std::string::npos) << def;
    ASSERT_EQ(lines.size(), 1u);
    // One summary line names all three installed files.
    EXPECT_NE(lines[0].find("sig.src, sig.sym and sig.def"), std::string::npos) << lines[0];
}

TEST_F(MakeLibraryTest, ErrorsAreListedAndNothingIsInstalled)
{
    WriteSource("SUB TN_Bad\n    Y = 1\nEND SUB\n");
    std::vector<std::string> lines;
    // The failing build returns 1 here, with exactly one listed error line.
    EXPECT_EQ(MakeLibrary(build, lines), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Line:  0002,  Error:  1031", 0), 0u) << lines[0];
    // On error neither the symbol file nor the definition file may appear in the library folder.
    EXPECT_FALSE(fs::exists(Lib("sig.sym")));
    EXPECT_FALSE(fs::exists(Lib("sig.def")));

    build.Source = (p.Dir() / "missing.src").string();
    // The same lines vector is reused and still holds one entry afterwards, so MakeLibrary
    // replaces its contents rather than appending; an unreadable source returns -1.
    EXPECT_EQ(MakeLibrary(build, lines), -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Can't read the library source file:  " + build.Source);
}

TEST_F(MakeLibraryTest, FromTheCommandLine)
{
    WriteSource(LibrarySource);
    auto run = [&](const std::string &Args) {
        const std::string command = std::string(MV_BIN_DIR) + "/mvatc --make-library " + Args + " >" +
                                    (p.Dir() / "out.txt").string() + " 2>&1";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status; a zero low byte means a normal exit with the code in
        // the next byte, so a raw 512 gives exit code 2, and anything else maps to -1.
        return raw >= 0 && raw % 256 == 0 ? raw / 256 : -1;
    };
    EXPECT_EQ(
        run(build.Source + " --target MV-31 2.0 -t " + build.TargetFolder + " --lib " + build.LibraryFolder),
        0)
        << compiler_test::ReadText(p.Dir() / "out.txt");
    EXPECT_TRUE(fs::exists(Lib("sig.def")));
    // Without --target, mvatc exits with 2 and its usage text names the --target option.
    EXPECT_EQ(run(build.Source), 2); // no target
    EXPECT_NE(compiler_test::ReadText(p.Dir() / "out.txt").find("--target NAME VERSION"), std::string::npos);
}

} // namespace
