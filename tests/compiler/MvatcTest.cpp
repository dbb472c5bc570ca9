// The command-line compiler: output and exit status.

#include "CompilerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Result of one mvatc run: its exit status plus the full text written to stdout and to stderr.
struct MvatcRun {
    int status;
    std::string out, err;
};

MvatcRun Mvatc(const compiler_test::TempProject &p, const std::string &args)
{
    std::string out = (p.Dir() / "out.txt").string(), err = (p.Dir() / "err.txt").string();
    // stdout and stderr go to separate files so each stream can be checked on its own.
    std::string command = std::string(MV_BIN_DIR) + "/mvatc " + args + " >" + out + " 2>" + err;
    int raw = std::system(command.c_str());
    // For example a raw status of 256 gives exit code 1.
    int status = raw >= 0 && raw % 256 == 0 ? raw / 256 : -1;  // the exit code of the shell
    return {status, compiler_test::ReadText(out), compiler_test::ReadText(err)};
}

TEST(MvatcTest, PrintsSizeLinesOrStatusLines)
{
    compiler_test::TempProject p;
    p.Source("main.src", "PROCESS P\nEND PROCESS\n");
    std::string prj = p.WriteProject(), targets = " -t " + compiler_test::FixtureTargets();
    MvatcRun ok = Mvatc(p, prj + targets);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "Program size:    9 bytes      (0.1% used)\n"
                      "Variable Space:   Local Process:  0 Numerics,  0 Strings,     (0.0% used)\n"
                      "Variable Space:  Global Process:  0 Numerics,  0 Strings,     (0.0% used)\n");
    // The phase text goes to stderr, leaving stdout with only the size lines.
    EXPECT_NE(ok.err.find("[Compiling...]\n"), std::string::npos);

    p.Source("main.src", "PROCESS P\nX = 1\nY = 1\nEND PROCESS\n");
    prj = p.WriteProject();
    MvatcRun bad = Mvatc(p, prj + " -o C" + targets);
    EXPECT_EQ(bad.status, 1);
    std::string line = "  -  The variable in the statement is not defined by either LOCAL, GLOBAL, EXPORT, IMPORT, "
                       "or CONST keywords.  -  Source: main.src\n";
    // Each undefined variable gives its own line, with the source line as four digits and the
    // source file name at the end.
    EXPECT_EQ(bad.out, "Line:  0002,  Error:  1031" + line + "Line:  0003,  Error:  1031" + line);
    EXPECT_EQ(bad.err, "");  // without "D" no phase texts
}

TEST(MvatcTest, WrongArgumentsAndUnreadableProjectsExitWith2)
{
    compiler_test::TempProject p;
    // Each case is invalid: no arguments, two projects, an unknown flag, -o with no value, and a
    // project file that does not exist.
    for (const std::string args : {std::string(""), std::string("a.prj b.prj"), std::string("a.prj -x"),
                                   std::string("a.prj -o"), (p.Dir() / "missing.prj").string()}) {
        MvatcRun r = Mvatc(p, args);
        EXPECT_EQ(r.status, 2) << args;
        // Each failure writes exactly one line to stderr.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args;
    }
}

} // namespace
