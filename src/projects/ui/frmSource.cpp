/*
 * Edits the project's source files, and shows the used libraries' files read-only, in one editor
 * with a file picker, an outline box, an instant-help column and a line and column status bar.
 * UpdateSourceFiles builds files_ from the project and its libraries. A non-library entry i below
 * the project's source count stands for Project().Sources[i], and its path is worked out from the
 * current record each time; library entries keep their stored path. ChooseFile guards unsaved text
 * before LoadFile swaps the editor's text, and SaveCurrentSourceFile writes the text back,
 * possibly under a new name. loading_ and filling_ mute the change and pick signals while the code
 * fills the controls itself.
 */
#include "frmSource.h"

#include "INIdata.h"
#include "EditorWindows.h"
#include "InstantHelp.h"
#include "LanguageAssist.h"
#include "MiscStuff.h"
#include "ProgramFolder.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "ShellWindow.h"
#include "SourceEditor.h"
#include "TextSearch.h"
#include "frmFindResults.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qscilexer.h>

#include <algorithm>
#include <filesystem>

namespace
{

// Description and pattern pairs separated by '|', for the injected dialog and the shell's dialog;
// the plain Qt dialog below takes its own format.
const char *const SourceFilter = "Source Files (*.src)|*.src|All Files (*.*)|*.*";
// Background colour for library files, which are read-only.
const QColor LibraryPaper(192, 255, 255);

SourceFileDialog &FileDialog()
{
    // Empty until SetSourceFileDialog sets one; once set, it is used before any other dialog.
    static SourceFileDialog dialog;
    return dialog;
}

// Tries the injected dialog, then the main window's dialog, then a plain save dialog; returns
// false when the user cancels.
bool AskFileName(const std::string &InitDir, std::string &Path, std::string &Title)
{
    if (FileDialog())
        return FileDialog()(InitDir, SourceFilter, Path, Title, "Save Source File");
    if (ShellWindow *main = MainWindow())
        return main->GetFileDialogName(InitDir, SourceFilter, Path, Title, false, "Save Source File");
    const QString chosen =
        QFileDialog::getSaveFileName(nullptr, "Save Source File", QString::fromLatin1(InitDir.c_str()),
                                     "Source Files (*.src);;All Files (*.*)");
    if (chosen.isEmpty())
        return false;
    Path = chosen.toLatin1().toStdString();
    Title = FileOnly(Path);
    return true;
}

bool SameFolder(const std::string &A, const std::string &B)
{
    std::error_code ec;
    // The error_code overload makes a missing path or any other failure return false instead of
    // throwing.
    return std::filesystem::equivalent(std::filesystem::path(A), std::filesystem::path(B), ec);
}

// A name typed without an extension gets ".src", as the dialog's filter offers.
void WithSourceExtension(std::string &Path, std::string &Title)
{
    const std::string file = FileOnly(Path);
    // For example, "/p/main" becomes "/p/main.src" with title "main.src"; "main.txt" and a path
    // with no file part stay as given.
    if (file.empty() || file.find('.') != std::string::npos)
        return;
    Path += ".src";
    Title = file + ".src";
}

} // namespace

void SetSourceFileDialog(SourceFileDialog Dialog)
{
    FileDialog() = std::move(Dialog);
}

