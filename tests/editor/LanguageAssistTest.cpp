/*
 * Tests the source window's language assist on the counter sample, copied into a fresh project
 * folder for each test. It covers checks while typing, underlines and compiler status lines, go to
 * definition and references, the outline box, and completion. Checks finish asynchronously:
 * WaitForCheck polls ChecksApplied until the count passes a recorded value, and applied keeps the
 * last count seen. The compiler status hooks feed the status vector and are cleared in TearDown.
 */
#include "EditorFixture.h"
#include "LanguageAssist.h"
#include "ProjectSession.h"
#include "SourceEditor.h"
#include "frmFindResults.h"
#include "frmSource.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The counter sample, copied into the fixture's project folder.
class LanguageAssistTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The project folder is new for each test, so copy_file never meets an existing file.
        const std::filesystem::path sample = std::filesystem::path(MV_SOURCE_DIR) / "data/projects/standard/counter";
        for (const char *name : {"counter.prj", "main.src", "tick.src"})
            std::filesystem::copy_file(sample / name, fx.File(name));
        Project().Name = "counter";
        Project().Sources = {"main.src", "tick.src"};
        // The hooks are set before the window exists, so the first check's status can reach the
        // vector.
        ProjectHooks().ClearCompilerStatus = [this] { status.clear(); };
        ProjectHooks().AddCompilerStatus = [this](const std::string &line) { status.push_back(line); };
        window = new frmSource;
        window->UpdateSourceFiles();
        WaitForCheck();
    }
    void TearDown() override
    {
        // Marks the window unchanged before deleting it, so deleting it does not depend on the
        // save handling of test edits.
        window->SetFileChanged(false);
        delete window;
        // The results window exists only after Shift+F12. It is deleted so that the next test
        // finds it not loaded.
        if (frmFindResults::Loaded())
            delete &frmFindResults::Instance();
        ProjectHooks().ClearCompilerStatus = {};
        ProjectHooks().AddCompilerStatus = {};
    }

    LanguageAssist *Assist() const { return window->Assist(); }
    SourceEditor *Editor() const { return window->Editor(); }

    // Waits until one more check than Before has been applied.
    void WaitForCheck(int Before = -1)
    {
        // A count taken before an edit is passed in. Otherwise a check that finishes between the
        // keystroke and this call could be taken for the one being waited on.
        const int seen = Before >= 0 ? Before : applied;
        // Waits for at most 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Assist()->ChecksApplied() > seen; }, 20000))
            << "no check result arrived";
        // Records the new count, so a later call with no argument waits for the check after this
        // one.
        applied = Assist()->ChecksApplied();
    }
    // The caret on Line (from 1) before the first occurrence of Word.
    void CaretOn(int Line, const char *Word)
    {
        // Lines count from 1 here but from 0 in the editor. The caret goes one column into the
        // word, so it sits inside it.
        const int column = Editor()->text(Line - 1).indexOf(QString::fromLatin1(Word));
        ASSERT_GE(column, 0) << Word;
        Editor()->setCursorPosition(Line - 1, column + 1);
    }
    bool Underlined(int Line, int Column) const
    {
        const long position = Editor()->positionFromLineIndex(Line - 1, Column);
        // The value is nonzero where the squiggle indicator covers that position.
        return Editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                       static_cast<unsigned long>(Assist()->SquiggleIndicator()), position) != 0;
    }

    // Uses the built program folder, where the checks need to run.
    EditorFixture fx{MV_BIN_DIR};
    frmSource *window = nullptr;
    std::vector<std::string> status;
    int applied = 0;
};

TEST_F(LanguageAssistTest, TypingABrokenLineUnderlinesItAndListsTheError)
{
    ASSERT_TRUE(Assist()->Latest());
    EXPECT_EQ(Assist()->Latest()->ErrorCount(), 0);
    EXPECT_TRUE(status.empty()) << "opening a file leaves the compiler's list alone";

    // Line 10 "        SECS = SECS + 1" becomes "        SECS = SECS +".
    Editor()->setCursorPosition(9, 23);
    Editor()->setFocus();
    const int before = Assist()->ChecksApplied();
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    WaitForCheck(before);
    ASSERT_EQ(Assist()->Latest()->ErrorCount(), 1);
    // Column 8 is the first character after the indent. The line above must stay clean.
    EXPECT_TRUE(Underlined(10, 8));
    EXPECT_FALSE(Underlined(9, 8));
    // Each check clears the list, then adds a summary line and one line per error.
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0], "Checked while typing: 1 error.");
    EXPECT_EQ(status[1], "Line:  0010,  Error:  1021  -  The program line's syntax is invalid for this keyword.  -  "
                         "Source: main.src");
    EXPECT_NE(status[1].find("Source: main.src"), std::string::npos) << status[1];
    // Nothing was written: the file on disk is the sample's.
    EXPECT_EQ(fx.Read(fx.File("main.src")),
              fx.Read((std::filesystem::path(MV_SOURCE_DIR) / "data/projects/standard/counter/main.src").string()));

    // Mended, the underline goes.
    const int again = Assist()->ChecksApplied();
    QTest::keyClicks(Editor(), " 1");
    WaitForCheck(again);
    EXPECT_EQ(Assist()->Latest()->ErrorCount(), 0);
    EXPECT_FALSE(Underlined(10, 8));
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], "Checked while typing: no errors.");
}

