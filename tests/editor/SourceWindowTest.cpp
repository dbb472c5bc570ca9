/*
 * Drives the source window through real keystrokes and direct calls. It covers the file list,
 * saving when switching files, failed saves, reloading, save-as, auto-indent, line selection,
 * error markers, read-only library files and the instant-help pane with its completion. The
 * fixture records prompts and plays scripted answers, while Project(), Shell() and the global
 * file-dialog hook hold shared state, so tests put these back when they finish. Keys pass through
 * the editor widget, so the window's own key handling decides each result.
 */
#include "EditorFixture.h"
#include "InstantHelp.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "SourceEditor.h"
#include "clsHAL.h"
#include "frmSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <Qsci/qscilexer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{

class SourceWindowTest : public ::testing::Test
{
  protected:
    // Only main.src is written, so second.src is missing and is listed as new; UpdateSourceFiles
    // builds the list and opens the first entry.
    void SetUp() override
    {
        Project().Sources = {"main.src", "second.src"};
        fx.Write(fx.File("main.src"), "PROCESS START\r\n    X = 1\r\nEND PROCESS\r\n");
        window = new frmSource;
        window->UpdateSourceFiles();
    }
    void TearDown() override
    {
        // The changed flag is cleared before the window is deleted so that no unsaved edit is left
        // behind, and the save-as hook any test installed is removed.
        window->SetFileChanged(false);
        delete window;
        SetSourceFileDialog({});
    }
    // A "\r" in the text arrives as Return.
    void Type(const char *Text) { QTest::keyClicks(window->Editor(), Text); }

    EditorFixture fx;
    frmSource *window = nullptr;
};

TEST_F(SourceWindowTest, ListMarksMissingFilesNew)
{
    ASSERT_EQ(window->Files().size(), 2u);
    EXPECT_EQ(window->Files()[0].Display, "main.src");
    // A missing file gets the "   - [new]" suffix and opens empty.
    EXPECT_EQ(window->Files()[1].Display, "second.src   - [new]");
    EXPECT_EQ(window->CurrentIndex(), 0);
    EXPECT_EQ(window->Editor()->Text8(), "PROCESS START\r\n    X = 1\r\nEND PROCESS\r\n");
    EXPECT_FALSE(window->IsFileChanged());
    window->ChooseFile(1);
    EXPECT_EQ(window->Editor()->Text8(), "");
    EXPECT_EQ(window->findChild<QComboBox *>("cmbSource")->itemText(1), "second.src   - [new]");
}

TEST_F(SourceWindowTest, SwitchingSavesTheEditedFileSilently)
{
    window->Editor()->setFocus();
    window->Editor()->SelectRange(0, 0);
    // Return writes CRLF, and the line above has no indent, so none is added.
    Type("' note\r");
    EXPECT_TRUE(window->IsFileChanged());
    window->ChooseFile(1);
    // Switching to another file saves the edited one without asking.
    EXPECT_TRUE(fx.Prompts.empty());
    EXPECT_EQ(fx.Read(fx.File("main.src")), "' note\r\nPROCESS START\r\n    X = 1\r\nEND PROCESS\r\n");
    EXPECT_FALSE(window->IsFileChanged());
}

TEST_F(SourceWindowTest, FailedSaveKeepsTheEditedText)
{
    Type("KEEP ");
    // Pointing the project at a folder that does not exist makes the save fail.
    Project().Path = fx.ProjectPath() + "/missing/folder";
    window->ChooseFile(1);
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Save Source File");
    // After the failed save the window stays on the edited file, keeping the text and the changed
    // flag.
    EXPECT_EQ(window->CurrentIndex(), 0);
    EXPECT_EQ(window->Editor()->Text8().substr(0, 5), "KEEP ");
    EXPECT_TRUE(window->IsFileChanged());

    // The first answer agrees to save on close, and the second dismisses the error of the failed
    // save.
    fx.Answers = {PromptAnswer::Yes, PromptAnswer::Ok};
    EXPECT_FALSE(window->close()); // the save fails: the window stays
    EXPECT_TRUE(window->IsFileChanged());
    Project().Path = fx.ProjectPath();
}

