// Two compilations at once on two threads give the same files, byte for
// byte, as the same compilations one after the other.

#include "CompilerTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace compiler_test
{
namespace
{

// A program of Units generated units; Broken adds errors the "C" option goes on after.
std::string Program(int Units, bool Broken)
{
    // Unit k declares global Gk, function Fk, sub Sk and process Pk, each using its own names, so
    // any number of units compile side by side without clashes.
    std::string t;
    for (int k = 0; k < Units; ++k) {
        std::string n = std::to_string(k);
        t += "GLOBAL NUMERIC G" + n + "\n";
        t += "FUNCTION NUMERIC F" + n + "(NUMERIC A)\nLOCAL NUMERIC T" + n + "\n  T" + n + " = A * 2 + 1\n";
        t += "END FUNCTION WITH T" + n + "\n";
        t += "SUB S" + n + "(NUMERIC X)\nLOCAL NUMERIC I" + n + "\n  FOR I" + n + " = 1 TO X\n    G" + n +
             " = G" + n + " + I" + n + "\n  NEXT I" + n + "\nEND SUB\n";
        t += "PROCESS P" + n + "\nLOCAL NUMERIC M" + n + "\nCONST K" + n + " = 3\n  CALL S" + n + "(K" + n +
             ")\n";
        t += "  M" + n + " = F" + n + "(G" + n + ")\n  LABEL L" + n + "\n  IF G" + n +
             " < 10 THEN\n    GOTO L" + n + "\n  END IF\n  WITH TONEA\n    .FREQ = G" + n +
             " * 2\n  END WITH\n";
        // Units 0, 3, 6, 9 and 12 of a 15-unit program are broken, which gives the five broken
        // units that the error count below relies on.
        if (Broken && k % 3 == 0)
            t += "  M" + n + " = 1 + UNKNOWN" + n + "\n  CALL NOSUCH" + n + "\n";
        t += "END PROCESS\n";
    }
    return t;
}

// The defaulted comparison compares every field, so a single differing byte in any output file
// fails the match.
struct Outputs {
    int errors = 0;
    std::string summary, err, obc, sym, dbg;
    bool operator==(const Outputs &) const = default;
};

// Calls CompileProject on a project file already written, instead of TempProject::Compile. This
// way the two threads never rewrite a .prj while the other thread compiles, and all four output
// files can be read.
Outputs CompileAndRead(const TempProject &p, const std::string &prj)
{
    Outputs o;
    o.errors = CompileProject(prj, "CD", o.summary, FixtureTargets());
    o.err = ReadText(p.File(".err"));
    o.obc = ReadText(p.File(".obc"));
    o.sym = ReadText(p.File(".sym"));
    o.dbg = ReadText(p.File(".dbg"));
    return o;
}

TEST(ConcurrentCompile, TwoProjectsOnTwoThreadsMatchSingleThreadedCompiles)
{
    TempProject a, b;
    for (TempProject *p : {&a, &b}) {
        p->Option("Target", "MV-BIG");
        p->Option("Version", "1");
        p->Option("Debug", "YES");
    }
    a.Source("main.src", Program(14, false));
    a.Source("more.src", "LOCAL STRING NAME\nSUB NAMED\n  NAME = \"A\"\nEND SUB\n");
    b.Option("MaxErrorCount", "1000");
    b.Source("main.src", Program(15, true));
    const std::string prjA = a.WriteProject(), prjB = b.WriteProject();

    // The sequential baseline that every concurrent round must reproduce exactly.
    const Outputs aloneA = CompileAndRead(a, prjA), aloneB = CompileAndRead(b, prjB);
    ASSERT_EQ(aloneA.errors, 0) << aloneA.err;
    ASSERT_FALSE(aloneA.obc.empty());
    ASSERT_FALSE(aloneA.dbg.empty());
    ASSERT_EQ(aloneB.errors, 15) << aloneB.err; // three per broken unit, 5 broken units

    // Repeats 25 times so that interleavings differing from round to round get a chance to show
    // up.
    for (int round = 0; round < 25; ++round) {
        Outputs togetherA, togetherB;
        // The lambda captures by reference. join must come before the comparisons, so that
        // togetherB is complete and still in scope.
        std::thread other([&] { togetherB = CompileAndRead(b, prjB); });
        togetherA = CompileAndRead(a, prjA);
        other.join();
        ASSERT_EQ(togetherA, aloneA) << "round " << round;
        ASSERT_EQ(togetherB, aloneB) << "round " << round;
    }
}

} // namespace
} // namespace compiler_test
