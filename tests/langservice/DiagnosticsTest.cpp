// The service's errors are the compiler's: same code, message, file and
// line as the error file of a normal compilation, plus the column range.

#include "ServiceFixture.h"

#include <set>

namespace langservice_test
{
namespace
{

struct ErrorCase {
    const char *name;
    const char *body; // the lines inside PROCESS MAIN, from line 2
    int code, line, column, endColumn;
};

const ErrorCase kErrorCases[] = {
    {"UndeclaredVariable", "  X = 1\n", 1031, 2, 2, 3},
    {"UndeclaredInExpression", "LOCAL NUMERIC A\n  A = 2 * NOPE + 1\n", 1031, 3, 10, 14},
    {"UnknownProperty", "  TONEA.FREQX = 5\n", 1032, 2, 2, 13},
    {"ReadOnlyProperty", "  SYSTEM.SOFTID = \"A\"\n", 1033, 2, 2, 15},
    {"OpenText", "LOCAL STRING S\n  S = \"abc\n", 1011, 3, 6, 10},
    {"BadCharacter", "LOCAL NUMERIC A\n  A = 1 # 2\n", 1012, 3, 8, 9},
    {"DeclaredTwice", "GLOBAL NUMERIC A\nLOCAL NUMERIC A\n", 1023, 3, 14, 15},
    {"ReservedName", "LOCAL NUMERIC NEXT\n", 1040, 2, 14, 18},
    {"UnknownSub", "  CALL NOSUCH(1)\n", 1050, 2, 7, 13},
    {"MixedTypes", "LOCAL NUMERIC A\n  A = \"TEXT\"\n", 1038, 3, 6, 12},
    {"ConstantChanged", "CONST K = 3\n  K = 4\n", 1036, 3, 2, 3},
    // The compiler names no token: the statement on the line.
    {"WholeStatement", "  GOTO A B   ' two targets\n", 1021, 2, 2, 10},
    {"NextWithoutFor", "    NEXT I\n", 1074, 2, 4, 10},
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class ErrorPositions : public ::testing::TestWithParam<ErrorCase>
{
};

// The first diagnostic must match the table and also the first line of the compiler's own error
// file for the same source.
TEST_P(ErrorPositions, MatchTheCompilersErrorFileAndNameTheToken)
{
    const ErrorCase &c = GetParam();
    ServiceProject p;
    p.Source("main.src", std::string("PROCESS MAIN\n") + c.body + "END PROCESS\n");
    auto a = p.Check();
    // CompileErrors writes the project again and runs the compiler, then deletes the compiler's
    // outputs.
    const std::vector<std::string> compiled = p.CompileErrors();
    ASSERT_FALSE(a->Diagnostics().empty());
    const langservice::Diagnostic &d = a->Diagnostics().front();
    EXPECT_EQ(d.code, c.code);
    EXPECT_EQ(d.where.path, p.Path("main.src"));
    EXPECT_EQ(d.where.line, c.line);
    EXPECT_EQ(d.where.column, c.column);
    EXPECT_EQ(d.where.endColumn, c.endColumn);
    ASSERT_FALSE(compiled.empty());
    EXPECT_EQ(d.errorLine, compiled.front());
    EXPECT_EQ(d.sourceField, "L=" + std::to_string(c.line) + ",F=main.src");
}

// The lambda names each instance after its case, giving for example
// Table/ErrorPositions.UndeclaredVariable.
INSTANTIATE_TEST_SUITE_P(Table, ErrorPositions, ::testing::ValuesIn(kErrorCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Checks every diagnostic of two sources and the library, in order, against every line of the
// error file, and checks that ErrorCount equals the number of those lines.
TEST(Diagnostics, EveryErrorOfSeveralFilesEqualsTheErrorFile)
{
    ServiceProject p;
    p.Source("main.src", "GLOBAL NUMERIC G\nPROCESS MAIN\n  G = UNKNOWN1\n  CALL HELPER(G)\n  TONEA.BAD = 1\n"
                         "END PROCESS\n");
    p.Source("helper.src", "SUB HELPER(NUMERIC X)\n  X = 2\n  G = \"A\"\nEND SUB\nFUNCTION NUMERIC F\n");
    p.Library(LibrarySource());
    auto a = p.Check();
    const std::vector<std::string> compiled = p.CompileErrors();
    std::vector<std::string> lines;
    for (const langservice::Diagnostic &d : a->Diagnostics())
        lines.push_back(d.errorLine);
    EXPECT_EQ(lines, compiled);
    EXPECT_EQ(a->ErrorCount(), static_cast<int>(compiled.size()));
    // FUNCTION F runs on into the library source: its missing END is not in helper.src.
    ASSERT_EQ(a->DiagnosticsOf(p.Path("helper.src")).size(), 2u);
    EXPECT_EQ(a->DiagnosticsOf(p.Path("helper.src"))[0].message,
              "Can't change the value of a Function or Subroutine parameter.");
}

TEST(Diagnostics, ErrorsOfTheProjectPointAtTheProjectFile)
{
    ServiceProject p;
    p.Source("main.src", "PROCESS MAIN\nEND PROCESS\n");
    p.Option("MaxErrorCount=20");
    std::string prj = p.WriteProject();
    std::string text;
    ReadWholeFile(prj, text);
    // Twelve characters is the length of "Target=MV-31", so only the target name changes, to one
    // that has no data files.
    text.replace(text.find("Target=MV-31"), 12, "Target=MV-99");
    WriteFileReplacing(prj, text);
    langservice::CheckRequest request;
    request.projectFile = prj;
    // The service is called directly with the edited file, because ServiceProject::Check would run
    // WriteProject and restore Target=MV-31.
    auto a = ServiceProject::Service().Check(request);
    ASSERT_EQ(a->Diagnostics().size(), 1u);
    EXPECT_EQ(a->Diagnostics()[0].code, 1000);
    EXPECT_EQ(a->Diagnostics()[0].where.path, prj);
    EXPECT_EQ(a->Diagnostics()[0].where.line, 0);
    EXPECT_EQ(a->Diagnostics()[0].message, "Can not locate data files for the target:  MV-99");
}

// Each entry is "name:size", so a file that is added, removed or resized changes the set. Only the
// top level of the folder is listed.
std::set<std::string> FilesIn(const std::filesystem::path &Dir)
{
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(Dir))
        names.insert(e.path().filename().string() + ":" + std::to_string(e.file_size()));
    return names;
}

TEST(Diagnostics, OpenBuffersWinOverTheDiskAndNothingIsWritten)
{
    ServiceProject p;
    p.Source("main.src", "PROCESS MAIN\n  X = 1\nEND PROCESS\n"); // broken on disk
    p.Source("other.src", "SUB S\nEND SUB\n");
    p.WriteProject();
    // The snapshot is taken after WriteProject. Each later Check rewrites demo.prj with the same
    // text and size, so those writes leave the set unchanged.
    const auto before = FilesIn(p.Dir());

    // The open buffer uses CR LF, and it calls S, which comes from other.src on disk.
    auto fixed = p.Check({{p.Path("main.src"), "PROCESS MAIN\r\n  CALL S\r\nEND PROCESS\r\n"}});
    EXPECT_TRUE(fixed->Diagnostics().empty()) << fixed->Diagnostics().front().errorLine;

    // A buffer named by another spelling of the same path is the same file.
    auto broken = p.Check({{p.Dir().generic_string() + "/./other.src", "SUB S\n  Y = 2\nEND SUB\n"},
                           {p.Path("main.src"), "PROCESS MAIN\nEND PROCESS\n"}});
    ASSERT_EQ(broken->Diagnostics().size(), 1u);
    EXPECT_EQ(broken->Diagnostics()[0].where.path, p.Path("other.src"));
    EXPECT_EQ(broken->Diagnostics()[0].where.line, 2);
    EXPECT_EQ(broken->Diagnostics()[0].code, 1031);

    // A source missing on disk but open in the editor is checked too.
    std::filesystem::remove(p.Path("other.src"));
    auto unsaved = p.Check({{p.Path("other.src"), "SUB S\nEND SUB\n"}});
    // This time main.src has no open buffer, so its disk text with the undeclared X is checked.
    EXPECT_EQ(unsaved->ErrorCount(), 1); // main.src on disk: X undeclared
    EXPECT_EQ(unsaved->Diagnostics()[0].code, 1031);

    auto before2 = before;
    // rfind from position 0 is a prefix test. Once the deleted other.src is dropped from the
    // snapshot, the folder must be exactly as it was before, which shows that no check wrote or
    // left a file.
    before2.erase(std::find_if(before2.begin(), before2.end(),
                               [](const std::string &n) { return n.rfind("other.src:", 0) == 0; }));
    EXPECT_EQ(FilesIn(p.Dir()), before2);
}

// A listed source that is absent from disk gives the compiler's code 53, placed at the project
// file.
TEST(Diagnostics, MissingSourceIsTheCompilersFailure)
{
    ServiceProject p;
    p.Source("main.src", "PROCESS MAIN\nEND PROCESS\n");
    std::filesystem::remove(p.Path("main.src"));
    auto a = p.Check();
    ASSERT_EQ(a->Diagnostics().size(), 1u);
    EXPECT_EQ(a->Diagnostics()[0].code, 53);
    EXPECT_EQ(a->Diagnostics()[0].message, "File not found");
    EXPECT_EQ(a->Diagnostics()[0].where.path, a->ProjectFile());
}

} // namespace
} // namespace langservice_test
