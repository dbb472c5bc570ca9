/*
 * Tests frmFind against a SourceEditor, reading prompts through the fixture's responder, which
 * answers Ok to each. Options are set through the dialog's named children: txtFind and txtReplace,
 * chkOptions0 for whole word and chkOptions1 for match case. Positions are byte offsets into the
 * text. The table-driven part replays a string of steps on each ReplaceCase row and compares the
 * final text with the prompt titles, joined in order.
 */
#include "EditorFixture.h"
#include "SourceEditor.h"
#include "frmFind.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cctype>

namespace
{

class FindTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Offsets: a at 0, 13 and 16; tone at 2; TONE at 8. The text is 17 bytes long.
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
    // Three a's became aa, so the text grew from 17 to 20 bytes. An area end of 20 shows that the
    // area was reset to the whole, grown file.
    EXPECT_EQ(find.Area().End, editor.Text8().size()); // back to the entire file
}

TEST_F(FindTest, FindNextWalksTheAreaThenStartsOver)
{
    Set("tone");
    find.ChooseArea(AreaEntireFile);
    // Without match case, tone at 2 and TONE at 8 both count. The third call reaches the end with
    // a Find prompt, and the fourth starts over at 2.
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
    // With match case, only tone at 2 matches, and it is already selected, so the search ends with
    // a second prompt.
    find.FindNext();
    EXPECT_EQ(fx.Prompts.size(), 2u);
}

TEST_F(FindTest, SearchAreasFromTheCaretAndSelection)
{
    Set("a");
    // Bytes 8 to 13; the only a inside is at 13.
    editor.SelectRange(8, 14); // "TONE a"
    find.ChooseArea(AreaSelectedText);
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 13u);

    editor.SelectRange(0, 0);
    // With the caret at 0, the area that stops at the caret holds nothing, so the search prompts
    // at once.
    find.ChooseArea(AreaStopAtCursor);
    find.FindNext();
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Find");

    editor.SelectRange(3, 3);
    // From the caret at 3, the next a is at 13.
    find.ChooseArea(AreaStartAtCursor);
    find.FindNext();
    EXPECT_EQ(editor.SelectionStart(), 13u);

    find.findChild<QCheckBox *>("chkOptions0")->setChecked(true);
    Set("ton");
    find.ChooseArea(AreaEntireFile);
    find.FindNext();
    // Whole word rejects ton inside tone and TONE, so there is no match and a second prompt
    // follows.
    EXPECT_EQ(fx.Prompts.size(), 2u); // only inside words
}

TEST_F(FindTest, ReplaceNeedsTheFoundText)
{
    Set("tone", "bell");
    find.Replace(true);
    // ReplaceOne with no match selected yet only prompts and leaves the text alone.
    find.ReplaceOne();
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Text, "The desired text has not been located yet.");
    find.ChooseArea(AreaEntireFile);
    find.FindNext();
    find.ReplaceOne();
    EXPECT_EQ(editor.Text8(), "a bell\r\nTONE a\r\na");
    find.FindNext();
    // bell is as long as tone, so TONE stays at offset 8.
    EXPECT_EQ(editor.SelectionStart(), 8u);
}

TEST_F(FindTest, FindNextVisitsNeighbouringOccurrences)
{
    editor.SetText8("abab ab");
    Set("ab");
    find.ChooseArea(AreaEntireFile);
    // Matches may follow each other directly: ab at 0 and ab at 2, then ab at 5.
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
    // Each replacement adds one byte. The original a's at 13 and 16 move to 14 and then 18, and
    // each search resumes after the text just inserted.
    for (size_t expected : {0u, 14u, 18u}) {
        find.FindNext();
        ASSERT_EQ(editor.SelectionStart(), expected);
        find.ReplaceOne();
    }
    EXPECT_EQ(editor.Text8(), "aa tone\r\nTONE aa\r\naa");
    find.FindNext();
    // The text is now 20 bytes long, and the a inserted at 19 is not found again.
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
    // A single undo restores the text, so ReplaceAll counts as one undo step.
    EXPECT_EQ(editor.Text8(), "a tone\r\nTONE a\r\na"); // one undo step
}

TEST_F(FindTest, FindWhatDropsMultiLineSelections)
{
    // Text that spans lines clears the search field instead of filling it.
    find.FindWhat("two\r\nlines");
    EXPECT_EQ(find.findChild<QLineEdit *>("txtFind")->text(), "");
    find.FindWhat("tone");
    EXPECT_EQ(find.findChild<QLineEdit *>("txtFind")->text(), "tone");
    // Replace(false) switches to plain find: the title changes and Replace All is hidden.
    find.Replace(false);
    EXPECT_EQ(find.windowTitle(), "Find");
    EXPECT_TRUE(find.findChild<QPushButton *>("cmdReplaceAll")->isHidden());
}