TEST_F(SourceWindowTest, OnlyFileAsksBeforeReloading)
{
    Project().Sources = {"main.src"};
    window->UpdateSourceFiles();
    Type("ZZ");
    fx.Answers = {PromptAnswer::No};
    // Choosing the file that is already shown, while it has edits, asks whether to reload it; No
    // keeps the typed text.
    window->ChooseFile(0);
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Re-Load Source File?");
    EXPECT_EQ(fx.Prompts[0].Text, "Do you wish to re-load the source file:  main.src");
    EXPECT_EQ(window->Editor()->Text8().substr(0, 2), "ZZ");
    EXPECT_TRUE(window->IsFileChanged());

    fx.Answers = {PromptAnswer::Yes};
    // Yes reloads the file from disk and clears the changed flag.
    window->ChooseFile(0);
    EXPECT_EQ(window->Editor()->Text8().substr(0, 7), "PROCESS");
    EXPECT_FALSE(window->IsFileChanged());
}

TEST_F(SourceWindowTest, SaveAsOfUntitledTakesTheNewName)
{
    Project().Sources = {"[untitled]"};
    window->UpdateSourceFiles();
    Type("PROCESS START");
    const std::string chosen = fx.File("first.src");
    // The hook answers the save dialog; an empty return value means success.
    SetSourceFileDialog([&](const std::string &, const std::string &, std::string &Path, std::string &Title,
                            const std::string &DialogTitle) {
        EXPECT_EQ(DialogTitle, "Save Source File");
        Path = chosen;
        Title = "first.src";
        return true;
    });
    EXPECT_EQ(window->SaveCurrentSourceFile(false), "");
    EXPECT_TRUE(fx.Prompts.empty());
    // The untitled entry takes the chosen name in both the project and the list, and the file
    // holds exactly the typed text, with no line end added.
    EXPECT_EQ(Project().Sources, std::vector<std::string>{"first.src"});
    EXPECT_EQ(window->Files()[0].Display, "first.src");
    EXPECT_EQ(fx.Read(chosen), "PROCESS START");
}

TEST_F(SourceWindowTest, SaveAsWithoutAnExtensionAddsSrc)
{
    Project().Sources = {"[untitled]"};
    window->UpdateSourceFiles();
    Type("PROCESS START");
    SetSourceFileDialog([&](const std::string &, const std::string &, std::string &Path, std::string &Title,
                            const std::string &) {
        Path = fx.File("lines2");
        Title = "lines2";
        return true;
    });
    EXPECT_EQ(window->SaveCurrentSourceFile(false), "");
    EXPECT_EQ(Project().Sources, std::vector<std::string>{"lines2.src"});
    EXPECT_EQ(fx.Read(fx.File("lines2.src")), "PROCESS START");
    // A name without an extension is saved with ".src" added, and no file under the bare name is
    // created.
    EXPECT_FALSE(FileExists(fx.File("lines2")));
}

