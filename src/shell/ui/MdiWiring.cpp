/*
 * Connects the main window frmMDI to the rest of the program. WireMainWindow fills the window's
 * std::function callbacks, points the shared device and editor hook structures at the session's
 * objects, and adds menu entries that MenuEntries does not list. Each Add...Entry helper looks up
 * its menu by object name and returns early if the menu is missing or its action already exists,
 * so a second call adds nothing. Added actions are also added to the main window itself with a
 * window-wide shortcut context. Many lambdas capture Mdi and Session by reference, so both must
 * outlive the callbacks installed here.
 */
#include "MdiWiring.h"

#include "ChildPanelOpening.h"
#include "ControlPanelChoice.h"
#include "DebugController.h"
#include "EditorWindows.h"
#include "ExplorerCommands.h"
#include "MainMod.h"
#include "ProjectCommands.h"
#include "ProjectSession.h"
#include "SourceEditor.h"
#include "frmCstatus.h"
#include "frmHelp.h"
#include "frmMDI.h"
#include "frmMV31compiler.h"
#include "frmSource.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

// Edit > Go to Line... (Ctrl+G), enabled while the source window is open.
void AddGoToLineEntry(frmMDI &Mdi)
{
    auto *edit = Mdi.findChild<QMenu *>("mnuEdit");
    if (!edit || Mdi.findChild<QAction *>("mnuEditGoTo"))
        return;
    auto *action = new QAction("&Go to Line...", &Mdi);
    action->setObjectName("mnuEditGoTo");
    action->setShortcut(QKeySequence("Ctrl+G"));
    action->setShortcutContext(Qt::WindowShortcut);
    // The action starts disabled, and follow below enables it only while SourceWindow() returns a
    // window.
    action->setEnabled(false);
    edit->addAction(action);
    Mdi.addAction(action); // the shortcut works before the menu was ever opened
    QObject::connect(action, &QAction::triggered, &Mdi, [] { GoToLineCommand(); });
    // The state is recomputed both when the Edit menu opens and when the active child window
    // changes. The action is the connection context, so both connections drop if the action is
    // deleted.
    auto follow = [action] { action->setEnabled(SourceWindow() != nullptr); };
    QObject::connect(edit, &QMenu::aboutToShow, action, follow);
    QObject::connect(Mdi.MdiArea(), &QMdiArea::subWindowActivated, action, follow);
}

// Edit > Undo (Ctrl+Z) and Redo (Ctrl+Y) at the top of the Edit menu, which is
// also the editor's context menu: they act on the source text.
void AddUndoRedoEntries(frmMDI &Mdi)
{
    auto *edit = Mdi.findChild<QMenu *>("mnuEdit");
    if (!edit || Mdi.findChild<QAction *>("mnuEditUndo"))
        return;
    // first is read before anything is inserted, so Undo and Redo both land above the menu's
    // original first entry, in that order, with the separator between Redo and it. On an empty
    // menu first is null, and all three are appended.
    QAction *first = edit->actions().isEmpty() ? nullptr : edit->actions().front();
    const struct {
        const char *Name, *Caption, *Key;
        bool Undo;
    } entries[] = {{"mnuEditUndo", "&Undo", "Ctrl+Z", true}, {"mnuEditRedo", "R&edo", "Ctrl+Y", false}};
    QList<QAction *> made;
    for (const auto &e : entries) {
        auto *action = new QAction(e.Caption, &Mdi);
        action->setObjectName(e.Name);
        action->setShortcut(QKeySequence(e.Key));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        edit->insertAction(first, action);
        Mdi.addAction(action);
        // The flag is copied out of the loop element because the lambda runs long after the stack
        // array is gone.
        const bool undo = e.Undo;
        QObject::connect(action, &QAction::triggered, &Mdi, [undo] {
            // The source window is looked up when the action is triggered, not when it is wired,
            // so with no source window the key does nothing.
            if (frmSource *source = SourceWindow())
                undo ? source->Editor()->undo() : source->Editor()->redo();
        });
        made.append(action);
    }
    edit->insertSeparator(first);
    auto follow = [made] {
        frmSource *source = SourceWindow();
        // The check made when the menu opens is stricter than the one made on activation: a
        // read-only editor, or one with nothing to undo or redo, disables the entry.
        const bool editable = source && !source->Editor()->isReadOnly();
        made[0]->setEnabled(editable && source->Editor()->isUndoAvailable());
        made[1]->setEnabled(editable && source->Editor()->isRedoAvailable());
    };
    QObject::connect(edit, &QMenu::aboutToShow, made[0], follow);
    // The keys work without the menu being opened first.
    QObject::connect(Mdi.MdiArea(), &QMdiArea::subWindowActivated, made[0], [made] {
        // On activation only the presence of a source window counts, so both keys stay enabled
        // even when the editor has no undo history.
        for (QAction *a : made)
            a->setEnabled(SourceWindow() != nullptr);
    });
}

