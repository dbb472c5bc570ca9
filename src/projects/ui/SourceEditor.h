#pragma once
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <string>
#include <vector>

class SourceHighlighter;

// The text area of the source window: 8-bit text kept with CR LF line ends,
// line numbers, the language's colours and markers on the lines of compiler
// errors. Ctrl+C, Ctrl+V and Ctrl+X are left to the main window's Edit menu.
class SourceEditor : public QsciScintilla
{
  public:
    explicit SourceEditor(QWidget *Parent = nullptr);

    // Whole text as 8-bit bytes, and replacing it (line ends become CR LF).
    std::string Text8() const;
    void SetText8(const std::string &Text);

    // Selection as character positions.
    size_t SelectionStart() const;
    size_t SelectionLength() const;
    void SelectRange(size_t Start, size_t End);
    size_t CaretPosition() const;
    // 1-based line of the caret.
    int CaretLine() const;

    // Markers on the given 1-based lines (previous markers cleared).
    void MarkErrorLines(const std::vector<int> &Lines);
    bool HasErrorMark(int Line) const;

    // Breakpoint dots in the symbol margin (1-based lines); they move with
    // the text as lines are added or removed above them.
    void SetBreakpointLines(const std::vector<int> &Lines);
    std::vector<int> BreakpointLines() const;
    bool HasBreakpoint(int Line) const;
    // The "stopped here" arrow and line colour (0: none).
    void SetStoppedLine(int Line);
    int StoppedLine() const;
    // Texts beside lines in the narrow text margin (the VTPs whose program
    // counter is in the line); lines not named are cleared.
    void SetLineTags(const std::vector<std::pair<int, std::string>> &Tags);
    std::string LineTag(int Line) const;

    // Called for every key press before the editor sees it; true consumes it.
    std::function<bool(QKeyEvent *)> KeyHook;
    // Left mouse button pressed in the text.
    std::function<void()> LeftClickHook;
    // Right mouse button: the main window's Edit menu at a global position.
    std::function<void(const QPoint &)> ContextMenuHook;
    // Keyboard focus gained (true) or lost.
    std::function<void(bool)> FocusHook;
    // The breakpoint margin was clicked beside a 1-based line.
    std::function<void(int)> BreakpointMarginClicked;
    // Lines were added or removed: breakpoint dots may have moved.
    std::function<void()> LinesShifted;

  protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

  private:
    // Indentation written by Return and Tab: tabs when the nearest indented
    // line above uses them, spaces otherwise.
    void FollowIndentation();

    SourceHighlighter *lexer_;
    int errorMarker_ = 0;
    int breakMarker_ = 2;
    int stoppedMarker_ = 3;
    int stoppedLineMarker_ = 4;
    int stoppedIndicator_ = 8;
};