TEST_F(SourceWindowTest, ReturnIndentsLikeTheLineAbove)
{
    // Return copies the leading blanks or tabs of the line above. A Tab straight after adds one
    // more step: four blanks when the line above has no indent, or a tab after a tab.
    const struct {
        const char *Line;
        const char *Keys; // typed at the end of Line
        const char *Expected;
    } cases[] = {
        {"    X = 1", "\r", "    X = 1\r\n    "},
        {"\tX = 1", "\r", "\tX = 1\r\n\t"},
        {"        X = 1", "\r", "        X = 1\r\n        "},
        {"X = 1", "\r\t", "X = 1\r\n    "}, // spaces by default
        {"\tX = 1", "\r\t", "\tX = 1\r\n\t\t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        window->Editor()->SetText8(c.Line);
        // The caret goes to the end of the text, so the keys are typed after the line.
        window->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        for (const char *k = c.Keys; *k; ++k)
            QTest::keyClick(window->Editor(), *k == '\t' ? Qt::Key_Tab : Qt::Key_Return);
        EXPECT_EQ(window->Editor()->Text8(), c.Expected);
    }
}

TEST_F(SourceWindowTest, SaveAsElsewhereKeepsTheProjectEntry)
{
    QTemporaryDir other;
    const std::string chosen = other.path().toStdString() + "/copy.src";
    // A chosen file outside the project folder gets a copy of the text, but the project entry
    // stays main.src.
    SetSourceFileDialog([&](const std::string &, const std::string &, std::string &Path, std::string &Title,
                            const std::string &) {
        Path = chosen;
        Title = "copy.src";
        return true;
    });
    window->SaveCurrentSourceFile(true);
    EXPECT_TRUE(fx.Prompts.empty());
    EXPECT_EQ(Project().Sources[0], "main.src");
    EXPECT_EQ(fx.Read(chosen), "PROCESS START\r\n    X = 1\r\nEND PROCESS\r\n");

    // Cancel changes nothing.
    SetSourceFileDialog([](auto &&...) { return false; });
    Type("Q");
    window->SaveCurrentSourceFile(true);
    EXPECT_TRUE(window->IsFileChanged());
}

TEST_F(SourceWindowTest, SavedFilesHaveCrLfLineEnds)
{
    // The file mixes LF, CR and CRLF; saving is expected to write CRLF after every line.
    fx.Write(fx.File("main.src"), "A\nB\rC\r\n");
    window->UpdateSourceFiles();
    window->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    Type("D\r");
    window->SaveCurrentSourceFile(false);
    EXPECT_EQ(fx.Read(fx.File("main.src")), "A\r\nB\r\nC\r\nD\r\n");
}

TEST_F(SourceWindowTest, SelectSourceLine)
{
    // The file name is matched without regard to case, and the selection covers the line without
    // its line end.
    window->SelectSourceLine(1, "MAIN.SRC");
    EXPECT_EQ(window->Editor()->selectedText(), "PROCESS START");
    EXPECT_EQ(window->LineText(), "Line: 1");
    window->SelectSourceLine(3, "main.src");
    EXPECT_EQ(window->Editor()->selectedText(), "END PROCESS");
    window->SelectSourceLine(2, "main.src");
    EXPECT_EQ(window->Editor()->selectedText(), "    X = 1");
    // A line past the end selects nothing, an unknown file leaves the window as it was, and
    // another project file is opened.
    window->SelectSourceLine(9, "main.src"); // past the end: nothing selected
    EXPECT_EQ(window->Editor()->selectedText(), "");
    window->SelectSourceLine(1, "other.src"); // unknown file: nothing happens
    EXPECT_EQ(window->CurrentIndex(), 0);
    window->SelectSourceLine(1, "second.src");
    EXPECT_EQ(window->CurrentIndex(), 1);
}

TEST_F(SourceWindowTest, CompilerErrorsMarkTheirLinesInTheShownFile)
{
    window->MarkErrors({{"MAIN.SRC", 2}, {"second.src", 1}, {"main.src", 99}});
    EXPECT_FALSE(window->Editor()->HasErrorMark(1));
    EXPECT_TRUE(window->Editor()->HasErrorMark(2));
    window->ChooseFile(1);
    EXPECT_FALSE(window->Editor()->HasErrorMark(2));
    EXPECT_TRUE(window->Editor()->HasErrorMark(1));
    window->MarkErrors({});
    EXPECT_FALSE(window->Editor()->HasErrorMark(1));
}

// Editing a marked line takes its marker away; the markers of other lines stay.
TEST_F(SourceWindowTest, EditingAMarkedLineClearsItsMarker)
{
    window->MarkErrors({{"main.src", 2}, {"main.src", 3}});
    window->Editor()->setCursorPosition(1, 4); // line 2, before "X"
    Type("Y");
    EXPECT_FALSE(window->Editor()->HasErrorMark(2));
    EXPECT_TRUE(window->Editor()->HasErrorMark(3));
    window->Editor()->setCursorPosition(2, 0);
    QTest::keyClick(window->Editor(), Qt::Key_Delete);
    EXPECT_FALSE(window->Editor()->HasErrorMark(3));
}

TEST_F(SourceWindowTest, ClosingAsksToSaveTypedText)
{
    Type("Q");
    Shell().SourceWindowOpen = true;
    fx.Answers = {PromptAnswer::Yes};
    // With unsaved text, closing asks to save; Yes writes "Q" ahead of "PROCESS" and tells the
    // shell that the window is closed.
    window->close();
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Save Source File?");
    EXPECT_EQ(fx.Read(fx.File("main.src")).substr(0, 2), "QP");
    EXPECT_FALSE(Shell().SourceWindowOpen);
}

TEST_F(SourceWindowTest, CopyPasteKeysAreLeftToTheEditMenu)
{
    window->Editor()->SelectRange(0, 7);
    // Ctrl+X must not reach the editor: the text stays and nothing is marked changed.
    QTest::keyClick(window->Editor(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(window->Editor()->Text8().substr(0, 7), "PROCESS");
    EXPECT_FALSE(window->IsFileChanged());
}

TEST_F(SourceWindowTest, ProjectWithoutSourcesTakesNoTyping)
{
    // With no sources the combo shows a placeholder and the editor takes no typing; listing a
    // source makes it writable again.
    Project().Sources.clear();
    window->UpdateSourceFiles();
    EXPECT_EQ(window->findChild<QComboBox *>("cmbSource")->currentText(),
              "[No source files defined in the project]");
    Type("LOST");
    EXPECT_EQ(window->Editor()->Text8(), "");
    EXPECT_FALSE(window->IsFileChanged());
    Project().Sources = {"main.src"};
    window->UpdateSourceFiles();
    EXPECT_FALSE(window->Editor()->isReadOnly());
}

TEST_F(SourceWindowTest, HelpBoxTellsTheShellAtOnce)
{
    auto *box = window->findChild<QCheckBox *>("chkHelp");
    // The box starts unchecked, so the first click turns help on; each click updates the shell at
    // once.
    for (bool on : {true, false}) {
        box->click();
        EXPECT_EQ(Shell().InstantHelp, on);
        EXPECT_EQ(window->InstantHelpState(), on ? 1 : 0);
    }
}

TEST(SourceWindowLibrary, LibraryFilesAreReadOnly)
{
    EditorFixture fx(MV_BIN_DIR);
    // Using TONES adds its source as a second list entry, which is read only and drawn on a light
    // cyan background.
    ProjectLibrary().LoadLibraryCatalog();
    ASSERT_TRUE(ProjectLibrary().UseLibrary("TONES"));
    Project().Sources = {"main.src"};
    frmSource window;
    window.UpdateSourceFiles();
    ASSERT_EQ(window.Files().size(), 2u);
    EXPECT_EQ(window.Files()[1].Display, "TONES  [LIB]") << window.Files()[1].Path;
    EXPECT_TRUE(window.Files()[1].IsLibrary) << window.Files()[1].Path;
    window.ChooseFile(1);
    EXPECT_TRUE(window.Editor()->isReadOnly());
    EXPECT_EQ(window.Editor()->lexer()->paper(0), QColor(192, 255, 255));
    EXPECT_NE(window.Editor()->Text8().find("TONES library"), std::string::npos)
        << window.Files()[1].Path << window.Editor()->Text8().substr(0, 40);
    window.SetFileChanged(true);
    // Saving while a library entry is shown and marked changed is expected to report no error.
    EXPECT_EQ(window.SaveCurrentSourceFile(true), "");
    // Switching back to a project file restores the white background and makes the editor
    // writable.
    window.ChooseFile(0);
    EXPECT_FALSE(window.Editor()->isReadOnly());
    EXPECT_EQ(window.Editor()->lexer()->paper(0), QColor(Qt::white));
    window.SetFileChanged(false);
}

TEST(SourceWindowLibrary, LibrarySourceErrorsOpenTheSourceReadOnly)
{
    EditorFixture fx(MV_BIN_DIR);
    ProjectLibrary().LoadLibraryCatalog();
    ASSERT_TRUE(ProjectLibrary().UseLibrary("TONES"));
    Project().Sources = {"main.src"};
    frmSource window;
    window.UpdateSourceFiles();
    // An error in a library's source opens that source as a read-only "[LIB]" entry and selects
    // the line.
    window.SelectSourceLine(5, "tones.src");
    EXPECT_EQ(window.CurrentEntryText(), "tones.src  [LIB]");
    EXPECT_TRUE(window.Editor()->isReadOnly());
    EXPECT_EQ(window.Editor()->selectedText().toStdString(),
              "SUB TN_PAIR(NUMERIC FREQA, NUMERIC FREQB, NUMERIC LVL)");
    // Once listed, the entry is reused.
    const size_t entries = window.Files().size();
    window.SelectSourceLine(19, "TONES.SRC");
    EXPECT_EQ(window.Files().size(), entries);
    EXPECT_EQ(window.Editor()->selectedText().toStdString(), "SUB TN_OFF");
    // A file that belongs neither to the project nor to a library adds no entry.
    window.SelectSourceLine(1, "nolib.src");
    EXPECT_EQ(window.Files().size(), entries);
}

// The help pane with a command file of our own and the MV-31 property table.
class InstantHelpTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Three commands: an object entry ending in a point, TOGGLE and IF. The help file gives
        // TOGGLE the text "switches", and a second command file holds HALTUNTIL for a later
        // version. In the property table SECRET is a system object, and FAST is both system-only
        // and write-only.
        fx.Write(fx.ProgramPath() + "/MVATcmd.dat",
                 "\"TONEA.\",4,\"TONEA.\"\r\n\"TOGGLE\",1,\"TOGGLE\"\r\n\"IF\",1,\"IF\"\r\n");
        fx.Write(fx.ProgramPath() + "/MVATinh.dat", "**TOGGLE\r\nswitches\r\n**\\\r\n");
        fx.Write(fx.ProgramPath() + "/MVATcmd2.dat", "\"HALTUNTIL\",2,\"HALTUNTIL\"\r\n");
        const std::string halFile = fx.ProgramPath() + "/hal.dat";
        fx.Write(halFile,
                 "[GENERAL]\r\nNumHops=5\r\nHopVrs=1\r\nGetHopVrsCmd=?HS2\r\n[HOPDATA]\r\n"
                 "Index,Object,Property,Type,Access,System,Min,Max\r\n"
                 "1,SYSTEM,SOFTID,STRING,READONLY,NO,0,0\r\n2,TONEA,FREQ,FLOATING,READWRITE,NO,0,4000\r\n"
                 "3,TONEA,LEVEL,FLOATING,READWRITE,NO,0,2.5\r\n4,SECRET,TRIM,FLOATING,READWRITE,YES,0,9\r\n"
                 "5,TONEA,FAST,FLOATING,WRITEONLY,YES,0,1\r\n");
        hal.SetDeviceFile(halFile);
        Project().Sources = {"main.src"};
        fx.Write(fx.File("main.src"), "");
        window.SetHal(&hal);
        window.UpdateSourceFiles();
        // Version 3.2 selects the first command file; turning help on fills the list.
        window.SetVtpVersion(3.2f);
        window.SetInstantHelp(1);
        window.Editor()->setFocus();
    }
    // Gives the texts of the entries now in the help list.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const HelpEntry &e : window.Help()->EntriesInView())
            texts.push_back(e.Text);
        return texts;
    }
    // A highlight index below zero means no entry is highlighted and gives an empty text.
    std::string HighlightedText() const
    {
        const int i = window.Help()->Highlighted();
        return i < 0 ? std::string() : window.Help()->EntriesInView()[static_cast<size_t>(i)].Text;
    }

    EditorFixture fx;
    clsHAL hal;
    frmSource window;
};

