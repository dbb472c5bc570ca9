// Names of a project: definitions and references across files and into the
// library sources, names in scope, outline, completion and hover.

#include "ServiceFixture.h"

#include <algorithm>

namespace langservice_test
{
namespace
{

const char *kMain = "CONST MAXCOUNT = 10\n"               // 1
                    "GLOBAL NUMERIC Total\n"              // 2
                    "LOCAL NUMERIC FileWide\n"            // 3
                    "PROCESS Main\n"                      // 4
                    "LOCAL NUMERIC Count\n"               // 5
                    "  Count = MAXCOUNT\n"                // 6
                    "  CALL Helper(Count)\n"              // 7
                    "  CALL TN_DIAL(2)\n"                 // 8
                    "  Total = Twice(Count) + FileWide\n" // 9
                    "  LABEL Again\n"                     // 10
                    "  IF Count < 3 THEN\n"               // 11
                    "    GOTO Again\n"                    // 12
                    "  END IF\n"                          // 13
                    "  WITH TONEA\n"                      // 14
                    "    .FREQ = Total\n"                 // 15
                    "  END WITH\n"                        // 16
                    "  TONEA.LEVEL = 1\n"                 // 17
                    "END PROCESS\n";                      // 18

// Total is a GLOBAL of main.src, and Twice gives its result in END FUNCTION WITH.
const char *kOther = "SUB Helper(NUMERIC Amount)\n"        // 1
                     "LOCAL NUMERIC Inner\n"               // 2
                     "  Inner = Amount + Total\n"          // 3
                     "  Total = Inner\n"                   // 4
                     "END SUB\n"                           // 5
                     "FUNCTION NUMERIC Twice(NUMERIC V)\n" // 6
                     "END FUNCTION WITH V * 2\n";          // 7

class SymbolsTest : public ::testing::Test
{
  protected:
    // Both sources and the library are checked once per test. The ASSERT stops the test if any
    // diagnostic appears and prints the first one's error line.
    void SetUp() override
    {
        project.Source("main.src", kMain);
        project.Source("other.src", kOther);
        project.Library(LibrarySource());
        analysis = project.Check();
        ASSERT_TRUE(analysis->Diagnostics().empty()) << analysis->Diagnostics().front().errorLine;
    }
    std::string File(const std::string &Name) const
    {
        // "lib" stands for the library source in the normalised form the analysis reports. Any
        // other name is a file of the project folder.
        return Name == "lib" ? langservice::NormalPath(LibrarySource()) : project.Path(Name);
    }
    // Collects spelling, the name as written, such as "Amount". FindSymbols below matches name in
    // upper case, such as "TOTAL".
    std::vector<std::string> Names(const std::vector<const langservice::Symbol *> &Symbols) const
    {
        std::vector<std::string> names;
        for (const auto *s : Symbols)
            names.push_back(s->spelling);
        return names;
    }
    ServiceProject project;
    std::shared_ptr<const langservice::Analysis> analysis;
};

struct Place {
    const char *file;
    int line, column;
};

struct DefinitionCase {
    Place at, declared;
};

TEST_F(SymbolsTest, DefinitionsAcrossFilesAndIntoTheLibrary)
{
    const DefinitionCase cases[] = {
        {{"main.src", 6, 10}, {"main.src", 1, 6}},    // CONST
        {{"main.src", 6, 18}, {"main.src", 1, 6}},    // caret right after the name
        {{"main.src", 7, 7}, {"other.src", 1, 4}},    // SUB in another file
        {{"main.src", 8, 9}, {"lib", 25, 4}},         // SUB of the library
        {{"main.src", 9, 10}, {"other.src", 6, 17}},  // FUNCTION
        {{"main.src", 9, 25}, {"main.src", 3, 14}},   // file-wide LOCAL
        {{"main.src", 12, 9}, {"main.src", 10, 8}},   // GOTO label
        {{"main.src", 15, 12}, {"main.src", 2, 15}},  // inside WITH
        {{"other.src", 3, 19}, {"main.src", 2, 15}},  // GLOBAL from another file
        {{"other.src", 3, 10}, {"other.src", 1, 19}}, // parameter
        {{"other.src", 7, 18}, {"other.src", 6, 31}}, // parameter in END FUNCTION WITH
        {{"lib", 26, 9}, {"lib", 5, 4}},              // inside the library
        {{"main.src", 1, 6}, {"main.src", 1, 6}},     // a declaration is its own definition
    };
    for (const DefinitionCase &c : cases) {
        auto found = analysis->DefinitionAt(File(c.at.file), c.at.line, c.at.column);
        // Every failure message repeats the place asked, so a failing case can be found in the
        // table.
        ASSERT_TRUE(found) << c.at.file << ":" << c.at.line << ":" << c.at.column;
        EXPECT_EQ(found->path, File(c.declared.file)) << c.at.file << ":" << c.at.line << ":" << c.at.column;
        EXPECT_EQ(found->line, c.declared.line) << c.at.file << ":" << c.at.line << ":" << c.at.column;
        EXPECT_EQ(found->column, c.declared.column) << c.at.file << ":" << c.at.line << ":" << c.at.column;
    }
    EXPECT_FALSE(analysis->DefinitionAt(File("main.src"), 15, 6)); // a property is no name of the project
    EXPECT_FALSE(analysis->DefinitionAt(File("main.src"), 7, 3));  // CALL
}

struct ReferenceCase {
    Place at;
    // The declaration comes first, and the whole list is compared in order.
    std::vector<std::tuple<std::string, int, int>> expected; // declaration first
};

TEST_F(SymbolsTest, ReferencesAcrossFilesAndIntoTheLibrary)
{
    const ReferenceCase cases[] = {
        {{"main.src", 2, 16},
         {{"main.src", 2, 15},
          {"main.src", 9, 2},
          {"main.src", 15, 12},
          {"other.src", 3, 19},
          {"other.src", 4, 2}}},
        {{"other.src", 1, 5}, {{"other.src", 1, 4}, {"main.src", 7, 7}}},
        {{"main.src", 10, 8}, {{"main.src", 10, 8}, {"main.src", 12, 9}}},
        {{"main.src", 8, 7}, {{"lib", 25, 4}, {"main.src", 8, 7}}},
        {{"main.src", 5, 14},
         {{"main.src", 5, 14},
          {"main.src", 6, 2},
          {"main.src", 7, 14},
          {"main.src", 9, 16},
          {"main.src", 11, 5}}},
    };
    for (const ReferenceCase &c : cases) {
        std::vector<std::tuple<std::string, int, int>> got;
        for (const langservice::Location &l : analysis->ReferencesAt(File(c.at.file), c.at.line, c.at.column))
            got.emplace_back(l.path, l.line, l.column);
        std::vector<std::tuple<std::string, int, int>> expected;
        for (const auto &[file, line, column] : c.expected)
            expected.emplace_back(File(file), line, column);
        EXPECT_EQ(got, expected) << c.at.file << ":" << c.at.line;
    }
    // A library routine used by another library routine and by the project.
    auto pair = analysis->ReferencesAt(File("lib"), 5, 4, false);
    EXPECT_GE(pair.size(), 2u);
    EXPECT_TRUE(std::all_of(pair.begin(), pair.end(), [&](const auto &l) { return l.path == File("lib"); }));
}

TEST_F(SymbolsTest, NamesInScopeInsideASubAndInsideTheProcess)
{
    struct Case {
        const char *file;
        int line;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"other.src",
         3,
         {"Amount", "Inner", "Total", "MAXCOUNT", "Helper", "Twice", "Main", "TN_DIAL"},
         {"Count", "V", "FileWide", "Again", "LVL"}},
        {"main.src",
         6,
         {"Count", "MAXCOUNT", "Total", "FileWide", "Again", "Helper"},
         {"Amount", "Inner", "V"}},
        {"other.src", 7, {"V", "Total"}, {"Amount", "Inner", "Count"}},
        {"lib", 26, {"LVL", "TN_PAIR"}, {"Count", "CYCLES"}},
    };
    for (const Case &c : cases) {
        const std::vector<std::string> names = Names(analysis->NamesInScope(File(c.file), c.line));
        for (const std::string &n : c.in)
            EXPECT_NE(std::find(names.begin(), names.end(), n), names.end())
                << n << " at " << c.file << ":" << c.line;
        for (const std::string &n : c.out)
            EXPECT_EQ(std::find(names.begin(), names.end(), n), names.end())
                << n << " at " << c.file << ":" << c.line;
    }
    ASSERT_NE(analysis->RoutineAt(File("other.src"), 3), nullptr);
    EXPECT_EQ(analysis->RoutineAt(File("other.src"), 3)->spelling, "Helper");
    EXPECT_EQ(analysis->RoutineAt(File("main.src"), 2), nullptr);
}

TEST_F(SymbolsTest, KindsTypesAndScopesOfDeclarations)
{
    struct Case {
        const char *name;
        langservice::SymbolKind kind;
        char type;
        const char *scope, *container;
    };
    using K = langservice::SymbolKind;
    // Scope is "_GLOBAL" for project-wide names, "_main.src" for a file-wide LOCAL, and the
    // upper-case routine name for names inside a routine. Container is the routine's spelling. The
    // type is 'N' for numeric and 0 for SUB and LABEL.
    const Case cases[] = {
        {"MAXCOUNT", K::Constant, 'N', "_GLOBAL", ""},
        {"TOTAL", K::Global, 'N', "_GLOBAL", ""},
        {"FILEWIDE", K::Local, 'N', "_main.src", ""},
        {"COUNT", K::Local, 'N', "MAIN", "Main"},
        {"AMOUNT", K::Parameter, 'N', "HELPER", "Helper"},
        {"TWICE", K::Function, 'N', "_GLOBAL", ""},
        {"HELPER", K::Sub, 0, "_GLOBAL", ""},
        {"AGAIN", K::Label, 0, "MAIN", "Main"},
    };
    for (const Case &c : cases) {
        auto found = analysis->FindSymbols(c.name);
        // FindSymbols may return several symbols, so the one with exactly this name is chosen.
        auto it = std::find_if(found.begin(), found.end(), [&](const auto *s) { return s->name == c.name; });
        ASSERT_NE(it, found.end()) << c.name;
        EXPECT_EQ((*it)->kind, c.kind) << c.name;
        EXPECT_EQ((*it)->dataType, c.type) << c.name;
        EXPECT_EQ((*it)->scope, c.scope) << c.name;
        EXPECT_EQ((*it)->container, c.container) << c.name;
    }
    auto helper = analysis->FindSymbols("HELPER");
    ASSERT_EQ(helper.size(), 1u);
    EXPECT_EQ(helper[0]->parameterCount, 1);
    // The end line is 5, the line of END SUB.
    EXPECT_EQ(helper[0]->endLine, 5);
    EXPECT_FALSE(helper[0]->inLibrary);
    EXPECT_TRUE(analysis->FindSymbols("TN_DIAL").at(0)->inLibrary);
}

TEST_F(SymbolsTest, OutlineOfAFile)
{
    std::vector<std::tuple<std::string, int, int>> got;
    for (const auto &e : analysis->Outline(File("other.src")))
        got.emplace_back(e.name, e.line, e.endLine);
    // Routines are listed with their start and end lines; a label has the same start and end.
    // Declarations such as MAXCOUNT are not listed.
    EXPECT_EQ(got, (std::vector<std::tuple<std::string, int, int>>{{"Helper", 1, 5}, {"Twice", 6, 7}}));
    got.clear();
    for (const auto &e : analysis->Outline(File("main.src")))
        got.emplace_back(e.name, e.line, e.endLine);
    EXPECT_EQ(got, (std::vector<std::tuple<std::string, int, int>>{{"Main", 4, 18}, {"Again", 10, 10}}));
}

std::vector<std::string> Labels(const langservice::Completion &c)
{
    std::vector<std::string> labels;
    for (const auto &i : c.items)
        labels.push_back(i.label);
    return labels;
}

TEST_F(SymbolsTest, CompletionAfterAHardwareObjectAndInsideWith)
{
    struct Case {
        const char *file;
        int line;
        const char *text;
        std::vector<std::string> expected;
    };
    // The text is the line up to the caret, and the column is its length. Matching ignores case,
    // so "tonea.lev" gives LEVEL. A leading dot inside WITH TONEA offers TONEA's properties. An
    // unknown object gives no items but still sets afterObject.
    const Case cases[] = {
        {"main.src", 17, "  TONEA.FREQ", {"FREQ", "FREQMARK"}},
        {"main.src", 17, "  tonea.lev", {"LEVEL", "LEVELMARK"}},
        {"main.src", 15, "    .FR", {"FREQ", "FREQMARK"}}, // WITH TONEA of the check
        {"main.src", 15, "    X = .ENA", {"ENABLE"}},
        {"main.src", 17, "  NOSUCH.", {}},
    };
    for (const Case &c : cases) {
        const std::string line = c.text;
        auto completion = analysis->CompleteAt(File(c.file), c.line, static_cast<int>(line.size()), line);
        EXPECT_TRUE(completion.afterObject) << c.text;
        EXPECT_EQ(Labels(completion), c.expected) << c.text;
        EXPECT_EQ(completion.replaceTo, static_cast<int>(line.size()));
        for (const auto &item : completion.items)
            EXPECT_EQ(item.kind, langservice::CompletionKind::HardwareProperty);
    }
    // The caret is at 8, right after the dot, so replaceFrom is also 8 and nothing typed is
    // replaced.
    auto all = analysis->CompleteAt(File("main.src"), 17, 8, "  TONEA.");
    auto freq =
        std::find_if(all.items.begin(), all.items.end(), [](const auto &i) { return i.label == "FREQ"; });
    ASSERT_NE(freq, all.items.end());
    EXPECT_EQ(freq->detail, "NUMERIC, read/write");
    EXPECT_NE(freq->documentation.find("Name:\tTONEA.FREQ\nType:\tnumeric\nAccess:\tread/write"),
              std::string::npos)
        << freq->documentation;
    EXPECT_NE(freq->documentation.find("Max Val:\t4000"), std::string::npos);
    EXPECT_EQ(all.replaceFrom, 8);
}

TEST_F(SymbolsTest, CompletionOfTheProjectsNamesAndTheLanguagesWords)
{
    // The caret is at 13, and replaceFrom 10 is where "MAX" starts. Only MAXCOUNT matches.
    auto constant = analysis->CompleteAt(File("main.src"), 6, 13, "  Count = MAX");
    ASSERT_EQ(Labels(constant), std::vector<std::string>{"MAXCOUNT"});
    EXPECT_EQ(constant.items[0].kind, langservice::CompletionKind::Constant);
    EXPECT_EQ(constant.items[0].detail, "CONST, NUMERIC");
    EXPECT_EQ(constant.replaceFrom, 10);
    EXPECT_NE(constant.items[0].documentation.find("CONST MAXCOUNT = 10"), std::string::npos);

    auto to = analysis->CompleteAt(File("main.src"), 9, 4, "  To");
    // The order is compared exactly: the keyword TO, the hardware objects TONEA and TONEB, then
    // the project's Total.
    EXPECT_EQ(Labels(to), (std::vector<std::string>{"TO", "TONEA", "TONEB", "Total"}));
    EXPECT_EQ(to.items[0].kind, langservice::CompletionKind::Keyword);
    EXPECT_NE(to.items[0].documentation.find("Separates the start and end values"), std::string::npos);
    EXPECT_EQ(to.items[1].kind, langservice::CompletionKind::HardwareObject);

    // Inside Helper, Main's local Count is not offered, but the built-in CHR is.
    auto insideSub = Labels(analysis->CompleteAt(File("other.src"), 3, 11, "  Inner = C"));
    EXPECT_EQ(std::find(insideSub.begin(), insideSub.end(), "Count"), insideSub.end());
    EXPECT_NE(std::find(insideSub.begin(), insideSub.end(), "CHR"), insideSub.end()); // built-in function

    // Nothing is offered after the comment mark ' or inside an open string.
    EXPECT_TRUE(analysis->CompleteAt(File("main.src"), 6, 14, "  Count = 1 ' MAX").items.empty());
    EXPECT_TRUE(analysis->CompleteAt(File("main.src"), 6, 14, "  S = \"MAX").items.empty());
}

TEST_F(SymbolsTest, HoverShowsHelpAndDeclarations)
{
    struct Case {
        const char *file;
        int line, column;
        const char *contains;
    };
    // A declared name shows its declaration line, a blank line, its kind and where it is declared,
    // and a library name is marked "(library)". The keyword PROCESS shows help, and a property
    // shows its Name line, also when reached through WITH.
    const Case cases[] = {
        {"main.src", 6, 12, "CONST MAXCOUNT = 10\n\nCONST, NUMERIC\nmain.src, line 1"},
        {"main.src", 7, 9, "SUB Helper(NUMERIC Amount)\n\nSUB (1 parameter)\nother.src, line 1"},
        {"main.src", 8, 9, "tones.src, line 25 (library)"},
        {"main.src", 4, 2, "Begins a process"},
        {"main.src", 17, 10, "Name:\tTONEA.LEVEL"},
        {"main.src", 15, 6, "Name:\tTONEA.FREQ"},
        {"main.src", 9, 12, "FUNCTION returning NUMERIC (1 parameter)\nother.src, line 6"},
    };
    for (const Case &c : cases) {
        // Every case is in main.src, so the line text comes from kMain.
        std::string line = LineOf(kMain, c.line);
        auto hover = analysis->HoverAt(File(c.file), c.line, c.column, line);
        ASSERT_TRUE(hover) << c.contains;
        EXPECT_NE(hover->text.find(c.contains), std::string::npos) << hover->text;
    }
    auto object = analysis->HoverAt(File("main.src"), 17, 3, "  TONEA.LEVEL = 1");
    ASSERT_TRUE(object);
    // The hover on the object covers only "TONEA", from 2 to 7, not the property after it.
    EXPECT_EQ(object->range.column, 2);
    EXPECT_EQ(object->range.endColumn, 7);
}

} // namespace
} // namespace langservice_test
