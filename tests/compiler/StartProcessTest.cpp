// The project's start process not declared: the compile warns, the code stays.
#include "CompilerTestSupport.h"
#include "StartProcessCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

TEST(StartProcess, WarningWhenNoProcessHasTheProjectsName)
{
    const struct {
        const char *StartProcess;
        const char *Source;
        const char *Warning;
    } cases[] = {
        {"Start", "PROCESS MAIN\nEND PROCESS\nPROCESS OTHER\nEND PROCESS\n",
         "Warning:  No PROCESS START is declared for the project's start process; the program starts at "
         "PROCESS "
         "MAIN."},
        {"Start", "PROCESS MAIN\nEND PROCESS\nPROCESS START\nEND PROCESS\n", ""},
        {"start", "PROCESS Start\nEND PROCESS\n", ""},
        {"(none)", "PROCESS MAIN\nEND PROCESS\n", ""},
        {"", "PROCESS MAIN\nEND PROCESS\n", ""},
        {"Start", "SUB S\nEND SUB\n", ""}, // no process at all
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.StartProcess) + " / " + c.Source);
        compiler_test::TempProject p;
        p.Option("StartProcess", c.StartProcess);
        p.Source("main.src", c.Source);
        const compiler_test::Result r = p.Compile();
        ASSERT_EQ(r.errors, 0);
        EXPECT_EQ(StartProcessWarning(p.File(".sym").string(), c.StartProcess), c.Warning);
    }
}

TEST(StartProcess, MvatcPrintsTheWarningAfterTheSizesAndTheFilesStay)
{
    compiler_test::TempProject p;
    p.Source("main.src", "PROCESS MAIN\nEND PROCESS\n");
    const compiler_test::Result plain = p.Compile("D");
    p.Option("StartProcess", "Start");
    const compiler_test::Result named = p.Compile("D");
    EXPECT_EQ(named.code, plain.code); // the code stays as it is
    const std::string out = (p.Dir() / "out.txt").string();
    const std::string command = std::string(MV_BIN_DIR) + "/mvatc " + p.WriteProject() + " -t " +
                                compiler_test::FixtureTargets() + " >" + out;
    const int raw = std::system(command.c_str());
    EXPECT_EQ(raw, 0);
    const std::string text = compiler_test::ReadText(out);
    EXPECT_NE(text.find("(0.0% used)\nWarning:  No PROCESS START is declared"), std::string::npos) << text;
}

} // namespace