TEST_F(InstantHelpTest, TypingHighlightsTheBestEntryAndShowsProperties)
{
    // "to" highlights TOGGLE and shows its help text.
    QTest::keyClicks(window.Editor(), "x = to");
    EXPECT_EQ(HighlightedText(), "TOGGLE");
    EXPECT_EQ(window.Help()->HelpText()->toPlainText().toStdString(), "switches\n");
    // "tonea." is now typed, so the list switches to TONEA's properties and the typed word starts
    // again.
    QTest::keyClicks(window.Editor(), "nea.");
    EXPECT_TRUE(window.Help()->PropertiesShown());
    EXPECT_EQ(window.Help()->TypedWord(), "");
    const auto props = Texts();
    EXPECT_NE(std::find(props.begin(), props.end(), "FREQ"), props.end());
    QTest::keyClicks(window.Editor(), "fr");
    EXPECT_EQ(HighlightedText(), "FREQ");
    // Tab replaces the typed "fr" with "FREQ" and a blank, leaves the typed object name as it was,
    // returns to the commands and marks the file changed.
    QTest::keyClick(window.Editor(), Qt::Key_Tab);
    EXPECT_EQ(window.Editor()->Text8(), "x = tonea.FREQ ");
    EXPECT_FALSE(window.Help()->PropertiesShown());
    EXPECT_TRUE(window.IsFileChanged());
}