// One row: a text, a selection, the search area and options, then the steps
// (N Find Next, R Replace, A Replace All) and the text and prompts after them.
struct ReplaceCase {
    // Used only to build the test's name.
    const char *Name;
    const char *Text;
    // The row's selection runs from SelStart to SelStart + SelLength; a length of 0 puts a bare
    // caret there.
    size_t SelStart, SelLength;
    // One of the Area constants, passed to ChooseArea.
    int Area;
    bool WholeWord, MatchCase;
    const char *What, *With;
    // Any letter other than N or R runs Replace All.
    const char *Steps;
    const char *Expected;
    // Empty when no prompt is expected.
    const char *Prompts; // titles, joined by ","
};

// Rows 1 and 2 show that Replace All after Find Next starts at the selected match: from the caret
// at 5, the first B126 is kept. Row 9 grows aaa to six a's without replacing the inserted a's
// again. Row 12 shows that a second Replace needs a new Find Next.
const ReplaceCase ReplaceCases[] = {
    {"replace all takes the match find next selected", "B126 x B126 y B126", 0, 0, AreaStartAtCursor, false,
     false, "B126", "Z", "NA", "Z x Z y Z", "Replace"},
    {"replace all from the second match", "B126 x B126 y B126", 5, 0, AreaStartAtCursor, false, false, "B126",
     "Z", "NA", "B126 x Z y Z", "Replace"},
    {"replace all of a selection made by hand", "x B126 B126", 2, 4, AreaStartAtCursor, false, false, "b126",
     "Z", "A", "x Z Z", "Replace"},
    {"replace takes a match differing in case", "LAST x last", 0, 0, AreaStartAtCursor, false, false, "last",
     "end", "NR", "end x last", ""},
    {"replace with match case skips the other case", "LAST last", 0, 0, AreaStartAtCursor, false, true,
     "last", "end", "NR", "LAST end", ""},
    {"replace with match case refuses the other case", "LAST", 0, 4, AreaEntireFile, false, true, "last",
     "end", "R", "LAST", "Replace"},
    {"replace refuses part of a word with whole word", "tones", 0, 4, AreaEntireFile, true, false, "tone",
     "bell", "R", "tones", "Replace"},
    {"replace without a find", "a tone", 0, 0, AreaEntireFile, false, false, "tone", "bell", "R", "a tone",
     "Replace"},
    {"replace all a by aa", "aaa", 0, 0, AreaEntireFile, false, false, "a", "aa", "A", "aaaaaa", "Replace"},
    {"replace all of whole words", "tone tones tone", 0, 0, AreaEntireFile, true, false, "tone", "bell", "A",
     "bell tones bell", "Replace"},
    {"replace all inside the selected text", "a b a b a", 2, 5, AreaSelectedText, false, false, "a", "c", "A",
     "a b c b a", "Replace"},
    {"replace then replace again needs a find", "ab ab", 0, 0, AreaEntireFile, false, false, "ab", "x", "NRR",
     "x ab", "Replace"},
};

// Each row gets its own fixture, editor and dialog, so no prompts or text carry over from one row
// to the next.
class ReplaceTable : public testing::TestWithParam<ReplaceCase>
{
  protected:
    EditorFixture fx;
    SourceEditor editor;
    frmFind find{&editor};
};

TEST_P(ReplaceTable, StepsGiveTheTextAndPrompts)
{
    const ReplaceCase &c = GetParam();
    editor.SetText8(c.Text);
    // Replace mode comes first, so the later steps can replace.
    find.Replace(true);
    find.findChild<QLineEdit *>("txtFind")->setText(c.What);
    find.findChild<QLineEdit *>("txtReplace")->setText(c.With);
    find.findChild<QCheckBox *>("chkOptions0")->setChecked(c.WholeWord);
    find.findChild<QCheckBox *>("chkOptions1")->setChecked(c.MatchCase);
    // The selection is set before ChooseArea so that areas starting at the caret or the selection
    // can see it.
    editor.SelectRange(c.SelStart, c.SelStart + c.SelLength);
    find.ChooseArea(c.Area);
    for (const char *step = c.Steps; *step; ++step) {
        if (*step == 'N')
            find.FindNext();
        else if (*step == 'R')
            find.ReplaceOne();
        else
            find.ReplaceAll();
    }
    EXPECT_EQ(editor.Text8(), c.Expected);
    std::string prompts;
    for (const Prompt &p : fx.Prompts)
        prompts += (prompts.empty() ? "" : ",") + p.Title;
    EXPECT_EQ(prompts, c.Prompts);
}

INSTANTIATE_TEST_SUITE_P(FindAndReplace, ReplaceTable, testing::ValuesIn(ReplaceCases),
                         [](const testing::TestParamInfo<ReplaceCase> &info) {
                             std::string name;
                             for (const char *p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
