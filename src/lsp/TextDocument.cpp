/*
 * Keeps one document's text with a table of where each line starts, and converts between protocol
 * positions (line, UTF-16 unit) and offsets into the text. The constructor and every successful
 * Apply rebuild the table over the whole text, so Offset, PositionAt and Line always read a table
 * that matches text_.
 */
#include "TextDocument.h"

#include <algorithm>

TextDocument::TextDocument(QString text, int version) : text_(std::move(text)), version_(version)
{
    IndexLines();
}

void TextDocument::IndexLines()
{
    lineStarts_.assign(1, 0);
    const qsizetype n = text_.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text_.at(i);
        // For CR LF the index moves onto the LF while c stays CR, so the pair yields a single
        // start after the LF: "a\r\nb" gives starts 0 and 3.
        if (c == u'\r' && i + 1 < n && text_.at(i + 1) == u'\n')
            ++i;
        if (c == u'\r' || c == u'\n')
            lineStarts_.push_back(i + 1);
    }
}

qsizetype TextDocument::LineEnd(int line) const
{
    if (line + 1 >= LineCount())
        return text_.size();
    qsizetype end = lineStarts_[line + 1] - 1;
    if (end > lineStarts_[line] && text_.at(end) == u'\n' && text_.at(end - 1) == u'\r')
        --end;
    return end;
}

std::optional<qsizetype> TextDocument::Offset(const LspPosition &position) const
{
    if (position.Line < 0 || position.Line >= LineCount() || position.Character < 0)
        return std::nullopt;
    const qsizetype start = lineStarts_[position.Line];
    // A character past the end is clamped: line "ab" with character 9 gives the line's end, offset
    // 2.
    return std::min(start + position.Character, LineEnd(position.Line));
}

LspPosition TextDocument::PositionAt(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, text_.size());
    // upper_bound finds the first line start after the offset, so the line before it holds the
    // offset; an offset inside a line break maps to that line's end.
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const int line = static_cast<int>(after - lineStarts_.begin()) - 1;
    return {line, static_cast<int>(std::min(offset, LineEnd(line)) - lineStarts_[line])};
}

QString TextDocument::Line(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    return text_.mid(lineStarts_[line], LineEnd(line) - lineStarts_[line]);
}

bool TextDocument::Apply(const std::optional<LspRange> &range, const QString &newText, QString &error)
{
    if (!range) {
        text_ = newText;
        IndexLines();
        return true;
    }
    const std::optional<qsizetype> start = Offset(range->Start);
    const std::optional<qsizetype> end = Offset(range->End);
    if (!start || !end) {
        error = QStringLiteral("the range %1:%2-%3:%4 is outside the text of %5 lines")
                    .arg(range->Start.Line)
                    .arg(range->Start.Character)
                    .arg(range->End.Line)
                    .arg(range->End.Character)
                    .arg(LineCount());
        return false;
    }
    text_.replace(*start, *end - *start, newText);
    IndexLines();
    return true;
}