// A word that only shares a prefix with an entry leaves nothing selected and no help shown.
TEST_F(InstantHelpTest, AWordNoEntryBeginsWithSelectsNothing)
{
    // Adding "x" to "tog" gives a word no entry starts with, so the list loses its selection and
    // the help pane empties.
    QTest::keyClicks(window.Editor(), "tog");
    ASSERT_EQ(HighlightedText(), "TOGGLE");
    QTest::keyClicks(window.Editor(), "x");
    EXPECT_EQ(HighlightedText(), "");
    EXPECT_TRUE(window.Help()->CommandList()->selectedItems().isEmpty());
    EXPECT_EQ(window.Help()->CommandList()->currentItem(), nullptr);
    EXPECT_EQ(window.Help()->HelpText()->toPlainText(), "");
    QTest::keyClick(window.Editor(), Qt::Key_Tab); // nothing to complete
    // "togx" ends at column 4, so Tab adds four blanks to the stop at 8; the stops are four
    // columns apart.
    EXPECT_EQ(window.Editor()->Text8(), "togx    "); // blanks to the next stop
}

TEST_F(InstantHelpTest, TabCompletesACommandAndBlankEndsTheWord)
{
    QTest::keyClicks(window.Editor(), "tog");
    // The highlighted command is selected, bold and on a cyan background; Tab then writes it in
    // capitals followed by a blank.
    QTreeWidgetItem *item = window.Help()->CommandList()->topLevelItem(window.Help()->Highlighted());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->font(0).bold());
    EXPECT_EQ(item->background(0).color(), QColor(0, 255, 255));
    QTest::keyClick(window.Editor(), Qt::Key_Tab);
    EXPECT_EQ(window.Editor()->Text8(), "TOGGLE ");
    // The blank ends the word, so the following Tab has nothing to complete; "TOGGLE i" ends at 8,
    // so four blanks reach 12.
    QTest::keyClicks(window.Editor(), "i ");
    EXPECT_EQ(window.Help()->TypedWord(), "");
    QTest::keyClick(window.Editor(), Qt::Key_Tab);
    EXPECT_EQ(window.Editor()->Text8(), "TOGGLE i    "); // the Tab itself: blanks to the next stop
}

