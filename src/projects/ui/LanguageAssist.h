#pragma once
#include "LanguageService.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QTimer;
class SourceEditor;

// Brings the language service into the source editor: the project is checked
// off the GUI thread after a pause in typing; errors are underlined with their
// messages on hover; F12 and Ctrl+click go to a definition, Shift+F12 lists
// the references, Ctrl+Space and "." offer completion, and the routine
// drop-down follows the caret.
class LanguageAssist : public QObject
{
  public:
    struct Hooks {
        std::function<std::string()> ProjectFile; // full path of the .prj; empty while none is open
        std::function<std::string()> ShownFile;   // full path of the file in the editor
        std::function<bool()> TextUnsaved;        // the editor's text differs from its file
        // Shows Path at Line (from 1) with columns [Column, EndColumn) selected.
        std::function<void(const std::string &Path, int Line, int Column, int EndColumn)> ShowAt;
        // Replaces the compiler status list (errors found while typing).
        std::function<void(const std::vector<std::string> &Lines)> StatusLines;
        // Lists the places of a name.
        std::function<void(const std::string &Name, const std::vector<langservice::Location> &Places)> ShowPlaces;
        // Short message in the main window's status bar.
        std::function<void(const std::string &Text)> Say;
    };

    LanguageAssist(SourceEditor *Editor, QComboBox *Outline, Hooks Calls, QObject *Parent = nullptr);

    // The text was edited: check again after the pause.
    void TextEdited();
    // Another file is shown: check at once.
    void FileShown();

    void GoToDefinition();
    void FindReferences();
    // The completion list at the caret; AfterDot: only after a hardware object.
    void Complete(bool AfterDot);

    // The newest result applied (null before the first).
    std::shared_ptr<const langservice::Analysis> Latest() const { return latest_; }
    // Results applied so far; tests wait for this to grow.
    int ChecksApplied() const { return applied_; }
    // The editor's indicator that underlines errors.
    int SquiggleIndicator() const { return squiggle_; }
    // Milliseconds of quiet typing before a check.
    static constexpr int PauseMs = 300;

  protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

  private:
    std::string Shown() const;
    void StartCheck();
    void Apply(std::shared_ptr<const langservice::Analysis> Result, bool FromTyping);
    void Underline();
    void FillOutline();
    void FollowCaret(int Line);
    void Hover(int Position, int X, int Y);
    std::string DiagnosticTextAt(int Line, int Index) const;
    void ShowCompletion(const langservice::Completion &List, int Line);
    void CompletionHighlighted(const char *Label);

    SourceEditor *editor_;
    QComboBox *outline_;
    Hooks hooks_;
    QTimer *pause_;
    int squiggle_ = 0;
    std::shared_ptr<const langservice::Analysis> latest_;
    int applied_ = 0;
    bool running_ = false;
    bool again_ = false;     // edited while a check ran
    bool fromTyping_ = false; // the check asked for was started by an edit
    bool fillingOutline_ = false;
    langservice::Completion completion_;
};
