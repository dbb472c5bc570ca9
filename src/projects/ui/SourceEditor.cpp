/*
 * Wraps a QScintilla editor as the source text area, holding 8-bit text with CR LF line ends.
 * Margin 0 shows line numbers, margin 1 holds the clickable error, breakpoint and stopped markers,
 * and margin 2 shows VTP tags and stays zero-width until tags are set. The public methods take
 * 1-based lines and change them to Scintilla's 0-based lines. Key, mouse, focus and context-menu
 * events go to hooks set by the owning window before or after the editor's own handling. Ctrl+C,
 * Ctrl+V and Ctrl+X are unbound in the editor and ignored in keyPressEvent, so they reach the main
 * window's Edit commands.
 */
#include "SourceEditor.h"

#include "SourceHighlighter.h"
#include "TextSearch.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>

#include <algorithm>

SourceEditor::SourceEditor(QWidget *Parent) : QsciScintilla(Parent), lexer_(new SourceHighlighter(this))
{
    // With UTF-8 off, each byte is one character, so positions are byte offsets into Text8().
    setUtf8(false);
    setEolMode(EolWindows);
    setEolVisibility(false);
    setLexer(lexer_);
    setPaper(Qt::white);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    setMarginsFont(font);
    setMarginType(0, NumberMargin);
    setMarginWidth(0, QStringLiteral("000000"));
    setMarginLineNumbers(0, true);
    setMarginsBackgroundColor(QColor(236, 236, 236));
    setMarginsForegroundColor(QColor(110, 110, 110));

    // markerDefine returns the number it was given, and the 1 << marker masks below use that
    // number.
    errorMarker_ = markerDefine(QsciScintilla::RightArrow, 1);
    setMarkerBackgroundColor(QColor(220, 0, 0), errorMarker_);
    setMarkerForegroundColor(QColor(120, 0, 0), errorMarker_);
    breakMarker_ = markerDefine(QsciScintilla::Circle, 2);
    setMarkerBackgroundColor(QColor(200, 0, 0), breakMarker_);
    setMarkerForegroundColor(QColor(120, 0, 0), breakMarker_);
    stoppedMarker_ = markerDefine(QsciScintilla::RightTriangle, 3);
    setMarkerBackgroundColor(QColor(255, 210, 0), stoppedMarker_);
    setMarkerForegroundColor(QColor(90, 70, 0), stoppedMarker_);
    stoppedLineMarker_ = markerDefine(QsciScintilla::Background, 4);
    setMarkerBackgroundColor(QColor(255, 244, 170), stoppedLineMarker_);
    // Over the caret line's colour too, which hides a line's background marker.
    stoppedIndicator_ = indicatorDefine(FullBoxIndicator, 8);
    setIndicatorForegroundColor(QColor(255, 214, 0, 120), stoppedIndicator_);
    setIndicatorDrawUnder(false, stoppedIndicator_);
    setMarginType(1, SymbolMargin);
    setMarginWidth(1, 16);
    // The line-background marker is left out of this mask, so it colours the text line instead of
    // drawing a symbol.
    setMarginMarkerMask(1, (1 << errorMarker_) | (1 << breakMarker_) | (1 << stoppedMarker_));
    setMarginSensitivity(1, true);
    setMarginMarkerMask(0, 0);
    // The VTP numbers beside the lines their program counters are in.
    setMarginType(2, TextMargin);
    setMarginWidth(2, 0);
    setMarginMarkerMask(2, 0);
    // Scintilla reports 0-based lines, and the hook gets 1-based ones.
    connect(this, &QsciScintilla::marginClicked, this, [this](int Margin, int Line, Qt::KeyboardModifiers) {
        if (Margin == 1 && BreakpointMarginClicked)
            BreakpointMarginClicked(Line + 1);
    });
    // An edited line is no longer the line the compiler saw: its error marker goes.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int Position, int Type, const char *, int, int LinesAdded, int, int, int, int, int) {
                // Only the line where the edit starts loses its error marker; lines further down
                // keep theirs.
                if (Type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
                    markerDelete(static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION,
                                                                static_cast<unsigned long>(Position))),
                                 errorMarker_);
                if (LinesAdded != 0 && LinesShifted)
                    LinesShifted();
            });

    // Tab stops every 420 twips: 4 columns of the fixed font; long lines are not wrapped.
    setTabWidth(4);
    setIndentationsUseTabs(false); // spaces, unless the line above is indented with tabs
    setWrapMode(WrapNone);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(245, 248, 255));
    setBraceMatching(NoBraceMatch);
    setAutoIndent(true);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);

    // Copy, cut and paste come from the main window's Edit commands.
    for (Qt::Key letter : {Qt::Key_C, Qt::Key_V, Qt::Key_X}) {
        const int key = QKeyCombination(Qt::ControlModifier, letter).toCombined();
        // A key can be a command's main or alternate binding; only the binding that matches is
        // cleared.
        if (QsciCommand *cmd = standardCommands()->boundTo(key)) {
            if (cmd->key() == key)
                cmd->setKey(0);
            else
                cmd->setAlternateKey(0);
        }
    }
}