TEST_F(InstantHelpTest, CompletionKeepsTheDeclaredNameAndOffersLibraryRoutines)
{
    // The program's own names come from the symbol file (upper-cased there),
    // the library's from its source.
    fx.Write(fx.File("main.src"), "GLOBAL NUMERIC LastLevel\r\nPROCESS START\r\nEND PROCESS\r\n");
    // The symbol file lists the name in capitals, yet completion must write it as declared in
    // main.src.
    fx.Write(fx.File("p.sym"),
             "[VARIABLE]\r\nNumber=1\r\nIdent0=G,N,LASTLEVEL                       ,_GLOBAL"
             "                         ,GN1  ,L=1       ,main.src\r\n[PROCESS]\r\nNumber=0\r\n"
             "[SUB]\r\nNumber=0\r\n[FUNCTION]\r\nNumber=0\r\n[LABEL]\r\nNumber=0\r\n");
    std::filesystem::create_directories(fx.ProgramPath() + "/lib");
    fx.Write(fx.ProgramPath() + "/lib/lib.dat",
             "[General]\r\nNumber=1\r\n\r\n[LIB1]\r\nName=TONES\r\nSource=tones.src\r\nSymbol=tones.sym\r\n"
             "Def=tones.def\r\nVersion=1.0\r\nTarget=MV-31\r\nTargetVrs=3.00\r\n");
    fx.Write(fx.ProgramPath() + "/lib/tones.src",
             "' Both generators on.\r\nSUB TN_Band(NUMERIC F)\r\n    LOCAL NUMERIC X\r\nEND SUB\r\n"
             "FUNCTION NUMERIC LL_Volts(NUMERIC T)\r\nEND FUNCTION\r\n");
    // The catalog is read from the fixture's lib folder, and SetInstantHelp is called again so
    // that the list takes in the library's routines and the project's symbols.
    ProjectLibrary().LoadLibraryCatalog();
    ASSERT_TRUE(ProjectLibrary().UseLibrary("TONES"));
    window.SetInstantHelp(1);
    window.Editor()->SetText8("");
    window.Editor()->setFocus();

    QTest::keyClicks(window.Editor(), "CALL TN_B");
    // The list shows the name with only its first letter in capitals, while Tab writes the
    // spelling found in the source; the routine's comment line becomes its help text.
    EXPECT_EQ(HighlightedText(), "Tn_Band");
    QTest::keyClick(window.Editor(), Qt::Key_Tab);
    EXPECT_EQ(window.Editor()->Text8(), "CALL TN_Band ");
    EXPECT_NE(window.Help()->HelpText()->toPlainText().toStdString().find("Both generators on."),
              std::string::npos);
    // A blank typed right after the completion is not doubled.
    QTest::keyClicks(window.Editor(), " x = lastl");
    EXPECT_EQ(HighlightedText(), "Lastlevel");
    QTest::keyClick(window.Editor(), Qt::Key_Tab);
    QTest::keyClicks(window.Editor(), " + ll_v");
    QTest::keyClick(window.Editor(), Qt::Key_Tab);
    EXPECT_EQ(window.Editor()->Text8(), "CALL TN_Band x = LastLevel + LL_Volts ");
    // After "LL_Volts " two blanks are typed but only one is added: just the first blank after a
    // completion is absorbed.
    QTest::keyClicks(window.Editor(), "  ");
    EXPECT_EQ(window.Editor()->Text8(), "CALL TN_Band x = LastLevel + LL_Volts  ");
}

