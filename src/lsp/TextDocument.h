#pragma once
#include "LspMessages.h"

#include <QString>

#include <optional>
#include <vector>

// The text of one open document and the protocol's positions in it: lines end at
// LF, CR LF or CR; a character is a UTF-16 code unit, QString's own unit.
class TextDocument
{
  public:
    explicit TextDocument(QString text = {}, int version = 0);

    const QString &Text() const { return text_; }
    int Version() const { return version_; }
    void SetVersion(int version) { version_ = version; }
    int LineCount() const { return static_cast<int>(lineStarts_.size()); }

    // The offset of a position. A character past the end of its line means the end
    // of the line (the protocol's rule); a line past the last one has no offset.
    std::optional<qsizetype> Offset(const LspPosition &position) const;
    LspPosition PositionAt(qsizetype offset) const;
    // The text of a line without its line end; empty past the last line.
    QString Line(int line) const;

    // Replaces the range with NewText, or the whole text without a range. False
    // (the text unchanged) with the reason when the range is not in the text.
    bool Apply(const std::optional<LspRange> &range, const QString &newText, QString &error);

  private:
    void IndexLines();
    qsizetype LineEnd(int line) const; // offset of the line's end, before its line end

    QString text_;
    int version_ = 0;
    std::vector<qsizetype> lineStarts_;
};
