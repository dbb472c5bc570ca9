// The flash file editor and its item dialog on the simulated instrument.
#include "ExplorerFixture.h"
#include "frmFileEditor.h"
#include "frmFileItemEditor.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// User program 506 is 0x301FA, the identifier the editor's window title shows.
constexpr int32_t File = 0x30000 + 506;

QTreeWidget *Items(QWidget &w) { return w.findChild<QTreeWidget *>("lstItems"); }

// Matches the first column read as a number, so "0000" matches 0. The row is made both current and
// selected, and false is returned when no row has that identifier.
bool SelectItem(QWidget &w, int32_t ItemID)
{
    QTreeWidget *list = Items(w);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).toInt() == ItemID) {
            list->setCurrentItem(list->topLevelItem(i));
            list->topLevelItem(i)->setSelected(true);
            return true;
        }
    return false;
}

// Answers the next item dialog: chooses the type entry and types the text.
void AnswerItemDialog(int TypeEntry, const QString &Text)
{
    // Type entries 0 to 2 show the one-line box and the others the multi-line box, so the text
    // goes to whichever box the chosen type made visible.
    OnNextDialog("frmFileItemEditor", [TypeEntry, Text](QWidget *d) {
        d->findChild<QComboBox *>("cmbType")->setCurrentIndex(TypeEntry);
        if (auto *small = d->findChild<QLineEdit *>("txtSmallContents"); small->isVisible())
            small->setText(Text);
        else
            d->findChild<QPlainTextEdit *>("txtBigContents")->setPlainText(Text);
        d->findChild<QPushButton *>("cmdOK")->click();
    });
}

// The pointer points into the vector, so it is only valid while that vector is unchanged. Null
// means the item is missing.
const FlashItem *Find(const std::vector<FlashItem> &Items, int32_t ItemID)
{
    for (const FlashItem &i : Items)
        if (i.ItemID == ItemID)
            return &i;
    return nullptr;
}

struct EditorSim {
    ExplorerSim x;
    std::unique_ptr<frmFileEditor> editor;
    EditorSim()
    {
        // The directory is read first so the editor finds the file. The constructor then waits
        // until the list shows the file's four items: 0, 1, 2 and 11.
        x.sim.ReadDir();
        editor = std::make_unique<frmFileEditor>(x.sim.ffs, File);
        editor->show();
        QTRY_VERIFY(Items(*editor)->topLevelItemCount() == 4);
    }
    void Click(const char *Name) { editor->findChild<QPushButton *>(Name)->click(); }
};

TEST(FileEditor, ListsTheItemsOfTheFile)
{
    EditorSim s;
    EXPECT_EQ(s.editor->windowTitle(), "File Contents:  ID=0x301FA");
    QTreeWidget *list = Items(*s.editor);
    EXPECT_EQ(list->headerItem()->text(3), "Contents");
    const QTreeWidgetItem *title = list->topLevelItem(0);
    EXPECT_EQ(title->text(0), "0000");
    EXPECT_EQ(title->text(1), "String");
    // The stored length is one more than the text's characters: 17 for this 16-character title,
    // and 13 for "Edited Title" after the save in the next test.
    EXPECT_EQ(title->text(2), "17");
    EXPECT_EQ(title->text(3), "User Program 506");
    EXPECT_EQ(list->topLevelItem(3)->text(1), "BigStr");
    EXPECT_TRUE(list->topLevelItem(3)->text(3).endsWith("...")); // long data is cut in the list
    EXPECT_TRUE(s.editor->Message().isEmpty());
}

