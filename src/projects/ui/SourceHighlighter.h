#pragma once
#include <Qsci/qscilexercustom.h>

// Colours of the program language in the editor: keywords, built-in
// functions, hardware properties (dotted names), text literals, numbers,
// comments and inline code.
class SourceHighlighter : public QsciLexerCustom
{
  public:
    enum Style { Default = 0, Keyword, Builtin, Property, Text, Number, Comment, Inline, StyleCount };

    explicit SourceHighlighter(QObject *Parent = nullptr);

    const char *language() const override { return "MV"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;
    bool defaultEolFill(int) const override { return false; }

    // Style of every character of one line (without its line break).
    static void StyleLine(const char *Line, int Length, unsigned char *Styles);
};