frmSource::frmSource(QWidget *Parent) : QWidget(Parent)
{
    setObjectName("frmSource");
    setWindowTitle("Source File(s)[*]"); // "*" while the text is unsaved
    setAttribute(Qt::WA_DeleteOnClose);

    auto *label = new QLabel("File Name:", this);
    cmbSource_ = new QComboBox(this);
    cmbSource_->setObjectName("cmbSource");
    cmbSource_->setMinimumContentsLength(30);
    cmbSource_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbOutline_ = new QComboBox(this);
    cmbOutline_->setMinimumContentsLength(18);
    cmbOutline_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chkHelp_ = new QCheckBox("Instant Help", this);
    chkHelp_->setObjectName("chkHelp");

    rtbSource_ = new SourceEditor(this);
    rtbSource_->setObjectName("rtbSource");
    rtbSource_->setProperty("Tag", "Editable");

    helpColumn_ = new QWidget(this);
    helpColumn_->setObjectName("helpColumn");
    help_ = new InstantHelp(helpColumn_, rtbSource_);
    auto *helpLayout = new QVBoxLayout(helpColumn_);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    helpLayout->setSpacing(4);
    helpLayout->addWidget(help_->CommandList(), 3);
    helpLayout->addWidget(help_->PropertyList(), 3);
    helpLayout->addWidget(help_->HelpText(), 2);
    helpColumn_->setFixedWidth(230);
    // Hidden until Instant Help is turned on.
    helpColumn_->hide();

    sbInfo_ = new QStatusBar(this);
    sbInfo_->setObjectName("sbInfo");
    sbInfo_->setSizeGripEnabled(false);
    lineLabel_ = new QLabel("Line: 1", this);
    lineLabel_->setMinimumWidth(110);
    columnLabel_ = new QLabel("Col: 1", this);
    columnLabel_->setObjectName("labColumn");
    columnLabel_->setMinimumWidth(80);
    capsLabel_ = new QLabel("CAPS", this);
    capsLabel_->setEnabled(false); // the keyboard's lock state is not known portably
    insLabel_ = new QLabel("INS", this);
    sbInfo_->addWidget(lineLabel_);
    sbInfo_->addWidget(columnLabel_, 1);
    sbInfo_->addPermanentWidget(capsLabel_);
    sbInfo_->addPermanentWidget(insLabel_);

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(cmbSource_, 1);
    top->addWidget(cmbOutline_);
    top->addSpacing(12);
    top->addWidget(chkHelp_);
    auto *middle = new QHBoxLayout;
    middle->addWidget(rtbSource_, 1);
    middle->addWidget(helpColumn_);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 0);
    main->addLayout(top);
    main->addLayout(middle, 1);
    main->addWidget(sbInfo_);

    // activated comes only from user picks; filling_ also mutes it while UpdateSourceFiles
    // rebuilds the list.
    connect(cmbSource_, &QComboBox::activated, this, [this](int i) {
        if (!filling_)
            ChooseFile(i);
    });
    connect(chkHelp_, &QCheckBox::toggled, this, [this](bool on) {
        // The shell keeps the user's choice at once, so re-applying it never undoes it.
        Shell().InstantHelp = on;
        HelpToggled(on);
    });
    LanguageAssist::Hooks calls;
    // A project with no name has no project file to give the assistant.
    calls.ProjectFile = [] { return Project().Name.empty() ? std::string() : ProjectFilePath(Project()); };
    calls.ShownFile = [this] { return ShownFilePath(); };
    calls.TextUnsaved = [this] { return fileChanged_; };
    calls.ShowAt = [this](const std::string &path, int line, int column, int endColumn) {
        ShowAt(path, line, column, endColumn);
    };
    calls.StatusLines = [](const std::vector<std::string> &lines) {
        // Lines reach the compiler status only when both project hooks are set; the status is
        // cleared first, so it holds just these lines.
        if (!ProjectHooks().ClearCompilerStatus || !ProjectHooks().AddCompilerStatus)
            return;
        ProjectHooks().ClearCompilerStatus();
        for (const std::string &line : lines)
            ProjectHooks().AddCompilerStatus(line);
    };
    calls.ShowPlaces = [](const std::string &name, const std::vector<langservice::Location> &places) {
        frmFindResults::Instance().ShowPlaces(name, places);
    };
    calls.Say = [](const std::string &text) {
        if (ShellWindow *main = MainWindow())
            main->SetStatusTexts(text, "*");
    };
    assist_ = new LanguageAssist(rtbSource_, cmbOutline_, std::move(calls), this);
    // The find results show their places here; once this window is closed,
    // in the source window opened anew.
    frmFindResults::ShowAt = [self = QPointer<frmSource>(this)](const std::string &path, int line, int column,
                                                                int endColumn) {
        // ShowAt is static, so the window built last owns the find results; the guarded pointer
        // turns null once that window is deleted.
        frmSource *source = self ? self.data() : SourceWindow();
        if (!source) {
            OpenSourceWindow();
            source = SourceWindow();
        }
        if (source)
            source->ShowAt(path, line, column, endColumn);
    };

    connect(rtbSource_, &QsciScintilla::textChanged, this, [this] {
        // Loading a file replaces the text as well; loading_ keeps that from marking the file
        // changed.
        if (loading_)
            return;
        SetFileChanged(true);
        assist_->TextEdited();
    });
    connect(rtbSource_, &QsciScintilla::cursorPositionChanged, this, [this](int line, int index) {
        // Scintilla counts lines and columns from 0, the status bar from 1. With a tab width of 4,
        // the cursor after "a\tb" is at index 3 but column 5, shown as "Col: 6".
        ShowLine(line + 1);
        // The column as the eye counts it: a tab reaches the next tab stop.
        ShowColumn(static_cast<int>(rtbSource_->SendScintilla(
                       QsciScintillaBase::SCI_GETCOLUMN,
                       static_cast<unsigned long>(rtbSource_->positionFromLineIndex(line, index)))) +
                   1);
    });
    rtbSource_->KeyHook = [this](QKeyEvent *e) {
        // Queued, so the label is read after the editor has handled the key and flipped overwrite
        // mode.
        if (e->key() == Qt::Key_Insert)
            QMetaObject::invokeMethod(
                this, [this] { insLabel_->setText(rtbSource_->overwriteMode() ? "OVR" : "INS"); },
                Qt::QueuedConnection);
        // The hook answers true only when Instant Help is on and its lists take the key.
        return chkHelp_->isChecked() && help_->KeyPressed(e);
    };
    rtbSource_->LeftClickHook = [this] {
        help_->ForgetTypedWord();
        if (chkHelp_->isChecked())
            help_->ReturnToCommands();
    };
    rtbSource_->ContextMenuHook = [this](const QPoint &p) {
        if (ShowEditMenu)
            ShowEditMenu(p);
    };
    rtbSource_->FocusHook = [this](bool in) {
        if (FocusChanged)
            FocusChanged(in);
    };
    resize(760, 520);
}