std::string SourceEditor::Text8() const
{
    const int length = static_cast<int>(SendScintilla(SCI_GETLENGTH));
    // SCI_GETTEXT writes the text plus a closing NUL, so the buffer has one extra byte that is cut
    // off afterwards: 10 characters use 11 bytes, then a resize to 10.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(length + 1), static_cast<void *>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void SourceEditor::SetText8(const std::string &Text)
{
    const std::string crlf = WithCrLf(Text);
    SendScintilla(SCI_SETTEXT, crlf.c_str());
    // Emptying the undo history stops Undo from going back to the previous file's text.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

size_t SourceEditor::SelectionStart() const
{
    return static_cast<size_t>(SendScintilla(SCI_GETSELECTIONSTART));
}

size_t SourceEditor::SelectionLength() const
{
    return static_cast<size_t>(SendScintilla(SCI_GETSELECTIONEND) - SendScintilla(SCI_GETSELECTIONSTART));
}

void SourceEditor::SelectRange(size_t Start, size_t End)
{
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(Start), static_cast<long>(End));
}

size_t SourceEditor::CaretPosition() const
{
    return static_cast<size_t>(SendScintilla(SCI_GETCURRENTPOS));
}

int SourceEditor::CaretLine() const
{
    return static_cast<int>(
               SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(CaretPosition()))) +
           1;
}

void SourceEditor::MarkErrorLines(const std::vector<int> &Lines)
{
    markerDeleteAll(errorMarker_);
    for (int line : Lines)
        if (line >= 1 && line <= lines())
            markerAdd(line - 1, errorMarker_);
}

bool SourceEditor::HasErrorMark(int Line) const
{
    return Line >= 1 && (markersAtLine(Line - 1) & (1u << errorMarker_)) != 0;
}

void SourceEditor::SetBreakpointLines(const std::vector<int> &Lines)
{
    markerDeleteAll(breakMarker_);
    for (int line : Lines)
        if (line >= 1 && line <= lines())
            markerAdd(line - 1, breakMarker_);
}

std::vector<int> SourceEditor::BreakpointLines() const
{
    std::vector<int> found;
    // Walks the breakpoint markers from the top, so the lines come back in ascending order.
    for (int line = markerFindNext(0, 1u << breakMarker_); line >= 0;
         line = markerFindNext(line + 1, 1u << breakMarker_))
        found.push_back(line + 1);
    return found;
}

bool SourceEditor::HasBreakpoint(int Line) const
{
    return Line >= 1 && (markersAtLine(Line - 1) & (1u << breakMarker_)) != 0;
}