TEST_F(InstantHelpTest, PointInsideWithShowsTheObjectsProperties)
{
    window.Editor()->SetText8("WITH TONEA\r\n    ");
    // Offset 16 is the end of the text (10 + 2 + 4), inside the WITH block, so the point opens
    // TONEA's properties.
    window.Editor()->SelectRange(16, 16);
    QTest::keyClick(window.Editor(), Qt::Key_Period);
    EXPECT_TRUE(window.Help()->PropertiesShown());
    QTest::keyClicks(window.Editor(), "le");
    EXPECT_EQ(HighlightedText(), "LEVEL");

    // After END WITH the point means nothing.
    window.Help()->ReturnToCommands();
    window.Editor()->SetText8("WITH TONEA\r\nEND WITH\r\n");
    // Offset 22 is the end of the text after END WITH, where the point opens nothing.
    window.Editor()->SelectRange(22, 22);
    QTest::keyClick(window.Editor(), Qt::Key_Period);
    EXPECT_FALSE(window.Help()->PropertiesShown());
}

TEST_F(InstantHelpTest, TabNeverReplacesLettersThatWereNotTyped)
{
    // The caret moves away from the typed "to" before the word is finished.
    const std::pair<const char *, std::function<void()>> moves[] = {
        {"Home key", [&] { QTest::keyClick(window.Editor(), Qt::Key_Home); }},
        {"caret set", [&] { window.Editor()->SelectRange(0, 0); }},
    };
    // Once the caret has moved, the "g" typed at the start does not join the earlier "to", so Tab
    // only adds blanks: "g" ends at column 1 and the next stop is 4.
    for (const auto &[name, move] : moves) {
        window.Editor()->SetText8("");
        QTest::keyClicks(window.Editor(), "x = to");
        move();
        QTest::keyClicks(window.Editor(), "g");
        QTest::keyClick(window.Editor(), Qt::Key_Tab);
        EXPECT_EQ(window.Editor()->Text8(), "g   x = to") << name; // the Tab itself: blanks to the next stop
    }
    // The window is a fixture member and is destroyed without TearDown, so the flag is cleared
    // here.
    window.SetFileChanged(false);
}