frmSource::~frmSource()
{
    // help_ is made with new in the constructor and is released here.
    delete help_;
}

bool frmSource::IsLibraryIndex(int Index) const
{
    // An index outside files_ does not count as a library entry.
    return Index >= 0 && static_cast<size_t>(Index) < files_.size() &&
           files_[static_cast<size_t>(Index)].IsLibrary;
}

void frmSource::SetEntryText(int Index, const std::string &Text)
{
    // There is no bounds check, so Index must name an existing entry; the entry and the combo's
    // item get the same text.
    files_[static_cast<size_t>(Index)].Display = Text;
    cmbSource_->setItemText(Index, QString::fromLatin1(Text.c_str()));
}

std::string frmSource::CurrentEntryText() const
{
    // With no entries the combo is editable and holds the placeholder, so its text is returned.
    if (files_.empty())
        return cmbSource_->currentText().toLatin1().toStdString();
    return files_[static_cast<size_t>(current_)].Display;
}

std::string frmSource::ShownFilePath() const
{
    if (files_.empty() || current_ < 0 || static_cast<size_t>(current_) >= files_.size())
        return std::string();
    const SourceFileEntry &e = files_[static_cast<size_t>(current_)];
    // Project source paths are taken from the record each time, so a name changed by Save As is
    // followed at once.
    if (!e.IsLibrary && static_cast<size_t>(current_) < Project().Sources.size())
        return FolderFile(Project().Path, Project().Sources[static_cast<size_t>(current_)]);
    return e.Path;
}

void frmSource::ShowAt(const std::string &Path, int Line, int Column, int EndColumn)
{
    // Paths are compared after NormalPath on both sides.
    const std::string wanted = langservice::NormalPath(Path);
    std::string name = FileOnly(Path); // a library source
    // A project source whose full path matches replaces the file-part name, since SelectSourceLine
    // matches project entries by their source names.
    for (const std::string &source : Project().Sources)
        if (langservice::NormalPath(FolderFile(Project().Path, source)) == wanted)
            name = source;
    // The file is switched only when another one is shown. SelectSourceLine may fail or the user
    // may decline, so the path is checked again before the cursor moves.
    if (langservice::NormalPath(ShownFilePath()) != wanted)
        SelectSourceLine(Line, name);
    if (langservice::NormalPath(ShownFilePath()) != wanted || Line < 1 || Line > rtbSource_->lines())
        return;
    // A column span is selected on that line; otherwise only the cursor moves. Lines arrive
    // counted from 1.
    if (EndColumn > Column)
        rtbSource_->setSelection(Line - 1, Column, Line - 1, EndColumn);
    else
        rtbSource_->setCursorPosition(Line - 1, Column);
    rtbSource_->ensureLineVisible(Line - 1);
    ShowLine(Line);
    rtbSource_->setFocus();
}