// Window > Close (Ctrl+F4): closes the active child window.
void AddCloseWindowEntry(frmMDI &Mdi)
{
    auto *window = Mdi.findChild<QMenu *>("mnuWindow");
    if (!window || Mdi.findChild<QAction *>("mnuWindowClose"))
        return;
    auto *action = new QAction("Cl&ose", &Mdi);
    action->setObjectName("mnuWindowClose");
    action->setShortcut(QKeySequence("Ctrl+F4"));
    action->setShortcutContext(Qt::WindowShortcut);
    QAction *before = Mdi.findChild<QAction *>("mnuWindowArrange");
    const QList<QAction *> all = window->actions();
    // Close goes just after Arrange Icons. For example, with Window actions [Tile H, Tile V,
    // Cascade, Arrange], Arrange is at 3, and 4 is not below the size 4, so the null argument
    // appends Close at the end, which is still right after Arrange. A missing Arrange gives -1 and
    // also appends.
    const int at = before ? static_cast<int>(all.indexOf(before)) : -1;
    window->insertAction(at >= 0 && at + 1 < all.size() ? all[at + 1] : nullptr, action);
    Mdi.addAction(action);
    QObject::connect(action, &QAction::triggered, &Mdi, [&Mdi] {
        // With no active child window the key is ignored.
        if (QMdiSubWindow *active = Mdi.MdiArea()->activeSubWindow())
            active->close();
    });
}

// Help > Context Help (F1): the help of the word under the source window's
// caret, or the help section of the active window.
void AddContextHelpEntry(frmMDI &Mdi)
{
    auto *help = Mdi.findChild<QMenu *>("mnuHelp");
    if (!help || Mdi.findChild<QAction *>("mnuHelpContext"))
        return;
    auto *action = new QAction("Context &Help", &Mdi);
    action->setObjectName("mnuHelpContext");
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    QAction *after = Mdi.findChild<QAction *>("mnuHelpSearch");
    const QList<QAction *> all = help->actions();
    // The entry is placed after Search Help On... by the same index rule used for Close in the
    // Window menu.
    const int at = after ? static_cast<int>(all.indexOf(after)) : -1;
    help->insertAction(at >= 0 && at + 1 < all.size() ? all[at + 1] : nullptr, action);
    Mdi.addAction(action);
    QObject::connect(action, &QAction::triggered, &Mdi, [&Mdi] {
        // Maps object-name prefixes to help section anchors. The loop keeps the last matching
        // prefix, so a name matching two prefixes gets the later section.
        static const std::pair<const char *, const char *> sections[] = {
            {"frmSource", "sourcefiles"},   {"frmCstatus", "compilerstatus"},
            {"frmExplorer", "flashfiles"},  {"frmCommControl", "connecting"},
            {"frmWatch", "debugging"},      {"frmVTPstatus", "debugging"},
            {"frmImmed", "debugging"},      {"frmControl", "controlpanel"},
            {"frmFileEditor", "flashfiles"}};
        QString word, anchor;
        // With no active child window, or one without a widget, both word and anchor stay empty.
        if (QMdiSubWindow *active = Mdi.MdiArea()->activeSubWindow(); active && active->widget()) {
            const QString name = active->widget()->objectName();
            for (const auto &[window, section] : sections)
                if (name.startsWith(window))
                    anchor = section;
            // Only the source window supplies a word: the one at its caret's line and column.
            if (auto *source = dynamic_cast<frmSource *>(active->widget())) {
                int line = 0, index = 0;
                source->Editor()->getCursorPosition(&line, &index);
                word = source->Editor()->wordAtLineIndex(line, index);
            }
        }
        frmHelp::Instance(Mdi.HelpFile).ShowTopic(word, anchor);
    });
}

// Edit > Next Error (F4) and Previous Error (Shift+F4): the compiler status
// list's next line that points at a source line, shown in the editor.
void AddErrorStepEntries(frmMDI &Mdi)
{
    auto *edit = Mdi.findChild<QMenu *>("mnuEdit");
    if (!edit || Mdi.findChild<QAction *>("mnuEditNextError"))
        return;
    // One separator sets the error steps apart. WireMainWindow calls this after AddGoToLineEntry,
    // so Go to Line stays above it, and Undo and Redo are inserted at the top later.
    edit->addSeparator();
    const struct {
        const char *Name, *Caption, *Key;
        int Step;
    } entries[] = {{"mnuEditNextError", "Ne&xt Error", "F4", 1},
                   {"mnuEditPreviousError", "Pre&vious Error", "Shift+F4", -1}};
    for (const auto &e : entries) {
        auto *action = new QAction(e.Caption, &Mdi);
        action->setObjectName(e.Name);
        action->setShortcut(QKeySequence(e.Key));
        action->setShortcutContext(Qt::WindowShortcut);
        edit->addAction(action);
        Mdi.addAction(action);
        // The step passed to GoToError is +1 for Next Error and -1 for Previous Error.
        const int step = e.Step;
        QObject::connect(action, &QAction::triggered, &Mdi, [step] {
            // When the compiler status window is not loaded, the keys do nothing rather than
            // create it.
            if (frmCstatus::Loaded())
                frmCstatus::Instance().GoToError(step);
        });
    }
}

