/*
 * Connects the source editor to a shared language service. Each edit restarts a single-shot pause
 * timer, and a timeout or a newly shown file starts a check. The check runs on the global thread
 * pool and posts its result back to the GUI thread, where Apply stores it in latest_, redraws the
 * error underlines, refills the routine drop-down and may replace the compiler status list. Hover
 * text, go-to-definition, references and completion only read latest_, so they do nothing before
 * the first result arrives. Only one check runs at a time: running_ and again_ collapse further
 * requests into one follow-up check.
 */
#include "LanguageAssist.h"

#include "CompilerListing.h"
#include "ProgramFolder.h"
#include "SourceEditor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace
{

// Milliseconds the mouse must rest before Scintilla sends SCN_DWELLSTART, which shows the error or
// hover text.
constexpr int HoverDwellMs = 400;

// One service for the program: it keeps what it has read of the language
// and target files between checks.
std::shared_ptr<const langservice::LanguageService> Service()
{
    // The statics are shared by every LanguageAssist and guarded by the mutex. The service is
    // rebuilt only when ProgramFolder changes, and a check still running keeps the old one alive
    // through its shared_ptr.
    static std::mutex guard;
    static std::shared_ptr<const langservice::LanguageService> service;
    static std::string folder;
    const std::lock_guard<std::mutex> lock(guard);
    if (!service || folder != ProgramFolder()) {
        folder = ProgramFolder();
        service = std::make_shared<const langservice::LanguageService>(folder);
    }
    return service;
}

// Editor->text includes the line end, so CR and LF are stripped; TextColumns and the service then
// see only the line's own characters.
std::string LineText8(SourceEditor *Editor, int Line)
{
    const QString text = Editor->text(Line);
    std::string bytes = text.toLatin1().toStdString();
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
        bytes.pop_back();
    return bytes;
}

// Case-insensitive equality. The four-iterator std::equal returns false when the lengths differ,
// and the unsigned char cast keeps toupper's argument in range for bytes above 127.
bool SameText(const std::string &A, const std::string &B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

// Case-insensitive prefix test: "pri" matches "PRINT", and an empty Prefix matches any text.
bool StartsWithText(const std::string &Text, const std::string &Prefix)
{
    return Text.size() >= Prefix.size() && SameText(Text.substr(0, Prefix.size()), Prefix);
}

// Columns of the text on a line, without leading and trailing blanks.
std::pair<int, int> TextColumns(const std::string &Line)
{
    // For "  IF x  " first is 2 and last is 5, giving {2, 6}. A blank line gives {0, 0}, which
    // Underline skips because to is not greater than from.
    const size_t first = Line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {0, 0};
    const size_t last = Line.find_last_not_of(" \t");
    return {static_cast<int>(first), static_cast<int>(last + 1)};
}

} // namespace

LanguageAssist::LanguageAssist(SourceEditor *Editor, QComboBox *Outline, Hooks Calls, QObject *Parent)
    : QObject(Parent), editor_(Editor), outline_(Outline), hooks_(std::move(Calls)), pause_(new QTimer(this))
{
    // Single-shot, so every start() from TextEdited pushes the check back; it runs only after
    // PauseMs of quiet.
    pause_->setSingleShot(true);
    pause_->setInterval(PauseMs);
    connect(pause_, &QTimer::timeout, this, [this] {
        // A check started by the timer counts as typing, which lets Apply replace the status list.
        fromTyping_ = true;
        StartCheck();
    });

    squiggle_ = editor_->indicatorDefine(QsciScintilla::SquiggleLowIndicator);
    editor_->setIndicatorForegroundColor(QColor(220, 0, 0), squiggle_);
    editor_->setIndicatorDrawUnder(true, squiggle_);

    editor_->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, HoverDwellMs);
    connect(editor_, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this](int position, int x, int y) { Hover(position, x, y); });
    connect(editor_, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    // Typing "." asks for completion, but Complete(true) opens the list only when the service
    // reports the caret is after an object.
    connect(editor_, &QsciScintillaBase::SCN_CHARADDED, this, [this](int c) {
        if (c == '.')
            Complete(true);
    });
    connect(editor_, &QsciScintillaBase::SCN_AUTOCSELECTIONCHANGE, this,
            [this](const char *label, int, int) { CompletionHighlighted(label); });
    // Scintilla lines count from 0, while outline entries store lines from 1.
    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this](int line, int) { FollowCaret(line + 1); });

    outline_->setObjectName("cmbOutline");
    outline_->setToolTip("Routines and labels of this file");
    connect(outline_, &QComboBox::activated, this, [this](int index) {
        // Item data holds the entry's line from 1, so a value of 0 or less cannot be a line and is
        // ignored.
        const int line = outline_->itemData(index).toInt();
        if (line <= 0)
            return;
        editor_->setCursorPosition(line - 1, 0);
        editor_->ensureLineVisible(line - 1);
        editor_->setFocus();
    });

    // Key presses reach the editor itself, but mouse releases reach its viewport, so both need the
    // filter.
    editor_->installEventFilter(this);
    editor_->viewport()->installEventFilter(this);
}