std::string frmSource::CurrentSourceName() const
{
    if (files_.empty() || static_cast<size_t>(current_) >= files_.size())
        return std::string();
    if (!IsLibraryIndex(current_) && static_cast<size_t>(current_) < Project().Sources.size())
        return Project().Sources[static_cast<size_t>(current_)];
    return FileOnly(files_[static_cast<size_t>(current_)].Path);
}

QString frmSource::LineText() const
{
    return lineLabel_->text();
}

void frmSource::UpdateSourceFiles()
{
    filling_ = true;
    cmbSource_->clear();
    const ProjectRecord &p = Project();
    Library &lib = ProjectLibrary();
    // The used libraries' names and definition files are passed joined by '|'.
    files_ = BuildSourceFileList(p.Sources, p.Path, lib.UsedLibraryNames("|"), lib.UsedLibraryDefFiles("|"),
                                 lib.LibraryFolder());
    for (const SourceFileEntry &e : files_)
        cmbSource_->addItem(QString::fromLatin1(e.Display.c_str()));
    filling_ = false;
    // The changed flag is cleared before ChooseFile(0), so a rebuild drops any unsaved text
    // without asking.
    current_ = 0;
    SetFileChanged(false);
    if (files_.empty()) {
        // With no files, the combo turns editable to show a placeholder, and the editor is emptied
        // and made read-only.
        cmbSource_->setEditable(true);
        cmbSource_->setEditText("[No source files defined in the project]");
        loading_ = true;
        SetPaper(Qt::white);
        // The editor is writable only while it is cleared, with loading_ set so the change handler
        // stays quiet.
        rtbSource_->setReadOnly(false);
        rtbSource_->SetText8(std::string());
        rtbSource_->setReadOnly(true); // no file to save typed text into
        loading_ = false;
        return;
    }
    cmbSource_->setEditable(false);
    cmbSource_->setCurrentIndex(0);
    ChooseFile(0);
}

void frmSource::ChooseFile(int Index)
{
    if (Index < 0 || static_cast<size_t>(Index) >= files_.size())
        return;
    // When switching among several files, an edited project source is saved first; if it is still
    // changed afterwards, the combo snaps back and the text stays.
    if (files_.size() > 1 && fileChanged_ && !IsLibraryIndex(current_)) {
        SaveCurrentSourceFile(false);
        if (fileChanged_) { // not saved (write error, or no name given): keep the text
            cmbSource_->setCurrentIndex(current_);
            return;
        }
    }
    // With a single file, picking it again offers a reload; any answer but Yes keeps the edits.
    if (files_.size() == 1 && fileChanged_ && !IsLibraryIndex(current_)) {
        const PromptAnswer a = ShowPrompt(PromptKind::YesNo, "Re-Load Source File?",
                                          "Do you wish to re-load the source file:  " + files_[0].Display);
        if (a != PromptAnswer::Yes)
            return;
    }
    LoadFile(Index);
}

void frmSource::SetPaper(const QColor &Colour)
{
    rtbSource_->setPaper(Colour);
    // The lexer paints styled text with its own paper, so it gets the colour too; style -1 applies
    // it to every style.
    if (QsciLexer *lexer = rtbSource_->lexer()) {
        lexer->setDefaultPaper(Colour);
        lexer->setPaper(Colour, -1);
    }
}

void frmSource::LoadFile(int Index)
{
    current_ = Index;
    cmbSource_->setCurrentIndex(Index);
    loading_ = true;
    const SourceFileEntry &e = files_[static_cast<size_t>(Index)];
    std::string path = e.Path;
    // The same rule as ShownFilePath: a project source resolves against the project folder by its
    // current name.
    if (!e.IsLibrary && static_cast<size_t>(Index) < Project().Sources.size())
        path = FolderFile(Project().Path, Project().Sources[static_cast<size_t>(Index)]);
    SetPaper(e.IsLibrary ? LibraryPaper : QColor(Qt::white));
    rtbSource_->setReadOnly(false);
    std::string text;
    if (FileExists(path)) {
        ReadWholeFile(path, text);
    } else if (!e.IsLibrary && static_cast<size_t>(Index) < Project().Sources.size()) {
        SetEntryText(Index, Project().Sources[static_cast<size_t>(Index)] + NewFileMark);
    }
    rtbSource_->SetText8(text);
    rtbSource_->setReadOnly(e.IsLibrary);
    loading_ = false;
    SetFileChanged(false);
    // Errors stored by MarkErrors are applied again to the file now shown.
    MarkErrors(errors_);
    ShowLine(1);
    assist_->FileShown();
    if (FileShown)
        FileShown();
}