// The item count goes from 4 to 5 when item 20 is added, stays at 5 when item 1 is added again and
// replaces the old one, and drops back to 4 when item 2 is deleted. Nothing reaches the flash
// until Save is answered Yes.
TEST(FileEditor, AddReplaceDeleteAndSaveRoundTrip)
{
    EditorSim s;
    // Edit the title; add an Integer item 20; add item 1 again (replaces it);
    // delete item 2.
    ASSERT_TRUE(SelectItem(*s.editor, 0));
    AnswerItemDialog(2, "Edited Title");
    s.Click("cmdItems0");

    ASSERT_TRUE(SelectItem(*s.editor, 0));
    // Adding first asks for the identifier, with "0" proposed, and then opens the item dialog.
    // Both handlers are set before the click because each dialog is modal.
    OnNextDialog("AddItem", [](QWidget *d) {
        auto *box = static_cast<QInputDialog *>(d);
        EXPECT_EQ(box->textValue(), "0");
        box->setTextValue("20");
        box->accept();
    });
    AnswerItemDialog(0, "123456");
    s.Click("cmdItems1");

    ASSERT_TRUE(SelectItem(*s.editor, 0));
    OnNextDialog("AddItem", [](QWidget *d) {
        static_cast<QInputDialog *>(d)->setTextValue("1");
        static_cast<QInputDialog *>(d)->accept();
    });
    AnswerItemDialog(2, "NEW.src");
    s.Click("cmdItems1");

    ASSERT_TRUE(SelectItem(*s.editor, 2));
    {
        // Each answerer lives in its own block, so it stops answering before the next step starts.
        BoxAnswerer yes(true);
        s.Click("cmdItems2");
        ASSERT_EQ(yes.Seen.size(), 1u);
        EXPECT_EQ(yes.Seen[0].Title, "Delete Item");
        EXPECT_EQ(yes.Seen[0].Text, "Delete item # 2");
    }
    EXPECT_EQ(Items(*s.editor)->topLevelItemCount(), 4);

    // Saving asks first; No leaves the flash as it was.
    std::vector<FlashItem> before, after;
    ASSERT_TRUE(s.x.ReadBack(File, before));
    {
        BoxAnswerer no(false);
        s.Click("cmdSave");
        ASSERT_EQ(no.Seen.size(), 1u);
        EXPECT_EQ(no.Seen[0].Text, "Do you wish to overwrite the existing file?");
    }
    ASSERT_TRUE(s.x.ReadBack(File, after));
    EXPECT_EQ(Find(after, 0)->ItemData, "User Program 506");
    {
        BoxAnswerer yes(true);
        s.Click("cmdSave");
    }
    EXPECT_TRUE(s.editor->Message().isEmpty()) << s.editor->Message().toStdString();
    ASSERT_TRUE(s.x.ReadBack(File, after));
    ASSERT_NE(Find(after, 0), nullptr);
    EXPECT_EQ(Find(after, 0)->ItemData, "Edited Title");
    EXPECT_EQ(Find(after, 0)->ItemLength, 13);
    EXPECT_EQ(Find(after, 1)->ItemData, "NEW.src");
    EXPECT_EQ(Find(after, 2), nullptr);
    ASSERT_NE(Find(after, 20), nullptr);
    // Type entry 0 is stored as type 1, Integer.
    EXPECT_EQ(Find(after, 20)->ItemType, 1);
    EXPECT_EQ(Find(after, 20)->ItemData, "123456");
    EXPECT_EQ(Find(after, 11)->ItemData, Find(before, 11)->ItemData);
}

// Each case makes the save fail: a non-number and a too-long number as Integer, and any text under
// entry 5, whose type is 0. Every failure must report an error, leave the flash untouched, keep
// Close usable, and keep the edits so a corrected item can be saved.
TEST(FileEditor, SavesThatCannotBeWrittenWriteNothingAndSayWhy)
{
    struct Case {
        int typeEntry; // in the item dialog
        const char *text;
    };
    const Case cases[] = {{0, "twelve"}, {0, "99999999999"}, {5, "x"}};
    for (const Case &c : cases) {
        EditorSim s;
        const auto image = s.x.sim.FlashImage();
        ASSERT_TRUE(SelectItem(*s.editor, 0));
        AnswerItemDialog(c.typeEntry, c.text);
        s.Click("cmdItems0");
        {
            BoxAnswerer yes(true);
            s.Click("cmdSave");
        }
        EXPECT_TRUE(s.editor->Message().startsWith("Error:  ")) << c.text;
        EXPECT_EQ(s.x.sim.FlashImage(), image) << c.text;
        EXPECT_TRUE(s.editor->findChild<QPushButton *>("cmdClose")->isEnabled());
        // The edits stay in memory: a corrected item saves.
        ASSERT_TRUE(SelectItem(*s.editor, 0));
        AnswerItemDialog(2, "Fixed");
        s.Click("cmdItems0");
        BoxAnswerer yes(true);
        s.Click("cmdSave");
        EXPECT_TRUE(s.editor->Message().isEmpty()) << s.editor->Message().toStdString();
    }
}

