/*
 * Tests the project-settings rules (clamping the program number, naming sources, detecting
 * duplicates, offering program-number choices) and the project and add-file dialogs. The fixture
 * holds the shared Project() and records every prompt. Dialog edits reach Project() only on Ok;
 * each way of cancelling leaves it as it was. Test hooks such as AskSourceName and OpenDialog
 * stand in for real input dialogs.
 */
#include "EditorFixture.h"
#include "MiscStuff.h"
#include "ProjectSession.h"
#include "ProjectSettingsRules.h"
#include "frmAddFile.h"
#include "frmProject.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace
{

TEST(ProjectSettingsRules, ProgramNumberAndSourceNames)
{
    struct Case {
        const char *Text;
        int Stored;
    } numbers[] = {{"0", 1}, {"70000", 65535}, {"512", 512}, {"12.6", 13}, {"-5", 1}, {"abc", 77}, {"", 77}};
    for (const Case &c : numbers)
        EXPECT_EQ(StoredProgramNumber(c.Text, 77), c.Stored) << c.Text;
    for (auto [answer, name] : std::vector<std::pair<const char *, const char *>>{
             {"main", "main.src"}, {"main.txt", "main.src"}, {"a.b.c", "a.src"}, {"", ""}, {"  ", ""}})
        EXPECT_EQ(SourceNameToAdd(answer), name) << answer;
    // Names are compared without regard to case.
    EXPECT_TRUE(HasSourceName({"main.src"}, "MAIN.SRC"));
    const auto choices = ProgramNumberChoices();
    // The choices are expected to start at 500, hold 10 at index 100 and end at 99.
    EXPECT_EQ(choices.front(), 500);
    EXPECT_EQ(choices[100], 10);
    EXPECT_EQ(choices.back(), 99);
}

class ProjectDialogTest : public ::testing::Test
{
  protected:
    EditorFixture fx{MV_BIN_DIR};
};

TEST_F(ProjectDialogTest, LimitsAreAppliedOnLoadAndOk)
{
    Project().MaxErrorCount = 50;
    Project().StartVTP = 9;
    Project().ProgramNumber = 0;
    frmProject dialog;
    // Simply opening the dialog already writes the clamped error count back into Project().
    EXPECT_EQ(Project().MaxErrorCount, 20);
    EXPECT_EQ(dialog.findChild<QComboBox *>("cmbError")->currentText(), "20");
    // A stored StartVTP of 9 is shown as 4, and Ok later stores that 4.
    EXPECT_EQ(dialog.findChild<QComboBox *>("cmbVTP")->currentText(), "4");
    dialog.findChild<QComboBox *>("cmbProgNumber")->setEditText("70000");
    dialog.Ok();
    EXPECT_EQ(Project().MaxErrorCount, 20);
    EXPECT_EQ(Project().StartVTP, 4);
    EXPECT_EQ(Project().ProgramNumber, 65535);

    frmProject again;
    again.findChild<QComboBox *>("cmbProgNumber")->setEditText("0");
    again.Ok();
    EXPECT_EQ(Project().ProgramNumber, 1);
}

TEST_F(ProjectDialogTest, AddingSourcesAndDuplicates)
{
    Project().Sources = {"main.src"};
    frmProject dialog;
    std::string answer = "MAIN.SRC";
    dialog.AskSourceName = [&] { return answer; };
    dialog.AddSource();
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Duplicate Source File");
    // The duplicate check ignores case, and the message shows the typed base name with a
    // lower-case ".src" added.
    EXPECT_EQ(fx.Prompts[0].Text, "The file:  MAIN.src  is already included in the project.");
    EXPECT_FALSE(dialog.IsSourceFilesChanged);
    answer = "tick.txt";
    dialog.AddSource();
    EXPECT_TRUE(dialog.IsSourceFilesChanged);
    // An empty answer adds nothing, so the list still holds the original and "tick.src".
    answer = "";
    dialog.AddSource();
    EXPECT_EQ(dialog.findChild<QListWidget *>("lstSource")->count(), 2);

    // Cancel clears the change flag and leaves Project().Sources as it was before the dialog
    // opened.
    dialog.Cancel();
    EXPECT_FALSE(dialog.IsSourceFilesChanged);
    EXPECT_EQ(Project().Sources, std::vector<std::string>{"main.src"});

    frmProject second;
    second.AskSourceName = [] { return std::string("tick"); };
    second.AddSource();
    second.Ok();
    EXPECT_TRUE(second.IsSourceFilesChanged);
    // Only Ok appends the new source, with its extension, to the project.
    EXPECT_EQ(Project().Sources, (std::vector<std::string>{"main.src", "tick.src"}));
}

TEST_F(ProjectDialogTest, EveryWayOfCancellingDropsTheSourceChange)
{
    // Each way must hide the dialog and undo the added source; the dialog is shown first so that
    // visibility and the Escape key take effect.
    const std::pair<const char *, std::function<void(frmProject &)>> ways[] = {
        {"Cancel", [](frmProject &D) { D.Cancel(); }},
        {"Escape", [](frmProject &D) { QTest::keyClick(&D, Qt::Key_Escape); }},
        {"close box", [](frmProject &D) { D.close(); }},
    };
    for (const auto &[name, cancel] : ways) {
        Project().Sources = {"main.src"};
        frmProject dialog;
        dialog.show();
        dialog.AskSourceName = [] { return std::string("extra"); };
        dialog.AddSource();
        ASSERT_TRUE(dialog.IsSourceFilesChanged) << name;
        cancel(dialog);
        EXPECT_FALSE(dialog.isVisible()) << name;
        EXPECT_FALSE(dialog.IsSourceFilesChanged) << name;
        EXPECT_EQ(Project().Sources, std::vector<std::string>{"main.src"}) << name;
    }
}

TEST_F(ProjectDialogTest, TargetsShowShortVersionsAndStoreExactOnes)
{
    frmProject dialog;
    // Two versions of one target both appear as "1.xx", yet the combo picks the entry matching the
    // exact stored version (index 1), and Ok stores the chosen entry's exact version.
    dialog.Targets = {{"MV-31", "1.20"}, {"MV-31", "1.25"}};
    Project().Target = "MV-31";
    Project().Version = "1.25";
    dialog.LoadProject();
    auto *targets = dialog.findChild<QComboBox *>("cmbTarget");
    EXPECT_EQ(targets->itemText(0), "MV-31  -  Version:  1.xx");
    EXPECT_EQ(targets->itemText(1), "MV-31  -  Version:  1.xx");
    EXPECT_EQ(targets->currentIndex(), 1);
    targets->setCurrentIndex(0);
    dialog.Ok();
    EXPECT_EQ(Project().Version, "1.20");

    Project().Version = "9.99";
    dialog.LoadProject();
    // A version that matches no entry leaves nothing selected, and Ok then stores placeholder
    // values for the target, the version and the title.
    EXPECT_EQ(targets->currentIndex(), -1);
    dialog.Ok();
    EXPECT_EQ(Project().Target, "(none)");
    EXPECT_EQ(Project().Version, "(unknown)");
    EXPECT_EQ(Project().Title, "[undefined]");
}

TEST_F(ProjectDialogTest, LibraryTicksSelectLibrariesOnOk)
{
    // The fixture's catalog is expected to hold exactly one library, TONES.
    ProjectLibrary().LoadLibraryCatalog();
    frmProject dialog;
    auto *list = dialog.findChild<QTreeWidget *>("lstLibrary");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem *tones = list->topLevelItem(0);
    EXPECT_EQ(tones->text(0), "TONES");
    EXPECT_EQ(tones->text(2), "MV-31 [3.00]");
    EXPECT_EQ(tones->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(dialog.IsLibraryFilesChanges);
    tones->setCheckState(0, Qt::Checked);
    // Ticking a library sets the change flag at once; the choice reaches the project library only
    // on Ok.
    EXPECT_TRUE(dialog.IsLibraryFilesChanges);
    dialog.Ok();
    EXPECT_EQ(ProjectLibrary().UsedLibraryNames("|"), "TONES");

    // Removing asks for a selection first.
    frmProject again;
    again.RemoveLibrary();
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Text, "The library to remove must be first selected.");
}

TEST_F(ProjectDialogTest, BrowseCopiesAFileFromAnotherFolder)
{
    // Three cases: a file already in the project folder is used without copying, a cancelled
    // dialog fills nothing, and a file from elsewhere is copied over the project's file of the
    // same name. main.src must never change.
    QTemporaryDir other;
    const std::string outside = other.path().toStdString() + "/tones.src";
    fx.Write(outside, "NEW");
    fx.Write(fx.File("tones.src"), "OLD");
    fx.Write(fx.File("main.src"), "MAIN");
    struct Case {
        std::string Chosen;
        bool Ok;
        const char *Box;
        const char *Tones;
    } cases[] = {
        {fx.File("main.src"), true, "main.src", "OLD"}, // already in the project folder: no copy
        {outside, false, "", "OLD"},                    // cancelled
        {outside, true, "tones.src", "NEW"},            // copied over the project's file of that name
    };
    for (const Case &c : cases) {
        frmAddFile dialog;
        // Stands in for the file dialog and checks that it opens in the project folder.
        dialog.OpenDialog = [&](const std::string &Folder, std::string &Path, std::string &Title) {
            EXPECT_EQ(Folder, fx.ProjectPath());
            Path = c.Chosen;
            Title = FileOnly(c.Chosen);
            return c.Ok;
        };
        dialog.Browse();
        EXPECT_EQ(dialog.findChild<QLineEdit *>("txtName")->text().toStdString(), c.Box) << c.Chosen;
        EXPECT_EQ(fx.Read(fx.File("tones.src")), c.Tones) << c.Chosen;
        EXPECT_EQ(fx.Read(fx.File("main.src")), "MAIN");
    }
}

} // namespace