std::string LanguageAssist::Shown() const
{
    // A check covers every file of the project: the file shown now is asked about.
    return langservice::NormalPath(hooks_.ShownFile ? hooks_.ShownFile() : std::string());
}

void LanguageAssist::TextEdited()
{
    // Restarting a running timer resets its interval, so each keystroke delays the check.
    pause_->start();
}

void LanguageAssist::FileShown()
{
    // Any pending typing check is dropped, and this check is not marked as from typing, so Apply
    // leaves the status list alone.
    pause_->stop();
    fromTyping_ = false;
    StartCheck();
}

void LanguageAssist::StartCheck()
{
    const std::string project = hooks_.ProjectFile ? hooks_.ProjectFile() : std::string();
    const std::string shown = hooks_.ShownFile ? hooks_.ShownFile() : std::string();
    // With no project or no shown file nothing is checked, and running_ is left unchanged.
    if (project.empty() || shown.empty())
        return;
    // Only one check runs at a time. A request made meanwhile sets again_, and Apply then starts a
    // single further check however many edits came in.
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    again_ = false;
    langservice::CheckRequest request;
    request.projectFile = project;
    // The editor's text goes with the request only while it is unsaved, or when there is no hook
    // to ask. Otherwise the request carries no text for the shown file.
    if (!hooks_.TextUnsaved || hooks_.TextUnsaved())
        request.openTexts[langservice::NormalPath(shown)] = editor_->Text8();
    // Copied because fromTyping_ may change before the result comes back.
    const bool fromTyping = fromTyping_;
    // If this object is destroyed while the check runs, self becomes null and the result is
    // dropped.
    QPointer<LanguageAssist> self(this);
    auto service = Service();
    QThreadPool::globalInstance()->start([self, service, request, fromTyping] {
        std::shared_ptr<const langservice::Analysis> result = service->Check(request);
        // The queued call on qApp runs the lambda on the GUI thread, where the editor and combo
        // box may be touched.
        QMetaObject::invokeMethod(
            qApp,
            [self, result, fromTyping] {
                if (self)
                    self->Apply(result, fromTyping);
            },
            Qt::QueuedConnection);
    });
}

void LanguageAssist::Apply(std::shared_ptr<const langservice::Analysis> Result, bool FromTyping)
{
    // Cleared first so that the StartCheck at the end can run.
    running_ = false;
    latest_ = std::move(Result);
    ++applied_;
    Underline();
    FillOutline();
    // While the text is unsaved the list shows what the typing broke; after a
    // save or compile the compiler's own list stands.
    if (FromTyping && hooks_.StatusLines && (!hooks_.TextUnsaved || hooks_.TextUnsaved())) {
        // For 3 errors this gives "Checked while typing: 3 errors.", followed by one status line
        // per diagnostic of the project.
        const int errors = latest_->ErrorCount();
        std::vector<std::string> lines;
        lines.push_back(errors == 0   ? std::string("Checked while typing: no errors.")
                        : errors == 1 ? std::string("Checked while typing: 1 error.")
                                      : "Checked while typing: " + std::to_string(errors) + " errors.");
        for (const langservice::Diagnostic &d : latest_->Diagnostics())
            lines.push_back(StatusLine(d.errorLine));
        hooks_.StatusLines(lines);
    }
    // Edits came in while this check ran: check again, treating the new check as one from typing.
    if (again_) {
        fromTyping_ = true;
        StartCheck();
    }
}

