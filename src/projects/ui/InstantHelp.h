#pragma once
#include "HelpData.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QKeyEvent;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class SourceEditor;
class clsHAL;
struct ProjectRecord;

// The instant help pane of the source window: the command list trvCmd, the
// property list trvProp of one hardware object, the help text rtbHelp, and
// the matching of the word typed in the editor against the list in view.
class InstantHelp
{
  public:
    InstantHelp(QWidget *Parent, SourceEditor *Editor);

    QTreeWidget *CommandList() const { return trvCmd_; }
    QTreeWidget *PropertyList() const { return trvProp_; }
    QTextEdit *HelpText() const { return rtbHelp_; }

    // Fills the command list from the language files of ProgramFolder, the
    // property table and the project's symbol file.
    void Fill(const std::string &ProgramFolder, const ProjectRecord &Project, const clsHAL *Hal);
    void Clear();

    // The editor's key press while the pane is on; true when the key was used up.
    bool KeyPressed(QKeyEvent *Event);
    // Shows trvCmd again, hides trvProp, empties the help text.
    void ReturnToCommands();
    // The caret moved away from the typed letters (a click, a cursor key).
    void ForgetTypedWord() { typed_.clear(); }
    // Shows the properties of the object entry Key ("TONEA.").
    void ShowProperties(const std::string &ObjectKey);

    bool PropertiesShown() const { return propShown_; }
    const std::string &TypedWord() const { return typed_; }
    // Index of the highlighted entry of the list in view, -1 for none.
    int Highlighted() const { return highlighted_; }
    // Entries of the list in view.
    const std::vector<HelpEntry> &EntriesInView() const { return propShown_ ? props_ : cmds_; }
    std::string HelpFor(const HelpEntry &Entry) const;

    // Called when the pane inserted text into the editor.
    std::function<void()> TextInserted;

  private:
    void Highlight(int Index);
    void Unhighlight();
    void ShowHelpOf(const HelpEntry &Entry);
    void SetHelpText(const std::string &Text);
    void ItemClicked(QTreeWidgetItem *Item, bool Properties);
    void ItemDoubleClicked(QTreeWidgetItem *Item, bool Properties);
    void InsertAtCaret(const std::string &Text);
    // The SUB, FUNCTION and CONST names of the project's libraries.
    void AddLibraryEntries(std::set<std::string> &Keys);
    QTreeWidget *ListInView() const;
    int CommandIndexOfKey(const std::string &UpperKey) const;

    SourceEditor *editor_;
    QTreeWidget *trvCmd_;
    QTreeWidget *trvProp_;
    QTextEdit *rtbHelp_;
    const clsHAL *hal_ = nullptr;

    std::vector<HelpEntry> cmds_;
    std::vector<std::string> cmdUpper_;
    std::vector<HelpEntry> props_;
    std::vector<std::string> propUpper_;
    std::vector<HelpSymbol> symbols_;
    std::map<std::string, size_t> symbolByKey_;
    std::map<std::string, std::string> libraryHelp_; // key: help of a library's routine
    long blankAt_ = -1; // caret right after a completion's blank: a typed blank is not doubled
    std::string helpFile_;
    std::string typed_;
    int highlighted_ = -1;
    bool propShown_ = false;
};
