/*
 * Tests the free functions behind the help pane. They cover choosing the data file names by
 * version, parsing command records and help text, and the installed data files under the source
 * tree. They also cover reading the symbol file, describing symbols and properties, word casing,
 * symbol images and matching typed words against help entries. Apart from the temporary folders
 * for symbol files, these tests use no windows and no shared state.
 */
#include "HelpData.h"
#include "HelpMatch.h"
#include "SymbolTables.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace
{

// Writes Text byte for byte to Name inside Dir and returns the full path.
std::string WriteFile(const QTemporaryDir &Dir, const std::string &Name, const std::string &Text)
{
    const std::string path = Dir.path().toStdString() + "/" + Name;
    std::ofstream(path, std::ios::binary) << Text;
    return path;
}

// 3.9 and 4.0 mark the edge: below 4.0 the plain names are used, from 4.0 on the names ending in
// 2.
TEST(HelpData, FileNamesFollowTheVtpVersion)
{
    struct Case {
        float Version;
        const char *Cmd;
        const char *Inh;
    } cases[] = {{1.0f, "MVATcmd.dat", "MVATinh.dat"},
                 {3.9f, "MVATcmd.dat", "MVATinh.dat"},
                 {4.0f, "MVATcmd2.dat", "MVATinh2.dat"},
                 {4.5f, "MVATcmd2.dat", "MVATinh2.dat"}};
    for (const Case &c : cases) {
        EXPECT_EQ(CommandFileName(c.Version), c.Cmd) << c.Version;
        EXPECT_EQ(HelpTextFileName(c.Version), c.Inh) << c.Version;
    }
}

TEST(HelpData, CommandRecordsQuotedPlainAndAcrossLines)
{
    // The records show that unquoted fields are trimmed, that a record with an empty key is
    // dropped, that a record cut after its image takes its key from the next line, and that a
    // quoted field may hold a comma, even on a line ending in a bare LF. Of six records, four are
    // kept.
    const auto entries = ParseCommandText(
        "\"IF\",1,\"IF\"\r\nVAL, 2 ,VAL\r\n\"NOKEY\",1,\"\"\r\n\"END IF\",1\r\n\"END IF\"\r\n"
        "\"a, b\",1,\"AB\"\n");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Text, "IF");
    EXPECT_EQ(entries[1].Text, "VAL");
    EXPECT_EQ(entries[1].Image, 2);
    EXPECT_EQ(entries[1].Key, "VAL");
    EXPECT_EQ(entries[2].Key, "END IF");
    EXPECT_EQ(entries[3].Text, "a, b");
}

TEST(HelpData, HelpTextNeedsTheLineEndAndTheClosingMark)
{
    const std::string file =
        "**END IF\r\nends if\r\n**\\\r\n**END\r\nends blocks\r\n**\\\r\n**OPEN\r\nno end\r\n";
    EXPECT_EQ(HelpTextFor(file, "end").value_or("-"), "ends blocks\r\n");
    EXPECT_EQ(HelpTextFor(file, "END IF").value_or("-"), "ends if\r\n");
    EXPECT_FALSE(HelpTextFor(file, "OPEN").has_value());
    EXPECT_FALSE(HelpTextFor(file, "EN").has_value());
    // A block that uses bare LF line ends is read as well.
    EXPECT_EQ(HelpTextFor("**IF\nplain lf\n**\\", "IF").value_or("-"), "plain lf\n");
}

TEST(HelpData, InstalledFilesHaveHelpForEveryEntry)
{
    for (float version : {3.0f, 4.0f}) {
        const std::string folder = MV_SOURCE_DIR "/data/";
        std::vector<HelpEntry> entries;
        ASSERT_TRUE(ReadCommandFile(folder + CommandFileName(version), entries));
        std::ifstream in(folder + HelpTextFileName(version), std::ios::binary);
        const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::set<std::string> keys;
        for (const HelpEntry &e : entries) {
            keys.insert(e.Key);
            // Every key in the command file must have a block in the matching help text file.
            EXPECT_TRUE(HelpTextFor(help, e.Key).has_value()) << e.Key;
        }
        for (const char *word :
             {"PROCESS", "SUB", "FUNCTION", "IF", "FOR", "LOOP", "SELECT", "CALL", "LAUNCH", "WITH", "CONST",
              "GLOBAL", "LOCAL", "ASM", "VAL", "STR", "MID", "CHR"})
            EXPECT_TRUE(keys.count(word)) << word << " in version " << version;
        // Keys sit in a set, so each count is 0 or 1. A sum of 3 means all three version 4 words
        // are present; a sum of 0 means all three are absent.
        EXPECT_EQ(keys.count("HALTUNTIL") + keys.count("SIN") + keys.count("GETBYTE"), version >= 4 ? 3u : 0u);
    }
}