TEST_F(LanguageAssistTest, DefinitionAndReferencesAcrossFiles)
{
    // F12 opens tick.src, selects TICK in its SUB line at index 1, and moves the caret there.
    CaretOn(9, "TICK"); // "        CALL TICK(SECS)"
    QTest::keyClick(Editor(), Qt::Key_F12);
    EXPECT_EQ(window->CurrentEntryText(), "tick.src");
    EXPECT_EQ(Editor()->selectedText().toStdString(), "TICK");
    int line = 0, index = 0;
    Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);

    // Shift+F12 lists each use as file(line): text, with the definition first.
    QTest::keyClick(Editor(), Qt::Key_F12, Qt::ShiftModifier);
    ASSERT_TRUE(frmFindResults::Loaded());
    QListWidget *list = frmFindResults::Instance().findChild<QListWidget *>("lstResults");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    EXPECT_EQ(rows, (std::vector<std::string>{"tick.src(2): SUB TICK(NUMERIC S)", "main.src(9): CALL TICK(SECS)"}));
    EXPECT_EQ(frmFindResults::Instance().findChild<QLabel *>("labFindName")->text().toStdString(), "TICK: 2 places");

    // A row shows its place.
    emit list->itemActivated(list->item(1));
    EXPECT_EQ(window->CurrentEntryText(), "main.src");
    EXPECT_EQ(Editor()->selectedText().toStdString(), "TICK");
}

TEST_F(LanguageAssistTest, OutlineFollowsTheCaretAndJumps)
{
    auto *outline = window->findChild<QComboBox *>("cmbOutline");
    ASSERT_NE(outline, nullptr);
    // main.src has a single block, PROCESS START.
    ASSERT_EQ(outline->count(), 1);
    EXPECT_EQ(outline->itemText(0).toStdString(), "PROCESS START");

    // Switching files starts a new check, which the wait takes in.
    window->ChooseFile(1);
    WaitForCheck();
    ASSERT_EQ(outline->count(), 1);
    EXPECT_EQ(outline->itemText(0).toStdString(), "SUB TICK");
    Editor()->setCursorPosition(0, 0);
    // The caret moves away and back, so the outline updates to the block around line index 5.
    Editor()->setCursorPosition(5, 0);
    EXPECT_EQ(outline->currentIndex(), 0);
    // Choosing the entry moves the caret to the SUB line, index 1.
    emit outline->activated(0);
    int line = 0, index = 0;
    Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
}

TEST_F(LanguageAssistTest, CompletionAfterAHardwareObjectInsertsTheProperty)
{
    // A new line in TICK's body: "MEASURE." offers the object's properties.
    window->ChooseFile(1);
    WaitForCheck();
    // The list only appears once the window is shown and exposed.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Editor()->setCursorPosition(2, 0);
    Editor()->setFocus();
    QTest::keyClicks(Editor(), "    MEASURE.");
    ASSERT_TRUE(Editor()->isListActive());
    // SO narrows the list to SOURCE, and Return inserts it after the dot.
    QTest::keyClicks(Editor(), "SO");
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Editor()->text(2).toStdString().substr(0, 18), "    MEASURE.SOURCE");

    // Ctrl+Space in the SUB: its parameter is offered, the PROCESS's variables are not.
    QTest::keyClick(Editor(), Qt::Key_End);
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), "M = SEC");
    QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
    // Only SECS would match SEC, and it is out of scope in the SUB, so no list opens.
    EXPECT_FALSE(Editor()->isListActive()) << "SECS belongs to PROCESS START";
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    // Now S matches the SUB's parameter S.
    QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Editor()->isListActive());
    QTest::keyClick(Editor(), Qt::Key_Return);
    // The new line got the 4-space indent.
    EXPECT_EQ(Editor()->text(3).toStdString(), "    M = S\r\n");
    // The word typed before Ctrl+Space and after it both narrow the list;
    // the choice replaces the word.
    QTest::keyClicks(Editor(), " + I");
    QTest::keyClick(Editor(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Editor()->isListActive());
    QTest::keyClicks(Editor(), "n");
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Editor()->text(3).toStdString(), "    M = S + INT\r\n");
    // The file has 12 lines: the two Returns that chose completions added no lines.
    EXPECT_EQ(Editor()->lines(), 12) << "Return chose; it made no new line";
}

} // namespace
