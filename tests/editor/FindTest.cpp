#include "EditorFixture.h"
#include "SourceEditor.h"
#include "frmFind.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

class FindTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        editor.SetText8("a tone\r\nTONE a\r\na");
        find.Replace(true);
    }
    void Set(const char *What, const char *With = "")
    {
        find.findChild<QLineEdit *>("txtFind")->setText(What);
        find.findChild<QLineEdit *>("txtReplace")->setText(With);
    }
    std::string Selected() const { return editor.selectedText().toStdString(); }

    EditorFixture fx;
    SourceEditor editor;
    frmFind find{&editor};
};

TEST_F(FindTest, ReplaceAllOfAByAa)
{
    Set("a", "aa");
    find.ChooseArea(AreaEntireFile);
    find.ReplaceAll();
    EXPECT_EQ(editor.Text8(), "aa tone\r\nTONE aa\r\naa");
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Replace");
    EXPECT_EQ(fx.Prompts[0].Text, "Reached the end of the search area.  No more occurrences found.");
    EXPECT_EQ(find.Area().End, editor.Text8().size()); // back to the entire file
}

TEST_F(FindTest, FindNextWalksTheAreaThenStartsOver)
{
    Set("tone");
    find.ChooseArea(AreaEntireFile);
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 2u);
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 8u);
    find.FindNext();
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Find");
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 2u);

    find.findChild<QCheckBox *>("chkOptions1")->setChecked(true); // match case
    find.FindNext();
    EXPECT_EQ(fx.Prompts.size(), 2u);
}

TEST_F(FindTest, SearchAreasFromTheCaretAndSelection)
{
    Set("a");
    editor.SelectRange(8, 14); // "TONE a"
    find.ChooseArea(AreaSelectedText);
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 13u);

    editor.SelectRange(0, 0);
    find.ChooseArea(AreaStopAtCursor);
    find.FindNext();
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Find");

    editor.SelectRange(3, 3);
    find.ChooseArea(AreaStartAtCursor);
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 13u);

    find.findChild<QCheckBox *>("chkOptions0")->setChecked(true);
    Set("ton");
    find.ChooseArea(AreaEntireFile);
    find.FindNext();
    EXPECT_EQ(fx.Prompts.size(), 2u); // only inside words
}

TEST_F(FindTest, ReplaceNeedsTheFoundText)
{
    Set("tone", "bell");
    find.Replace(true);
    find.ReplaceOne();
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Text, "The desired text has not been located yet.");
    find.ChooseArea(AreaEntireFile);
    find.FindNext();
    find.ReplaceOne();
    EXPECT_EQ(editor.Text8(), "a bell\r\nTONE a\r\na");
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 8u);
}

TEST_F(FindTest, FindNextVisitsNeighbouringOccurrences)
{
    editor.SetText8("abab ab");
    Set("ab");
    find.ChooseArea(AreaEntireFile);
    for (size_t expected : {0u, 2u, 5u}) {
        find.FindNext();
        EXPECT_EQ(editor.SelectionStart(), expected);
    }
    EXPECT_TRUE(fx.Prompts.empty());
    // The selection found before opening is stepped over when the area starts on it.
    editor.SelectRange(2, 4);
    find.ChooseArea(AreaStartAtCursor);
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 5u);
}

TEST_F(FindTest, ReplaceThenFindNextSkipsTheInsertedText)
{
    Set("a", "aa");
    find.ChooseArea(AreaEntireFile);
    for (size_t expected : {0u, 14u, 18u}) {
        find.FindNext();
        ASSERT_EQ(editor.SelectionStart(), expected);
        find.ReplaceOne();
    }
    EXPECT_EQ(editor.Text8(), "aa tone\r\nTONE aa\r\naa");
    find.FindNext();
    EXPECT_EQ(fx.Prompts.size(), 1u); // the end of the area, not an inserted a
}

TEST_F(FindTest, ReplaceAllStaysInsideTheSelectedText)
{
    Set("a", "aa");
    editor.SelectRange(8, 14); // "TONE a"
    find.ChooseArea(AreaSelectedText);
    find.ReplaceAll();
    EXPECT_EQ(editor.Text8(), "a tone\r\nTONE aa\r\na");
    editor.undo();
    EXPECT_EQ(editor.Text8(), "a tone\r\nTONE a\r\na"); // one undo step
}

TEST_F(FindTest, FindWhatDropsMultiLineSelections)
{
    find.FindWhat("two\r\nlines");
    EXPECT_EQ(find.findChild<QLineEdit *>("txtFind")->text(), "");
    find.FindWhat("tone");
    EXPECT_EQ(find.findChild<QLineEdit *>("txtFind")->text(), "tone");
    find.Replace(false);
    EXPECT_EQ(find.windowTitle(), "Find");
    EXPECT_TRUE(find.findChild<QPushButton *>("cmdReplaceAll")->isHidden());
}

} // namespace
