#pragma once
#include "SourceFileList.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class InstantHelp;
class LanguageAssist;
class QCheckBox;
class QComboBox;
class QLabel;
class QStatusBar;
class SourceEditor;
class clsHAL;

// The source editor window: one file of the current project (or the
// definition file of a library it uses, read-only) at a time, chosen in
// cmbSource, with the instant help pane at its right.
class frmSource : public QWidget
{
  public:
    explicit frmSource(QWidget *Parent = nullptr);
    ~frmSource() override;

    // Rebuilds the file list and shows the first file.
    void UpdateSourceFiles();
    // Saves the shown file; with IsNewFileTitle asks for a new name. Empty on
    // success (or when nothing was to be saved), else the message.
    std::string SaveCurrentSourceFile(bool IsNewFileTitle);
    // Shows SourceFile and selects its line LineNum (from 1).
    void SelectSourceLine(int LineNum, const std::string &SourceFile);

    // Puts the caret at the start of line Line (from 1, limited to the text's
    // lines) and the focus into the text.
    void GoToLine(int Line);

    bool IsFileChanged() const { return fileChanged_; }
    // True while a file is being put into the text.
    bool Loading() const { return loading_; }
    // Also marks the window's title ("Source File(s)*") while the text is unsaved.
    void SetFileChanged(bool Changed);
    int InstantHelpState() const;
    void SetInstantHelp(int State);
    void SetVtpVersion(float Version);

    // The property table the help pane lists hardware objects from.
    void SetHal(const clsHAL *Hal) { hal_ = Hal; }
    // Refills the help pane after a compile; files the compile created lose their "[new]" mark.
    void ReapplyInstantHelp();
    // Marks the lines of the shown file that the compiler reported.
    void MarkErrors(const std::vector<std::pair<std::string, int>> &Errors);

    // Chooses entry Index of the file list, as the user does.
    void ChooseFile(int Index);

    int CurrentIndex() const { return current_; }
    const std::vector<SourceFileEntry> &Files() const { return files_; }
    SourceEditor *Editor() const { return rtbSource_; }
    InstantHelp *Help() const { return help_; }
    // The shown file's list entry.
    std::string CurrentEntryText() const;
    // Full path of the shown file; empty when none.
    std::string ShownFilePath() const;
    // Shows the source at Path (a project or library source) at Line (from 1)
    // with columns [Column, EndColumn) selected.
    void ShowAt(const std::string &Path, int Line, int Column, int EndColumn);
    LanguageAssist *Assist() const { return assist_; }
    // The shown file's name as the compiler names it in its listings (a
    // project source's name, a library file's name); empty without a file.
    std::string CurrentSourceName() const;
    QString LineText() const;

    // Hooks of the main window: focus of the text, the Edit menu as pop-up,
    // what closing does besides this window (the find window).
    std::function<void(bool)> FocusChanged;
    std::function<void(const QPoint &)> ShowEditMenu;
    std::function<void()> Closed;
    // A file was loaded into the text (markers of other windows go back on).
    std::function<void()> FileShown;

  protected:
    void closeEvent(QCloseEvent *Event) override;

  private:
    void LoadFile(int Index);
    void HelpToggled(bool On);
    void ShowLine(int Line);
    void ShowColumn(int Column);
    bool IsLibraryIndex(int Index) const;
    void SetEntryText(int Index, const std::string &Text);
    void SetPaper(const QColor &Colour);
    void DropNewMarks();
    // An entry for the source of a library the project uses, named SourceFile
    // (errors of the library point there); its index, or -1.
    int AddLibrarySourceEntry(const std::string &SourceFile);

    QComboBox *cmbSource_;
    QComboBox *cmbOutline_;
    LanguageAssist *assist_;
    SourceEditor *rtbSource_;
    QStatusBar *sbInfo_;
    QLabel *lineLabel_;
    QLabel *columnLabel_;
    QLabel *capsLabel_;
    QLabel *insLabel_;
    QCheckBox *chkHelp_;
    QWidget *helpColumn_;
    InstantHelp *help_;
    const clsHAL *hal_ = nullptr;

    std::vector<SourceFileEntry> files_;
    int current_ = 0;
    bool fileChanged_ = false;
    bool filling_ = false;
    bool loading_ = false;
    float vtpVersion_ = 1.0f;
    std::vector<std::pair<std::string, int>> errors_;
};

// The file dialog of the source window (save dialog); tests replace it.
// Returns false when cancelled; else the full path and the file name.
using SourceFileDialog =
    std::function<bool(const std::string &InitDir, const std::string &Filter, std::string &FilePath,
                       std::string &FileTitle, const std::string &Title)>;
void SetSourceFileDialog(SourceFileDialog Dialog);