void LanguageAssist::Underline()
{
    const int lines = editor_->lines();
    // Clears the indicator from the start of the document to the end of the last line, so no
    // underline survives from the previous result.
    editor_->clearIndicatorRange(0, 0, std::max(0, lines - 1), editor_->lineLength(std::max(0, lines - 1)),
                                 squiggle_);
    if (!latest_)
        return;
    // Only the shown file's diagnostics are drawn. Service lines count from 1, and lines outside
    // the editor are skipped.
    for (const langservice::Diagnostic &d : latest_->DiagnosticsOf(Shown())) {
        const int line = d.where.line - 1;
        if (line < 0 || line >= lines)
            continue;
        // By default the whole text of the line is underlined without its edge blanks: "  GOTO x"
        // gives columns 2 to 8. Exact columns replace this only when their range is not empty.
        auto [from, to] = TextColumns(LineText8(editor_, line));
        if (d.exactColumns && d.where.endColumn > d.where.column) {
            from = d.where.column;
            to = d.where.endColumn;
        }
        if (to <= from)
            continue;
        editor_->fillIndicatorRange(line, from, line, to, squiggle_);
    }
}

void LanguageAssist::FillOutline()
{
    // FollowCaret does nothing while the flag is set; it is called once after filling so the
    // caret's entry is chosen.
    fillingOutline_ = true;
    outline_->clear();
    if (latest_) {
        for (const langservice::OutlineEntry &e : latest_->Outline(Shown()))
            outline_->addItem(QString::fromLatin1(std::string(langservice::KindName(e.kind)) + " " + e.name),
                              e.line);
    }
    // An empty outline disables the drop-down.
    outline_->setEnabled(outline_->count() > 0);
    fillingOutline_ = false;
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    FollowCaret(line + 1);
}

void LanguageAssist::FollowCaret(int Line)
{
    if (fillingOutline_ || outline_->count() == 0)
        return;
    int chosen = 0;
    for (int i = 0; i < outline_->count(); ++i)
        if (outline_->itemData(i).toInt() <= Line)
            chosen = i;
    if (outline_->currentIndex() != chosen)
        outline_->setCurrentIndex(chosen);
}

std::string LanguageAssist::DiagnosticTextAt(int Line, int Index) const
{
    if (!latest_)
        return std::string();
    std::string text;
    for (const langservice::Diagnostic &d : latest_->DiagnosticsOf(Shown())) {
        // Line counts from 0, diagnostics from 1. With exact columns only a diagnostic whose range
        // [column, endColumn) holds Index matches; otherwise any column of the line does.
        if (d.where.line != Line + 1)
            continue;
        if (d.exactColumns && d.where.endColumn > d.where.column &&
            (Index < d.where.column || Index >= d.where.endColumn))
            continue;
        // Several diagnostics at one place are joined with newlines, each as "Error <code>:
        // <message>".
        if (!text.empty())
            text += "\n";
        text += "Error " + std::to_string(d.code) + ": " + d.message;
    }
    return text;
}

void LanguageAssist::Hover(int Position, int X, int Y)
{
    // Scintilla reports a negative position when the mouse rests away from text.
    if (Position < 0)
        return;
    int line = 0, index = 0;
    editor_->lineIndexFromPosition(Position, &line, &index);
    std::string text = DiagnosticTextAt(line, index);
    // Error text takes precedence; the service's hover text is asked for only when there is none.
    if (text.empty() && latest_) {
        if (const auto hover = latest_->HoverAt(Shown(), line + 1, index, LineText8(editor_, line)))
            text = hover->text;
    }
    if (text.empty())
        return;
    QToolTip::showText(editor_->viewport()->mapToGlobal(QPoint(X, Y)), QString::fromLatin1(text), editor_);
}

void LanguageAssist::GoToDefinition()
{
    if (!latest_)
        return;
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    // The caret line is passed from 1, the column as Scintilla gives it.
    const auto where = latest_->DefinitionAt(Shown(), line + 1, index);
    if (!where) {
        if (hooks_.Say)
            hooks_.Say("No definition found at the caret.");
        return;
    }
    if (hooks_.ShowAt)
        hooks_.ShowAt(where->path, where->line, where->column, where->endColumn);
}

void LanguageAssist::FindReferences()
{
    if (!latest_)
        return;
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    const langservice::Symbol *symbol = latest_->SymbolAt(Shown(), line + 1, index);
    if (!symbol) {
        if (hooks_.Say)
            hooks_.Say("No name of the project at the caret.");
        return;
    }
    if (hooks_.ShowPlaces)
        hooks_.ShowPlaces(symbol->spelling.empty() ? symbol->name : symbol->spelling,
                          latest_->ReferencesAt(Shown(), line + 1, index, true));
}