// Both language files name every reserved word the compiler knows (the
// version 4 functions only in the "2" file), with the kind the compiler gives it.
TEST(HelpData, InstalledFilesNameEveryReservedWord)
{
    const char *const reserved[] = {
        "PROCESS", "FUNCTION", "SUB",    "GLOBAL", "LOCAL",  "IMPORT", "EXPORT",    "CONST",   "END",
        "EXIT",    "LET",      "LOOP",   "FOR",    "TO",     "STEP",   "NEXT",      "IF",      "THEN",
        "ELSE",    "SELECT",   "CASE",   "GOTO",   "GOSUB",  "LABEL",  "RETURN",    "CALL",    "LAUNCH",
        "FILE",    "WITH",     "ME",     "STOP",   "HALT",   "RESUME", "WAIT",      "VAL",     "STR",
        "ISTR",    "INT",      "ABS",    "LEN",    "NOT",    "NEG",    "LOG",       "EXP",     "CHR",
        "ASC",     "MID",      "HALTUNTIL", "SIN", "HEX",    "SETBYTE", "GETBYTE", "NUMERIC", "STRING"};
    // These words must be missing from the version 3 file and present in the version 4 file.
    const std::set<std::string> version4Only = {"HALTUNTIL", "SIN", "HEX", "GETBYTE"};
    // Words allowed under the command image even though IsReserved is not asked to accept them.
    const std::set<std::string> operators = {"ASM", "AND", "OR", "BAND", "BXOR"};
    for (float version : {3.0f, 4.0f}) {
        std::vector<HelpEntry> entries;
        ASSERT_TRUE(ReadCommandFile(MV_SOURCE_DIR "/data/" + CommandFileName(version), entries));
        std::set<std::string> keys;
        for (const HelpEntry &e : entries) {
            keys.insert(e.Key);
            // Takes the key's first word; with no space, find gives npos and the whole key is
            // kept.
            const std::string word = e.Key.substr(0, e.Key.find(' '));
            // Function entries must name built-in functions, and command entries must start with a
            // reserved word or an operator from the set above.
            if (e.Image == ImageFunction)
                EXPECT_TRUE(IsBuiltinFunction(e.Key)) << e.Key;
            else if (e.Image == ImageCommand)
                EXPECT_TRUE(IsReserved(word) || operators.count(word)) << e.Key;
        }
        for (const char *word : reserved) {
            const bool wanted = version >= 4 || !version4Only.count(word);
            // Each reserved word appears exactly once where wanted.
            EXPECT_EQ(keys.count(word), wanted ? 1u : 0u) << word << " in version " << version;
        }
    }
}

TEST(HelpData, SymbolFileKeepsProjectSourcesOnly)
{
    QTemporaryDir dir;
    // The fields are padded with spaces and still parse. LVL belongs to tones.src, which is not a
    // project source, and is dropped. MAIN.SRC matches main.src regardless of case. BAD has too
    // few fields, and _L1 is marked _ifelse, so both are dropped.
    const std::string path =
        WriteFile(dir, "p.sym",
                  "[VARIABLE]\r\nNumber=3\r\n"
                  "Ident0=G,N,COUNT_ALL                       ,_GLOBAL      ,GN1   ,L=4       ,main.src\r\n"
                  "Ident1=V,S,LVL,TN_DIAL,GS2,L=30,tones.src\r\n"
                  "Ident2=C,N,LIMIT,_GLOBAL,IN12,L=2,MAIN.SRC\r\n"
                  "[PROCESS]\r\nNumber=1\r\nIdent0=START,1,-1,0,L=7,main.src\r\n"
                  "[SUB]\r\nNumber=1\r\nIdent0=TONE_ON,,_GLOBAL,1,0,L=20,main.src\r\n"
                  "[FUNCTION]\r\nNumber=2\r\nIdent0=F1,VN9,_GLOBAL,0,N,0,L=30,main.src\r\nIdent1=BAD,1,2\r\n"
                  "[LABEL]\r\nNumber=2\r\nIdent0=_L1,_ifelse,START,0,L=9,main.src\r\nIdent1=AGAIN,_label,"
                  "START,0,L=10,main.src\r\n");
    const auto symbols = ReadSymbolFile(path, {"main.src"});
    std::vector<std::string> names;
    for (const HelpSymbol &s : symbols)
        names.push_back(s.Name);
    // Names keep the file's section order and go through WordCase.
    EXPECT_EQ(names, (std::vector<std::string>{"Count_All", "Limit", "Start", "Tone_On", "F1", "Again"}));
    EXPECT_EQ(symbols[0].Parent, "_Global");
    EXPECT_EQ(symbols[0].Line, "4");
    EXPECT_EQ(symbols[1].Value, "12");

    // A key is the name, then a slash, then the parent. Start, from the PROCESS section, gets the
    // label image.
    const auto entries = SymbolEntries(symbols);
    EXPECT_EQ(entries[0].Key, "Count_All/_Global");
    EXPECT_EQ(entries[0].Image, ImageVariable);
    EXPECT_EQ(entries[1].Image, ImageConstant);
    EXPECT_EQ(entries[2].Image, ImageLabel);
    EXPECT_EQ(entries[3].Image, ImageSub);
    EXPECT_EQ(entries[4].Image, ImageFunction);
    // A missing symbol file gives an empty list rather than failing.
    EXPECT_TRUE(ReadSymbolFile(dir.path().toStdString() + "/none.sym", {"main.src"}).empty());
}