void SourceEditor::SetStoppedLine(int Line)
{
    // Clears both stopped markers and the indicator over the whole text first, so 0 or an
    // out-of-range line only removes the old position.
    markerDeleteAll(stoppedMarker_);
    markerDeleteAll(stoppedLineMarker_);
    SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(stoppedIndicator_));
    SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, static_cast<long>(SendScintilla(SCI_GETLENGTH)));
    if (Line < 1 || Line > lines())
        return;
    markerAdd(Line - 1, stoppedMarker_);
    markerAdd(Line - 1, stoppedLineMarker_);
    const long start = positionFromLineIndex(Line - 1, 0);
    const long end = static_cast<long>(SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(Line - 1)));
    // The fill runs from the line's start to its end without the line ending, so the highlight
    // does not spill into the next line.
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), end - start);
}

int SourceEditor::StoppedLine() const
{
    const int line = markerFindNext(0, 1u << stoppedMarker_);
    return line < 0 ? 0 : line + 1;
}

void SourceEditor::SetLineTags(const std::vector<std::pair<int, std::string>> &Tags)
{
    clearMarginText();
    size_t widest = 0;
    for (const auto &[line, text] : Tags)
        if (line >= 1 && line <= lines()) {
            setMarginText(line - 1, QString::fromLatin1(text.c_str()), 0);
            widest = std::max(widest, text.size());
        }
    // The margin is one character wider than the longest tag: the widest tag "12" gives a width of
    // "000". No tags give width 0, which hides the margin.
    setMarginWidth(2, widest == 0 ? 0 : QString(int(widest) + 1, QChar('0')));
}

std::string SourceEditor::LineTag(int Line) const
{
    // A hidden tag margin counts as having no tags, even if old margin text is left.
    if (Line < 1 || Line > lines() || marginWidth(2) == 0)
        return std::string();
    // The first call with a null buffer returns the text length, which sizes the buffer for the
    // second call.
    const long length = SendScintilla(SCI_MARGINGETTEXT, static_cast<unsigned long>(Line - 1),
                                      static_cast<void *>(nullptr));
    std::string text(static_cast<size_t>(std::max(0L, length)) + 1, '\0');
    SendScintilla(SCI_MARGINGETTEXT, static_cast<unsigned long>(Line - 1), static_cast<void *>(text.data()));
    text.resize(static_cast<size_t>(std::max(0L, length)));
    return text;
}

void SourceEditor::keyPressEvent(QKeyEvent *Event)
{
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    // The hook only sees these keys; they are always ignored so the event goes on to the parent's
    // shortcuts, whatever the hook returns.
    if (ctrl && (Event->key() == Qt::Key_C || Event->key() == Qt::Key_V || Event->key() == Qt::Key_X)) {
        if (KeyHook)
            KeyHook(Event);
        Event->ignore();
        return;
    }
    if (KeyHook && KeyHook(Event))
        return;
    const int key = Event->key();
    // The tab-or-space choice is made before the base handler writes the new indentation.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
        FollowIndentation();
    QsciScintilla::keyPressEvent(Event);
}

void SourceEditor::FollowIndentation()
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    // The nearest indented line at or above the caret tells tabs or spaces.
    for (int l = line; l >= 0 && l > line - 200; --l) {
        const QString text = this->text(l);
        if (text.startsWith('\t') || text.startsWith(' ')) {
            setIndentationsUseTabs(text.startsWith('\t'));
            return;
        }
    }
    setIndentationsUseTabs(false);
}

void SourceEditor::mousePressEvent(QMouseEvent *Event)
{
    // The hook runs before the base handler, so the caret has not moved to the click yet.
    if (Event->button() == Qt::LeftButton && LeftClickHook)
        LeftClickHook();
    QsciScintilla::mousePressEvent(Event);
}

void SourceEditor::contextMenuEvent(QContextMenuEvent *Event)
{
    // A set hook replaces Scintilla's own context menu completely.
    if (ContextMenuHook) {
        ContextMenuHook(Event->globalPos());
        return;
    }
    QsciScintilla::contextMenuEvent(Event);
}

void SourceEditor::focusInEvent(QFocusEvent *Event)
{
    QsciScintilla::focusInEvent(Event);
    if (FocusHook)
        FocusHook(true);
}

void SourceEditor::focusOutEvent(QFocusEvent *Event)
{
    QsciScintilla::focusOutEvent(Event);
    if (FocusHook)
        FocusHook(false);
}