TEST_F(InstantHelpTest, PointAfterAnObjectNameShowsItsProperties)
{
    fx.Write(fx.File("main.src"), "x\r\n");
    window.UpdateSourceFiles();
    window.Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // The object name alone does not show properties; only the point does, and removing the point
    // and the "a" closes them again.
    QTest::keyClicks(window.Editor(), "tonea");
    // "TONEA" typed: not yet the object; the point opens its properties.
    EXPECT_FALSE(window.Help()->PropertiesShown());
    QTest::keyClick(window.Editor(), Qt::Key_Period);
    EXPECT_TRUE(window.Help()->PropertiesShown());
    QTest::keyClick(window.Editor(), Qt::Key_Backspace);
    QTest::keyClick(window.Editor(), Qt::Key_Backspace);
    EXPECT_FALSE(window.Help()->PropertiesShown());
}

TEST_F(InstantHelpTest, HelpFileFollowsTheVtpVersion)
{
    // At 3.2 the first command file is listed; 4.0 lists the second file instead, and 3.9 brings
    // back the first.
    auto texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TOGGLE"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "HALTUNTIL"), texts.end());
    window.SetVtpVersion(4.0f);
    texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "HALTUNTIL"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "TOGGLE"), texts.end());
    window.SetVtpVersion(3.9f);
    texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TOGGLE"), texts.end());
}

TEST_F(InstantHelpTest, SystemOnlyObjectsNeedSystemAccess)
{
    // Objects appear with a trailing point. SECRET appears only with system access, after
    // SetInstantHelp reloads the list, and the flag is reset for later tests.
    auto has = [&](const char *Name) {
        const auto texts = Texts();
        return std::find(texts.begin(), texts.end(), Name) != texts.end();
    };
    EXPECT_TRUE(has("SYSTEM."));
    EXPECT_TRUE(has("TONEA."));
    EXPECT_FALSE(has("SECRET."));
    Project().SystemAccess = true;
    window.SetInstantHelp(1);
    EXPECT_TRUE(has("SECRET."));
    Project().SystemAccess = false;
}

TEST_F(InstantHelpTest, SwitchingOffEmptiesTheList)
{
    EXPECT_GT(window.Help()->CommandList()->topLevelItemCount(), 3);
    // Turning help off empties the list, while typing still edits the file.
    window.SetInstantHelp(0);
    EXPECT_EQ(window.Help()->CommandList()->topLevelItemCount(), 0);
    EXPECT_EQ(window.InstantHelpState(), 0);
    QTest::keyClicks(window.Editor(), "to");
    EXPECT_TRUE(window.IsFileChanged());
    window.SetFileChanged(false);
}

} // namespace
