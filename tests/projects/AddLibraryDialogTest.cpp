/*
 * Drives the add-library dialog in a temporary program folder. Before each test the folder gets a
 * one-entry library catalog (TONE) and two empty source files, and the project target is set to
 * MV-31 4.00. Tests find the dialog's children by object name and click its buttons. They then
 * check Tag, the library catalog, and the prompts and file-dialog titles recorded by
 * FakeShellWindow. TearDown clears the folder override.
 */
#include "FakeShellWindow.h"
#include "ProgramFolder.h"
#include "ProjectSession.h"
#include "TempFolder.h"
#include "TestApp.h"
#include "frmAddLibrary.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The dialog in a program folder whose library folder holds sig.src and sig.sym.
class AddLibraryDialog : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        // The catalog's only entry is named TONE, so the name "tone" typed later is refused as
        // already used, whatever its case.
        prog.Write("lib/lib.dat", "[General]\r\nNumber=1\r\n\r\n[LIB1]\r\nName=TONE\r\nSource=tone.src\r\n");
        prog.Write("lib/sig.src", "");
        prog.Write("lib/sig.sym", "");
        OverrideProgramFolder(prog.Path());
        ResetProjectSession();
        ProjectLibrary().LoadLibraryCatalog();
        Project().Target = "MV-31";
        Project().Version = "4.00";
    }
    void TearDown() override { OverrideProgramFolder(""); }

    // Reports a missing child as a failure that names it, and still returns the pointer.
    template <typename T> T *Child(frmAddLibrary &Dialog, const char *Name)
    {
        T *w = Dialog.findChild<T *>(Name);
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }

    TempFolder prog;
    FakeShellWindow shell;
    // The project's MV-31 4.00 is the second entry, which the dialog selects on opening.
    std::vector<TargetEntry> targets{{"MV-31", "3.20"}, {"MV-31", "4.00"}, {"MV-4410", "2.10"}};
};

TEST_F(AddLibraryDialog, OpensWithTheProjectTarget)
{
    frmAddLibrary dialog(targets);
    EXPECT_EQ(dialog.windowTitle(), "Add Libaray");
    auto *target = Child<QComboBox>(dialog, "cmbTarget");
    ASSERT_EQ(target->count(), 3);
    // Index 1 is the entry matching the project's target and version.
    EXPECT_EQ(target->currentIndex(), 1);
    EXPECT_EQ(target->itemText(2), "MV-4410  -  Version:  2.10");
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtVersion")->text(), "1.0");
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtName")->maxLength(), 40);

    // With no targets, the combo shows a single placeholder item.
    frmAddLibrary none({});
    auto *empty = Child<QComboBox>(none, "cmbTarget");
    ASSERT_EQ(empty->count(), 1);
    EXPECT_EQ(empty->currentText(), "(none supported)");
}

// The Def name comes from the source's base name (sig.src gives sig.def), and the target from
// combo index 2, which is MV-4410 2.10.
TEST_F(AddLibraryDialog, OkRegistersTheLibraryUnderItsBaseName)
{
    frmAddLibrary dialog(targets);
    Child<QLineEdit>(dialog, "txtName")->setText("Signals");
    Child<QLineEdit>(dialog, "txtSource")->setText("sig.src");
    Child<QComboBox>(dialog, "cmbTarget")->setCurrentIndex(2);
    Child<QPushButton>(dialog, "cmdOK")->click();
    EXPECT_EQ(dialog.Tag(), "OK");
    EXPECT_TRUE(shell.Prompts.empty());
    ASSERT_EQ(ProjectLibrary().Catalog().size(), 2u);
    const LibraryEntry &e = ProjectLibrary().Catalog()[1];
    EXPECT_EQ(e.Source, "sig.src");
    EXPECT_EQ(e.Def, "sig.def");
    EXPECT_EQ(e.Target, "MV-4410");
    EXPECT_EQ(e.TargetVrs, "2.10");
}

// A duplicate name gives one prompt and leaves Tag empty. Browse fills the source box with the
// chosen file's name only. Cancel adds nothing, so the catalog still has one entry.
TEST_F(AddLibraryDialog, RefusalsKeepTheDialogOpen)
{
    frmAddLibrary dialog(targets);
    Child<QLineEdit>(dialog, "txtName")->setText("tone");
    Child<QLineEdit>(dialog, "txtSource")->setText("sig");
    Child<QPushButton>(dialog, "cmdOK")->click();
    ASSERT_EQ(shell.Prompts.size(), 1u);
    EXPECT_EQ(shell.Prompts[0].Title, "Unable to Add Library");
    EXPECT_EQ(shell.Prompts[0].Text, "Library name is already used.");
    EXPECT_EQ(dialog.Tag(), "");

    shell.DialogAnswers = {prog.File("lib/other.src")};
    Child<QPushButton>(dialog, "cmdBrowse")->click();
    EXPECT_EQ(shell.DialogTitles, std::vector<std::string>{"Select Library Source File"});
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtSource")->text(), "other.src");

    Child<QPushButton>(dialog, "cmdCancel")->click();
    EXPECT_EQ(dialog.Tag(), "");
    EXPECT_EQ(ProjectLibrary().Catalog().size(), 1u);
}

// Version 9.99 matches no entry, so nothing is selected and OK registers the library with an empty
// target and version.
TEST_F(AddLibraryDialog, ProjectTargetNotOfferedSelectsNothing)
{
    Project().Version = "9.99";
    frmAddLibrary dialog(targets);
    EXPECT_EQ(Child<QComboBox>(dialog, "cmbTarget")->currentIndex(), -1);
    Child<QLineEdit>(dialog, "txtName")->setText("Signals");
    Child<QLineEdit>(dialog, "txtSource")->setText("sig");
    Child<QPushButton>(dialog, "cmdOK")->click();
    ASSERT_EQ(dialog.Tag(), "OK");
    const LibraryEntry &e = ProjectLibrary().Catalog().back();
    EXPECT_EQ(e.Target, "");
    EXPECT_EQ(e.TargetVrs, "");
}

} // namespace