// Returns an empty string on success, when there is nothing to save and when the name dialog is
// cancelled, and the message text when writing fails. Callers tell a cancel from a save by
// fileChanged_ still being set.
std::string frmSource::SaveCurrentSourceFile(bool IsNewFileTitle)
{
    ProjectRecord &p = Project();
    if (files_.empty() || IsLibraryIndex(current_) || static_cast<size_t>(current_) >= p.Sources.size())
        return std::string();
    // A reference into the record, so assigning to it below renames the project source.
    std::string &name = p.Sources[static_cast<size_t>(current_)];
    std::string target = FolderFile(p.Path, name);
    // An "[untitled]" source always asks for a file name.
    if (IsNewFileTitle || name == "[untitled]") {
        std::string path, title;
        if (!AskFileName(Shell().ProjectsFolder, path, title))
            return std::string();
        WithSourceExtension(path, title);
        target = path;
        // An untitled source always takes the new name. Otherwise the user is asked only when the
        // new file is in the project's folder; a No writes the text to the new file while the
        // project keeps the old name.
        bool useName = name == "[untitled]";
        if (!useName && SameFolder(PathOnly(path), p.Path))
            useName = ShowPrompt(PromptKind::YesNo, "Save Source File",
                                 "Do you wish to use the new source file name in the current project?") ==
                      PromptAnswer::Yes;
        if (useName) {
            name = title.empty() ? FileOnly(path) : title;
            SetEntryText(current_, name);
            Shell().ProjectChanged = true;
        }
    }
    // The text is written with CRLF line ends through WriteFileReplacing.
    if (!WriteFileReplacing(target, WithCrLf(rtbSource_->Text8()))) {
        const std::string message = "Unable to write the source file:  " + target;
        ShowMessage(PromptKind::Critical, "Save Source File", message);
        return message;
    }
    SetFileChanged(false);
    const std::string shown = files_[static_cast<size_t>(current_)].Display;
    // Once the project's own file has been written, the new-file mark is dropped from its entry.
    if (shown.size() > std::string(NewFileMark).size() && shown.find(NewFileMark) != std::string::npos &&
        FolderFile(p.Path, name) == target)
        SetEntryText(current_, name);
    return std::string();
}

void frmSource::SelectSourceLine(int LineNum, const std::string &SourceFile)
{
    // Matching ignores case through UpperText.
    const std::string wanted = UpperText(SourceFile);
    int index = -1;
    for (size_t i = 0; i < files_.size() && index < 0; ++i) {
        const std::string name =
            !files_[i].IsLibrary && i < Project().Sources.size() ? Project().Sources[i] : files_[i].Display;
        // An entry matches on its shown text, on its project source name, or, for library entries,
        // on the file part of its path.
        if (UpperText(files_[i].Display) == wanted || UpperText(name) == wanted ||
            (files_[i].IsLibrary && UpperText(FileOnly(files_[i].Path)) == UpperText(FileOnly(SourceFile))))
            index = static_cast<int>(i);
    }
    if (index < 0)
        index = AddLibrarySourceEntry(SourceFile);
    if (index < 0)
        return;
    ChooseFile(index);
    // ChooseFile may not switch files (the save failed or the reload was declined), and then no
    // line is selected.
    if (current_ != index)
        return;
    size_t start = 0, end = 0;
    // LineRange gives the character span of line LineNum, or false when the line is out of range.
    if (!LineRange(rtbSource_->Text8(), LineNum, start, end))
        return;
    rtbSource_->SelectRange(start, end);
    rtbSource_->ensureLineVisible(LineNum - 1);
    ShowLine(LineNum);
}

int frmSource::AddLibrarySourceEntry(const std::string &SourceFile)
{
    // Searches the used libraries' sources for an existing file with the same file name, ignoring
    // case.
    const std::string wanted = UpperText(FileOnly(SourceFile));
    const std::string sources = ProjectLibrary().UsedLibrarySources("|");
    for (const std::string &path : ParseFields(sources, '|', 99)) {
        if (path.empty() || UpperText(FileOnly(path)) != wanted || !FileExists(path))
            continue;
        // Shown read-only, like a library's definition file; never saved.
        files_.push_back({FileOnly(path) + "  [LIB]", path, true});
        cmbSource_->addItem(QString::fromLatin1(files_.back().Display.c_str()));
        // Appended at the end, so the project entries' indexes stay lined up with
        // Project().Sources.
        return static_cast<int>(files_.size()) - 1;
    }
    return -1;
}