TEST(HelpData, SymbolDescriptions)
{
    // The fields are given in order: kind, type letter, name, parent, value, line and file.
    const HelpSymbol sub{"S", "", "Tone_On", "_Global", "", "20", "main.src"};
    const HelpSymbol fn{"F", "N", "F1", "_Global", "", "30", "main.src"};
    const HelpSymbol constant{"C", "N", "Limit", "_Global", "12", "2", "main.src"};
    const HelpSymbol param{"Y", "S", "Lvl", "Tn_Dial", "", "3", "tones.src"};
    // A sub has no Type line and has a blank line before Location; the others do not.
    EXPECT_EQ(SymbolDescription(sub, ImageSub),
              "Sub:\tTone_On\r\nParent:\t_Global\r\n\r\nLocation:\r\n   Line:\t20\r\n   File:\tmain.src");
    EXPECT_EQ(SymbolDescription(fn, ImageFunction),
              "Function:\tF1\r\nType:\tnumeric\r\nParent:\t_Global\r\nLocation:\r\n   Line:\t30\r\n   "
              "File:\tmain.src");
    EXPECT_EQ(SymbolDescription(constant, ImageConstant),
              "Constant:\tLimit\r\nValue:\t12\r\nParent:\t_Global\r\nLocation:\r\n   Line:\t2\r\n   "
              "File:\tmain.src");
    // The kind Y prints Param. even with the constant image, and the type letter S prints string.
    EXPECT_EQ(SymbolDescription(param, ImageConstant),
              "Param.:\tLvl\r\nType:\tstring\r\nParent:\tTn_Dial\r\nLocation:\r\n   Line:\t3\r\n   "
              "File:\ttones.src");
}

TEST(HelpData, WordCaseAndSymbolImages)
{
    // Each word is capitalised and the rest lowered, split at underscores. In A1B, a letter after
    // a digit also stays upper case.
    EXPECT_EQ(WordCase("TONE_ON"), "Tone_On");
    EXPECT_EQ(WordCase("_GLOBAL"), "_Global");
    EXPECT_EQ(WordCase("A1B"), "A1B");
    // Several kinds share an image. An unknown kind such as Q gives 0.
    for (auto [kind, image] : std::vector<std::pair<const char *, int>>{{"F", 2},
                                                                        {"S", 3},
                                                                        {"L", 5},
                                                                        {"P", 5},
                                                                        {"G", 6},
                                                                        {"E", 6},
                                                                        {"I", 6},
                                                                        {"V", 6},
                                                                        {"C", 7},
                                                                        {"Y", 7},
                                                                        {"Q", 0}})
        EXPECT_EQ(SymbolImage(kind), image) << kind;
}

TEST(HelpData, PropertyDescriptionShowsRangeOfNumbersOnly)
{
    EXPECT_EQ(PropertyDescription("TONEA.FREQ", false, 0, false, 0, 4000),
              "Name:\tTONEA.FREQ\r\nType:\tnumeric\r\nAccess:\tread/write\r\nRestrict:\tno\r\nMin "
              "Val:\t0\r\nMax Val:\t4000");
    // The string property prints no Min and Max lines, although a range is passed.
    EXPECT_EQ(PropertyDescription("SYSTEM.SOFTID", true, 1, true, 1, 2),
              "Name:\tSYSTEM.SOFTID\r\nType:\tstring\r\nAccess:\tread only\r\nRestrict:\tsystem level");
}

TEST(HelpMatch, ExactFirstThenSmallestPrefix)
{
    // An exact entry wins; otherwise the smallest entry in sort order that starts with the typed
    // text wins. T gives TO at 2 and TON gives TONEA. at 0. No match, or empty input, gives -1.
    const std::vector<std::string> texts{"TONEA.", "TOGGLE", "TO", "IF", "TONEB."};
    struct Case {
        const char *Typed;
        int Index;
    } cases[] = {{"T", 2}, {"TO", 2}, {"TON", 0}, {"TOG", 1}, {"TONEB", 4}, {"X", -1}, {"", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(BestHelpMatch(texts, c.Typed), c.Index) << c.Typed;
    // Without an exact entry, TOGGLE sorts before TONEA.
    EXPECT_EQ(BestHelpMatch({"TONEA.", "TOGGLE"}, "TO"), 1);
}

TEST(HelpMatch, LetterRunBeforeTheCaret)
{
    // Gives the run of letters just before the caret, in upper case. A digit right before the
    // caret, as in tone1, gives an empty result.
    EXPECT_EQ(LetterRunBefore(" tonea", 6), "TONEA");
    EXPECT_EQ(LetterRunBefore("x=tonea", 7), "TONEA");
    EXPECT_EQ(LetterRunBefore("tonea", 5), "");             // reaches the start of the text
    // Passing false allows the run to reach the start of the text, as on a line after the first.
    EXPECT_EQ(LetterRunBefore("tonea", 5, false), "TONEA"); // a later line
    EXPECT_EQ(LetterRunBefore("a tone1", 7), "");
}

} // namespace