// A panel of the instrument connected before stays open no longer; the status
// bar says why once the connection's own texts are written.
void ClosePanelOfAnotherType(frmMDI &Mdi, const std::string &DeviceName)
{
    // ControlPanelType picks a panel type from the device model, and CloseOtherChildPanels returns
    // the text naming what it closed, which is empty when nothing was closed.
    const std::string model = DeviceModel(DeviceName);
    const std::string closed = CloseOtherChildPanels(ControlPanelType(model), Mdi.MdiArea());
    if (closed.empty())
        return;
    // For example, closed "X" with an empty model gives "X control panel closed: the instrument
    // connected is of another type.", and with model "M" the ending becomes "an M.".
    const std::string text = closed + " control panel closed: the instrument connected is " +
                             (model.empty() ? std::string("of another type") : "an " + model) + ".";
    QPointer<frmMDI> mdi(&Mdi);
    // A zero-delay timer runs after the current event handling finishes, so this text follows the
    // status texts set during the connection. The QPointer skips the write if the main window is
    // gone by then.
    QTimer::singleShot(0, &Mdi, [mdi, text] {
        if (mdi)
            mdi->SetStatusPanel(text);
    });
}

} // namespace

void WireMainWindow(frmMDI &Mdi, AtelierSession &Session)
{
    Mdi.Unattended = Session.Unattended;
    // A project with an empty name counts as no project open.
    Mdi.IsProjectOpen = [] { return !Project().Name.empty(); };
    Mdi.IsConnected = [&Session] { return Session.Comm.ConnectStatus(); };
    Mdi.AskSaveOnExit = [] { return ::AskSaveOnExit(); };
    Mdi.OnUnload = [] { SaveProgramSettings(); };

    // BuildDevices returns a shared ProjectDevices that now holds raw pointers into Session, so
    // Session must outlive its use.
    ProjectDevices &devices = BuildDevices();
    devices.Comm = &Session.Comm;
    devices.Main = &Session.Main;
    devices.FFS = &Session.FFS;
    devices.Record = &Session.Record;
    // On every change the explorer is updated. Panels of another type are closed only on connect.
    // The device type code is copied from the chosen target only when TargetIndex lies within
    // Targets; otherwise the previous code stays.
    Mdi.OnConnectionChanged = [&Session, &Mdi](bool Connected) {
        ExplorerConnectionChanged(Session.Record);
        if (Connected)
            ClosePanelOfAnotherType(Mdi, Session.Comm.DeviceName());
        const int index = Session.Record.TargetIndex;
        if (index >= 0 && index < static_cast<int>(Session.Targets.size()))
            BuildDevices().DeviceTypeCode = Session.Targets[index].TypeCode;
    };

    InstallEditorWindows();
    EditorShellHooks &editor = EditorHooks();
    editor.Hal = &Session.HAL;
    editor.SourceFocusChanged = [&Mdi](bool focused) { Mdi.SourceFocusChanged(focused); };
    editor.ShowEditMenu = [&Mdi](const QPoint &at) { Mdi.PopupEditMenu(at); };
    Mdi.IsFindWindowLoaded = [] { return FindWindowLoaded(); };
    // The order shapes the Edit menu: Go to Line and the error steps are appended at its end, then
    // Undo and Redo are inserted above its first entry.
    AddGoToLineEntry(Mdi);
    AddErrorStepEntries(Mdi);
    AddUndoRedoEntries(Mdi);
    AddCloseWindowEntry(Mdi);
    AddContextHelpEntry(Mdi);
    DebugController::Instance().InstallMenu(Mdi);
    // Each source window created through this hook from now on is attached to the debugger.
    editor.SourceWindowCreated = [](frmSource *source) { DebugController::Instance().AttachSource(source); };
    Mdi.DebuggerTimer = [] { DebuggerTick(); };

    ProjectWindowHooks &hooks = ProjectHooks();
    hooks.ClearCompilerStatus = [] { frmCstatus::Instance().ClearItems(); };
    hooks.AddCompilerStatus = [](const std::string &line) { frmCstatus::Instance().AddItem(line); };
    hooks.FocusCompilerStatus = [] { frmCstatus::Instance().ShowInMain(); };
    QPointer<frmMDI> mdi(&Mdi);
    // One compiler progress window is created on first use and reused while it exists. The static
    // QPointer turns null if the window is deleted, and the next call makes a new one, with the
    // main window as parent, or a null parent if that window is gone.
    hooks.CompilerProgress = [mdi]() -> CompileProgress * {
        static QPointer<frmMV31compiler> window;
        if (!window)
            window = new frmMV31compiler(mdi);
        return window.data();
    };
}

void ResetProjectForStartup()
{
    // The defaults are applied after the reset, onto the emptied project.
    ResetProjectSession();
    ProjectDefaults();
}