void frmSource::GoToLine(int Line)
{
    const int line = std::clamp(Line, 1, std::max(1, rtbSource_->lines()));
    rtbSource_->setCursorPosition(line - 1, 0);
    rtbSource_->ensureLineVisible(line - 1);
    ShowLine(line);
    rtbSource_->setFocus();
}

void frmSource::ShowLine(int Line)
{
    lineLabel_->setText(QString("Line: %1").arg(Line));
}

void frmSource::ShowColumn(int Column)
{
    columnLabel_->setText(QString("Col: %1").arg(Column));
}

void frmSource::SetFileChanged(bool Changed)
{
    fileChanged_ = Changed;
    // The window's modified state drives the "[*]" in its title.
    if (isWindowModified() != Changed)
        setWindowModified(Changed);
}

int frmSource::InstantHelpState() const
{
    return chkHelp_->isChecked() ? 1 : 0;
}

void frmSource::SetInstantHelp(int State)
{
    // Blocked, so these changes don't reach the toggled handler or Shell().InstantHelp.
    const QSignalBlocker block(chkHelp_);
    // Help is always turned off first, so turning it back on refills it from the current project.
    chkHelp_->setChecked(false);
    HelpToggled(false);
    if (State != 0) {
        chkHelp_->setChecked(true);
        HelpToggled(true);
    }
}

void frmSource::SetVtpVersion(float Version)
{
    // An exact float comparison; the help is refilled only for a new version, and only while it is
    // shown.
    const bool changed = Version != vtpVersion_;
    vtpVersion_ = Version;
    if (changed && chkHelp_->isChecked())
        HelpToggled(true);
}

void frmSource::HelpToggled(bool On)
{
    helpColumn_->setVisible(On);
    if (On) {
        // A copy of the record, so the version override leaves the project unchanged.
        ProjectRecord p = Project();
        p.VtpVersion = vtpVersion_;
        help_->Fill(ProgramFolder(), p, hal_);
    } else {
        help_->Clear();
    }
}

void frmSource::ReapplyInstantHelp()
{
    SetInstantHelp(InstantHelpState());
    DropNewMarks();
}

void frmSource::DropNewMarks()
{
    const ProjectRecord &p = Project();
    // An entry whose text differs from its source name goes back to the plain name once that file
    // exists, which drops a NewFileMark.
    for (size_t i = 0; i < files_.size() && i < p.Sources.size(); ++i)
        if (!files_[i].IsLibrary && files_[i].Display != p.Sources[i] && FileExists(FolderFile(p.Path, p.Sources[i])))
            SetEntryText(static_cast<int>(i), p.Sources[i]);
}

void frmSource::MarkErrors(const std::vector<std::pair<std::string, int>> &Errors)
{
    // Kept so that LoadFile can mark the next file shown.
    errors_ = Errors;
    std::vector<int> lines;
    if (!files_.empty() && !IsLibraryIndex(current_) &&
        static_cast<size_t>(current_) < Project().Sources.size()) {
        // Only errors whose file names the shown project source, ignoring case, are marked; a
        // library file or an empty file list clears all marks.
        const std::string name = UpperText(Project().Sources[static_cast<size_t>(current_)]);
        for (const auto &[file, line] : Errors)
            if (UpperText(file) == name)
                lines.push_back(line);
    }
    rtbSource_->MarkErrorLines(lines);
}

void frmSource::closeEvent(QCloseEvent *Event)
{
    // Asks only when there are unsaved changes; No closes the window and drops them.
    if (fileChanged_ &&
        ShowPrompt(PromptKind::YesNo, "Save Source File?",
                   "Do you wish to save the source file before closing this window?") == PromptAnswer::Yes) {
        SaveCurrentSourceFile(false);
        if (fileChanged_) { // not saved: the window stays open with its text
            Event->ignore();
            return;
        }
    }
    // The shell state changes only once the close goes ahead: the window is recorded as closed and
    // the help choice is kept.
    Shell().SourceWindowOpen = false;
    Shell().InstantHelp = chkHelp_->isChecked();
    // The main window's source commands are disabled, then the Closed callback runs.
    if (ShellWindow *main = MainWindow())
        main->EnableForSource(false);
    if (Closed)
        Closed();
    Event->accept();
}
