/*
 * Keeps at most one source editor window and one find window, each held in a function-local
 * QPointer slot that goes back to null once Qt destroys the window. OpenSourceWindow either brings
 * the existing editor forward or builds a new one. A new editor gets its callbacks routed through
 * EditorHooks, is loaded with the project's files, VTP version, instant help setting and current
 * compiler errors, and is placed in the main window's MDI area. The find window is built on demand
 * against the current editor and is deleted when closed. InstallEditorWindows hands these
 * functions to ProjectHooks and to the compiler status list's line selection.
 */
#include "EditorWindows.h"

#include "CstatusLine.h"
#include "InstantHelp.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "ShellWindow.h"
#include "SourceEditor.h"
#include "frmCstatus.h"
#include "frmFind.h"
#include "frmProject.h"
#include "frmSource.h"

#include <QApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace
{

// QPointer resets itself when the frmSource is destroyed, so SourceWindow() cannot return a
// dangling window; the Closed callback also clears it at once.
QPointer<frmSource> &SourcePtr()
{
    static QPointer<frmSource> window;
    return window;
}

QPointer<frmFind> &FindPtr()
{
    static QPointer<frmFind> window;
    return window;
}

// Errors of the compiler status list: file and line of every line that points at a source.
std::vector<std::pair<std::string, int>> StatusErrors()
{
    std::vector<std::pair<std::string, int>> errors;
    if (!frmCstatus::Loaded())
        return errors;
    QListWidget *list = frmCstatus::Instance().List();
    for (int i = 0; i < list->count(); ++i) {
        std::string file;
        int line = 0;
        if (StatusLineSource(list->item(i)->text().toLatin1().toStdString(), file, line) && line > 0)
            errors.emplace_back(file, line);
    }
    return errors;
}

// Alone in the main window: its whole inner area. Beside other windows:
// centred, 400 twips from the top; the inner height less 1000 twips when that
// exceeds 3400, else 2400.
void PlaceSourceWindow(frmSource *Window)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(Window->parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    const QSize inner = sub->mdiArea()->viewport()->size();
    int others = 0;
    for (QMdiSubWindow *w : sub->mdiArea()->subWindowList())
        others += w != sub && w->isVisible() ? 1 : 0;
    if (others == 0) { // alone: the whole work area
        sub->setGeometry(0, 0, inner.width(), inner.height());
        return;
    }
    // Worked example at 96 dpi: perTwip = 96/1440 ≈ 0.0667. A 600 px high area is 9000 twips,
    // above 3400, so height = 600 − 66 = 534 px. A 200 px area is 3000 twips, so height = 2400 ×
    // 0.0667 = 160 px.
    const double perTwip = Window->logicalDpiY() / 1440.0;
    const int height = inner.height() / perTwip > 3400 ? inner.height() - static_cast<int>(1000 * perTwip)
                                                       : static_cast<int>(2400 * perTwip);
    // Three quarters of the area, but at least 640 px and never wider than the area: 1000 gives
    // 750, 800 gives 640, 500 gives 500.
    const int width = std::min(inner.width(), std::max(640, inner.width() * 3 / 4));
    sub->setGeometry((inner.width() - width) / 2, static_cast<int>(400 * perTwip), width, height);
}

} // namespace

EditorShellHooks &EditorHooks()
{
    static EditorShellHooks hooks;
    return hooks;
}

frmSource *SourceWindow()
{
    return SourcePtr().data();
}
frmFind *FindWindow()
{
    return FindPtr().data();
}

void OpenSourceWindow()
{
    // An existing window is reused: it is only shown and focused, with no reload of files or
    // settings.
    if (frmSource *open = SourceWindow()) {
        if (ShellWindow *main = MainWindow())
            main->ShowChildWindow(open);
        open->Editor()->setFocus();
        return;
    }
    // Restored at the end of this function, after the window is shown and placed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *window = new frmSource;
    // Stored before any hook runs, so SourceWindow() already returns the new window inside
    // SourceWindowCreated.
    SourcePtr() = window;
    window->SetHal(EditorHooks().Hal);
    window->FocusChanged = [](bool in) {
        if (EditorHooks().SourceFocusChanged)
            EditorHooks().SourceFocusChanged(in);
    };
    window->ShowEditMenu = [](const QPoint &p) {
        if (EditorHooks().ShowEditMenu)
            EditorHooks().ShowEditMenu(p);
    };
    // The find window searches this editor, so it is closed together with it; listeners are told
    // the source lost focus.
    window->Closed = [] {
        // The closed window is deleted later: the next opening makes a new one.
        SourcePtr() = nullptr;
        if (frmFind *find = FindWindow())
            find->close();
        if (EditorHooks().SourceFocusChanged)
            EditorHooks().SourceFocusChanged(false);
    };
    if (EditorHooks().SourceWindowCreated)
        EditorHooks().SourceWindowCreated(window);
    window->UpdateSourceFiles();
    Shell().SourceWindowOpen = true;
    window->SetVtpVersion(Project().VtpVersion);
    window->SetInstantHelp(Shell().InstantHelp ? 1 : 0);
    // Errors already listed by the compiler status window are marked in the freshly opened source.
    window->MarkErrors(StatusErrors());
    if (ShellWindow *main = MainWindow()) {
        main->EnableForSource(true);
        main->ShowChildWindow(window);
        // Placement needs the QMdiSubWindow parent that ShowChildWindow gives the window; without
        // it PlaceSourceWindow changes nothing.
        PlaceSourceWindow(window);
    } else {
        window->show();
    }
    QApplication::restoreOverrideCursor();
    window->Editor()->setFocus();
}