void LanguageAssist::Complete(bool AfterDot)
{
    // Before the first result, or in a read-only editor, no list is offered.
    if (!latest_ || editor_->isReadOnly())
        return;
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    langservice::Completion list = latest_->CompleteAt(Shown(), line + 1, index, LineText8(editor_, line));
    // After a ".", the list opens only when the caret follows an object; elsewhere typing "."
    // opens nothing.
    if (AfterDot && !list.afterObject)
        return;
    ShowCompletion(list, line);
}

void LanguageAssist::ShowCompletion(const langservice::Completion &List, int Line)
{
    const std::string lineText = LineText8(editor_, Line);
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    // The service's replaceFrom is held between 0 and the caret. On "    PRI" with replaceFrom 4
    // and the caret at 7, typed is "PRI".
    const int from = std::clamp(List.replaceFrom, 0, index);
    const std::string typed = lineText.substr(static_cast<size_t>(from), static_cast<size_t>(index - from));
    // Kept so that CompletionHighlighted can find the item behind the highlighted word.
    completion_ = List;
    QStringList words;
    for (const langservice::CompletionItem &item : List.items) {
        const std::string &word = item.insertText.empty() ? item.label : item.insertText;
        // Only words starting with the typed text, in any case, are listed, and each word only
        // once.
        if (StartsWithText(word, typed) && !words.contains(QString::fromLatin1(word)))
            words << QString::fromLatin1(word);
    }
    if (words.isEmpty())
        return;
    // The list opens at the caret; off every screen it cannot be placed.
    const long position = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QPoint caret(static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)),
                       static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)));
    // No list when the editor is hidden or the caret's point lies on no screen.
    if (!editor_->isVisible() || !QGuiApplication::screenAt(editor_->viewport()->mapToGlobal(caret)))
        return;
    // The word typed so far stays part of the match as typing goes on, and
    // the chosen entry replaces it; the list hides when nothing matches.
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1);
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETORDER, 1); // sorted by the editor
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETAUTOHIDE, 1);
    // Newline separates the entries, so a word may contain blanks.
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>('\n'));
    const QByteArray list = words.join('\n').toLatin1();
    // The length argument tells Scintilla how many characters before the caret the chosen entry
    // replaces.
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, static_cast<unsigned long>(index - from), list.constData());
}

void LanguageAssist::CompletionHighlighted(const char *Label)
{
    const std::string label = Label ? Label : "";
    // Matches the word shown in the list back to its item; with duplicate words the first item is
    // used.
    const auto item = std::find_if(completion_.items.begin(), completion_.items.end(),
                                   [&](const langservice::CompletionItem &i) {
                                       return (i.insertText.empty() ? i.label : i.insertText) == label;
                                   });
    if (item == completion_.items.end())
        return;
    std::string text = item->label;
    if (!item->detail.empty())
        text += "  (" + item->detail + ")";
    if (!item->documentation.empty())
        text += "\n" + item->documentation;
    const int position = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const int x = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    // The tooltip shows the label, the detail in parentheses and the documentation on the next
    // line, 260 pixels right of the caret so it does not cover the list.
    QToolTip::showText(editor_->viewport()->mapToGlobal(QPoint(x + 260, y)), QString::fromLatin1(text), editor_);
}

bool LanguageAssist::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == editor_ && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // Only Shift, Ctrl and Alt are compared, so other modifier flags such as the keypad one do
        // not stop a match.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_F12 && mods == Qt::NoModifier) {
            GoToDefinition();
            // Consumed, so the editor does not also act on the key.
            return true;
        }
        if (key->key() == Qt::Key_F12 && mods == Qt::ShiftModifier) {
            FindReferences();
            return true;
        }
        if (key->key() == Qt::Key_Space && mods == Qt::ControlModifier) {
            Complete(false);
            return true;
        }
    }
    if (Watched == editor_->viewport() && Event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            const QPoint p = mouse->position().toPoint();
            // The result is -1 when the click is not close to any character, and then nothing
            // happens.
            const long position = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                         static_cast<unsigned long>(p.x()), static_cast<long>(p.y()));
            if (position >= 0) {
                int line = 0, index = 0;
                editor_->lineIndexFromPosition(static_cast<int>(position), &line, &index);
                // The caret moves to the clicked place first because GoToDefinition works from the
                // caret. The release is not consumed, so the editor still gets it.
                editor_->setCursorPosition(line, index);
                GoToDefinition();
            }
        }
    }
    return QObject::eventFilter(Watched, Event);
}
