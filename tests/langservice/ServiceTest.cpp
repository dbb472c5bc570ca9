// The service as a whole: the project a source belongs to, checks on
// several threads at once, questions about places that do not exist.

#include "ServiceFixture.h"

#include <thread>

namespace langservice_test
{
namespace
{

// ProjectOwning returns the project of the source's own folder whose list names the source, or an
// empty string when no project lists it.
TEST(ProjectOwning, TheProjectInTheFolderThatListsTheSource)
{
    ServiceProject p;
    p.Source("main.src", "PROCESS MAIN\nEND PROCESS\n");
    const std::string prj = p.WriteProject();
    WriteFileReplacing(p.Path("loose.src"), "PROCESS LOOSE\r\nEND PROCESS\r\n");
    // Another project of the folder that lists other files only.
    WriteFileReplacing(p.Path("a_other.prj"), "[SOURCE]\r\nNumber=1\r\nSource1=other.src\r\n");
    EXPECT_EQ(langservice::ProjectOwning(p.Path("main.src")), prj);
    // A path through a sub folder that does not exist, followed by "..", still resolves to
    // main.src.
    EXPECT_EQ(langservice::ProjectOwning(p.Dir().generic_string() + "/sub/../main.src"), prj);
    EXPECT_EQ(langservice::ProjectOwning(p.Path("loose.src")), "");
    EXPECT_EQ(langservice::ProjectOwning(p.Path("nowhere/x.src")), "");
}

// Each project is summarised alone first, as diagnostics with their columns and symbols with their
// reference counts. Then both are checked at once on two threads, twenty times, and every result
// must equal the lone one.
TEST(Checks, TwoChecksOnTwoThreadsGiveWhatEachGivesAlone)
{
    ServiceProject a, b;
    a.Source("main.src", "GLOBAL NUMERIC G\nPROCESS MAIN\n  G = NOPE\n  CALL TN_OFF\nEND PROCESS\n");
    a.Library(LibrarySource());
    b.Source("main.src", "PROCESS OTHER\nLOCAL STRING S\n  S = 1\n  TONEA.FREQ = S\nEND PROCESS\n");
    auto summary = [](const langservice::Analysis &r) {
        std::string s;
        for (const auto &d : r.Diagnostics())
            s += d.errorLine + "@" + std::to_string(d.where.column) + "\n";
        for (const auto &sym : r.Symbols())
            s += sym.name + ":" + std::to_string(sym.references.size()) + "\n";
        return s;
    };
    const std::string aloneA = summary(*a.Check()), aloneB = summary(*b.Check());
    // The expected codes must appear, so the comparison is never between two empty summaries.
    ASSERT_NE(aloneA.find("1031"), std::string::npos);
    ASSERT_NE(aloneB.find("1038"), std::string::npos);
    for (int round = 0; round < 20; ++round) {
        std::string togetherA, togetherB;
        std::thread other([&] { togetherB = summary(*b.Check()); });
        togetherA = summary(*a.Check());
        other.join();
        ASSERT_EQ(togetherA, aloneA);
        ASSERT_EQ(togetherB, aloneB);
    }
}

TEST(Checks, PlacesOutsideTheTextAnswerNothing)
{
    ServiceProject p;
    p.Source("main.src", "PROCESS MAIN\nLOCAL NUMERIC A\n  A = 1\nEND PROCESS\n");
    auto a = p.Check();
    const std::string file = p.Path("main.src");
    const std::pair<int, int> places[] = {{0, 0}, {-1, -5}, {3, -1}, {3, 1000}, {99, 2}};
    for (const auto &[line, column] : places) {
        EXPECT_FALSE(a->DefinitionAt(file, line, column));
        EXPECT_TRUE(a->ReferencesAt(file, line, column).empty());
        EXPECT_FALSE(a->HoverAt(file, line, column, "  A = 1"));
        // The result is ignored; the call only has to return.
        a->CompleteAt(file, line, column, "  A = 1"); // anything, without failing
    }
    EXPECT_FALSE(a->DefinitionAt(p.Path("unknown.src"), 3, 2));
    EXPECT_TRUE(a->Outline(p.Path("unknown.src")).empty());
    EXPECT_EQ(a->DefinitionAt(file, 3, 2)->line, 2);
}

TEST(Checks, MaxErrorCountOfTheRequestReplacesTheProjects)
{
    ServiceProject p;
    // The project allows two errors, and the source has five undeclared names.
    p.Option("MaxErrorCount=2");
    std::string body = "PROCESS MAIN\n";
    for (int i = 0; i < 5; ++i)
        body += "  X" + std::to_string(i) + " = 1\n";
    p.Source("main.src", body + "END PROCESS\n");
    auto capped = p.Check();
    // The two allowed errors are followed by one more diagnostic with code 1004.
    ASSERT_EQ(capped->Diagnostics().size(), 3u);
    EXPECT_EQ(capped->Diagnostics()[2].code, 1004);
    langservice::CheckRequest request;
    request.projectFile = p.WriteProject();
    // The request's value replaces the project's 2, so all five errors are reported.
    request.maxErrorCount = 100;
    EXPECT_EQ(ServiceProject::Service().Check(request)->Diagnostics().size(), 5u);
}

} // namespace
} // namespace langservice_test