void CloseSourceWindow()
{
    if (frmSource *window = SourceWindow()) {
        // Closing the MDI frame closes the editor inside it; a window with no such frame is closed
        // directly.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            sub->close();
        else
            window->close();
    }
}

void ShowFindWindow(bool Replace)
{
    frmSource *source = SourceWindow();
    if (!source)
        return;
    // Built once against the current editor; later calls reuse it and only switch mode and search
    // text.
    if (!FindWindow()) {
        auto *find = new frmFind(source->Editor(), MainWindow() ? MainWindow()->Widget() : nullptr);
        find->setAttribute(Qt::WA_DeleteOnClose);
        find->LoadedChanged = [](bool loaded) {
            if (EditorHooks().FindWindowChanged)
                EditorHooks().FindWindowChanged(loaded);
        };
        FindPtr() = find;
    }
    frmFind *find = FindWindow();
    find->Replace(Replace);
    const std::string text = source->Editor()->Text8();
    // The selection becomes the search text; with nothing selected the length is 0 and the text is
    // empty.
    find->FindWhat(text.substr(source->Editor()->SelectionStart(), source->Editor()->SelectionLength()));
    find->show();
    find->raise();
    find->activateWindow();
}

void FindNextCommand()
{
    if (frmFind *find = FindWindow())
        find->FindNext();
}

void GoToLineCommand()
{
    frmSource *source = SourceWindow();
    if (!source)
        return;
    QInputDialog box(MainWindow() ? MainWindow()->Widget() : source);
    box.setObjectName("GoToLine");
    box.setWindowTitle("Go to Line");
    // At least 1, so the dialog's range stays valid (1 to 1) for an empty document.
    const int lines = std::max(1, source->Editor()->lines());
    box.setLabelText(QString("Line number (1 - %1):").arg(lines));
    box.setInputMode(QInputDialog::IntInput);
    box.setIntRange(1, lines);
    box.setIntValue(source->Editor()->CaretLine());
    if (box.exec() == QDialog::Accepted)
        source->GoToLine(box.intValue());
}

bool FindWindowLoaded()
{
    return FindWindow() != nullptr;
}

bool ShowProjectSettings()
{
    frmProject dialog(MainWindow() ? MainWindow()->Widget() : nullptr);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    frmSource *source = SourceWindow();
    // Unsaved edits are saved before the file list is rebuilt, so reloading does not drop them.
    if (source && (dialog.IsSourceFilesChanged || dialog.IsLibraryFilesChanges)) {
        if (source->IsFileChanged())
            source->SaveCurrentSourceFile(false);
        source->UpdateSourceFiles();
    }
    // The target may have changed: the help pane follows its VTP version and properties.
    DeriveVtpVersion();
    if (source) {
        source->SetVtpVersion(Project().VtpVersion);
        source->SetInstantHelp(Shell().InstantHelp ? 1 : 0);
        // The shell takes back the state the window reports, which need not equal the setting just
        // passed in.
        Shell().InstantHelp = source->InstantHelpState() != 0;
    }
    return accepted;
}

void InstallEditorWindows()
{
    ProjectWindowHooks &h = ProjectHooks();
    h.SourceTextChanged = [] { return SourceWindow() && SourceWindow()->IsFileChanged(); };
    h.ClearSourceChanged = [] {
        if (SourceWindow())
            SourceWindow()->SetFileChanged(false);
    };
    h.OpenSourceWindow = [] { OpenSourceWindow(); };
    h.CloseSourceWindow = [] { CloseSourceWindow(); };
    h.SaveSourceFile = [] {
        return SourceWindow() ? SourceWindow()->SaveCurrentSourceFile(false) : std::string();
    };
    h.ReapplyInstantHelp = [] {
        if (frmSource *source = SourceWindow()) {
            source->ReapplyInstantHelp();
            source->MarkErrors(StatusErrors());
        }
    };
    h.ShowProjectSettings = [] { return ShowProjectSettings(); };
    // Acts only while a source window is open; nothing happens otherwise.
    frmCstatus::SelectSourceLine = [](const std::string &File, int Line) {
        if (frmSource *source = SourceWindow()) {
            source->SelectSourceLine(Line, File);
            // Typing goes on in the source, at the error's line.
            OpenSourceWindow();
        }
    };
}