// Closing with unsaved edits asks Save, Discard or Cancel; without edits it closes at once.
TEST(FileEditor, ClosingWithUnsavedEditsAsks)
{
    {
        // Without edits, Close hides the editor at once and asks nothing.
        EditorSim s;
        s.Click("cmdClose");
        EXPECT_FALSE(s.editor->isVisible());
    }
    struct Case {
        QMessageBox::StandardButton answer;
        bool closed;
        const char *titleInFlash;
    };
    // Save writes the edit and closes, Discard closes without writing, and Cancel keeps the editor
    // open with the flash unchanged.
    const Case cases[] = {{QMessageBox::Save, true, "Edited Title"},
                          {QMessageBox::Discard, true, "User Program 506"},
                          {QMessageBox::Cancel, false, "User Program 506"}};
    for (const Case &c : cases) {
        EditorSim s;
        ASSERT_TRUE(SelectItem(*s.editor, 0));
        AnswerItemDialog(2, "Edited Title");
        s.Click("cmdItems0");
        ASSERT_TRUE(s.editor->Modified());
        QString question;
        // "SaveChanges" names the message box the editor shows on close. The handler records its
        // title and text, then presses the case's button.
        OnNextDialog("SaveChanges", [&](QWidget *d) {
            auto *box = static_cast<QMessageBox *>(d);
            question = box->windowTitle() + "|" + box->text();
            box->button(c.answer)->click();
        });
        s.Click("cmdClose");
        EXPECT_TRUE(question.startsWith("Save File|")) << question.toStdString();
        EXPECT_EQ(s.editor->isVisible(), !c.closed) << c.answer;
        std::vector<FlashItem> after;
        ASSERT_TRUE(s.x.ReadBack(File, after));
        EXPECT_EQ(Find(after, 0)->ItemData, c.titleInFlash) << c.answer;
    }
}

// A value that cannot be written is marked as it is typed and when the item is
// stored, and stops the save before the question; Cancel stores nothing.
TEST(FileEditor, UnwritableValueIsMarkedAtOnceAndBlocksTheSave)
{
    // "12abc" in an Integer item is flagged while it is typed. The row turns red once stored, and
    // the editor keeps the same text prefixed with "Error:  ".
    EditorSim s;
    const auto image = s.x.sim.FlashImage();
    ASSERT_TRUE(SelectItem(*s.editor, 0));
    QString typedProblem;
    OnNextDialog("frmFileItemEditor", [&](QWidget *d) {
        d->findChild<QComboBox *>("cmbType")->setCurrentIndex(0);
        d->findChild<QLineEdit *>("txtSmallContents")->setText("12abc");
        if (d->findChild<QLabel *>("labProblem")->isVisible())
            typedProblem = d->findChild<QLabel *>("labProblem")->text();
        d->findChild<QPushButton *>("cmdOK")->click();
    });
    s.Click("cmdItems0");
    EXPECT_EQ(typedProblem, "Unable to save file: item 0 is an Integer item whose data is not a number.");
    EXPECT_EQ(s.editor->Message(), "Error:  " + typedProblem);
    EXPECT_EQ(Items(*s.editor)->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    {
        BoxAnswerer yes(true);
        s.Click("cmdSave");
        // The streamed text is evaluated only when the expectation fails, that is when a box was
        // seen, so Seen[0] exists at that point.
        EXPECT_TRUE(yes.Seen.empty()) << yes.Seen[0].Text;
    }
    EXPECT_EQ(s.editor->Message(), "Error:  " + typedProblem);
    EXPECT_EQ(s.x.sim.FlashImage(), image);

    // Cancel in the item dialog leaves the item as it was.
    ASSERT_TRUE(SelectItem(*s.editor, 1));
    OnNextDialog("frmFileItemEditor", [](QWidget *d) {
        d->findChild<QLineEdit *>("txtSmallContents")->setText("changed");
        d->findChild<QPushButton *>("cmdCancel")->click();
    });
    s.Click("cmdItems0");
    // The simulator's items still hold the original source name after Cancel.
    EXPECT_EQ(Find(s.x.sim.ffs.Items(), 1)->ItemData, "U506.src");

    // A number clears the mark and the message; the save goes on to its question.
    ASSERT_TRUE(SelectItem(*s.editor, 0));
    AnswerItemDialog(0, "12");
    s.Click("cmdItems0");
    EXPECT_TRUE(s.editor->Message().isEmpty()) << s.editor->Message().toStdString();
    EXPECT_NE(Items(*s.editor)->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    BoxAnswerer yes(true);
    s.Click("cmdSave");
    EXPECT_EQ(yes.Seen.size(), 1u);
    std::vector<FlashItem> after;
    ASSERT_TRUE(s.x.ReadBack(File, after));
    EXPECT_EQ(Find(after, 0)->ItemData, "12");
}

// All four items are deleted with Yes answers. After that the three item buttons open nothing and
// show no box.
TEST(FileEditor, EmptyListMakesTheItemButtonsDoNothing)
{
    EditorSim s;
    BoxAnswerer yes(true);
    for (int id : {0, 1, 2, 11}) {
        ASSERT_TRUE(SelectItem(*s.editor, id));
        s.Click("cmdItems2");
    }
    EXPECT_EQ(Items(*s.editor)->topLevelItemCount(), 0);
    const size_t boxes = yes.Seen.size();
    s.Click("cmdItems0");
    s.Click("cmdItems1");
    s.Click("cmdItems2");
    // The short wait gives any dialog a chance to open and be answered before the count is
    // compared.
    QTest::qWait(50); // nothing opens: no dialog to wait for
    EXPECT_EQ(yes.Seen.size(), boxes);
}

TEST(FileItemEditor, LayoutAndLengthFollowTypeAndText)
{
    // No simulator is built here, so the application object is made directly.
    EnsureApp();
    struct Case {
        int32_t type;
        int entry;
        bool small;
    };
    // Types 1 to 3 use the one-line box. BigStr, Binary and the unknown type 9 use the multi-line
    // box, and the unknown type reads back as 0.
    const Case cases[] = {{1, 0, true}, {2, 1, true}, {3, 2, true}, {4, 3, false}, {5, 4, false}, {9, 5, false}};
    for (const Case &c : cases) {
        frmFileItemEditor d;
        d.SetItem(7, c.type, 3, "abc");
        d.show();
        EXPECT_EQ(d.findChild<QLabel *>("labItem0")->text(), "0007");
        EXPECT_EQ(d.findChild<QComboBox *>("cmbType")->currentIndex(), c.entry);
        EXPECT_EQ(d.findChild<QLineEdit *>("txtSmallContents")->isVisible(), c.small);
        EXPECT_EQ(d.findChild<QPlainTextEdit *>("txtBigContents")->isVisible(), !c.small);
        int32_t type = -1, length = 0;
        std::string data;
        d.GetItem(type, length, data);
        EXPECT_EQ(type, c.type >= 1 && c.type <= 5 ? c.type : 0);
        EXPECT_EQ(data, "abc");
    }
    // 64 characters typed into a String item: the box stops there.
    frmFileItemEditor d;
    d.SetItem(0, 3, 4, "abc");
    d.findChild<QLineEdit *>("txtSmallContents")->setText(QString(70, 'x'));
    // Typing 70 characters leaves 64 in the String box, and the length label follows the text.
    EXPECT_EQ(d.findChild<QLabel *>("labItem1")->text(), "64");
    // Data longer than the big box's limit is shown whole, not cut.
    const std::string big(40000, 'A');
    d.SetItem(0, 4, 40001, big);
    int32_t type = 0, length = 0;
    std::string data;
    d.GetItem(type, length, data);
    // GetItem returns all 40000 characters even though the data is longer than the box's limit.
    EXPECT_EQ(data.size(), big.size());
}

} // namespace
