// Framing and documents: the byte stream split into messages, incremental edits at UTF-16 positions.

#include "LspFraming.h"
#include "TextDocument.h"

#include <gtest/gtest.h>

namespace
{

// Drains every frame Next() has ready. A bad frame becomes "error: " plus its message, so one list
// holds bodies and errors in order.
std::vector<std::string> ReadAll(LspFrameReader &reader)
{
    std::vector<std::string> out;
    while (std::optional<LspFrameReader::Frame> f = reader.Next())
        out.push_back(f->Error.isEmpty() ? f->Body.toStdString() : "error: " + f->Error.toStdString());
    return out;
}

// The first frame's body of 4 bytes ends without a separator before a lowercase content-type
// header. The second header's name is upper case, and its value has extra spaces around 3. That 3
// counts a two-byte UTF-8 character plus "!".
TEST(LspFraming, MessagesSplitAnywhereAreJoined)
{
    const QByteArray stream =
        "Content-Length: 4\r\n\r\n{\"a\"content-type: application/vscode-jsonrpc; charset=utf-8\r\n"
        "CONTENT-LENGTH:  3 \r\n\r\n\xc3\xa9!";
    LspFrameReader reader;
    std::vector<std::string> got;
    // Feeding one byte at a time tests that a frame split at any point is joined once its last
    // byte arrives.
    for (char c : stream) {
        reader.Feed(QByteArray(1, c));
        for (const std::string &m : ReadAll(reader))
            got.push_back(m);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"{\"a\"", "\xc3\xa9!"}));
}

// After each bad header, the body is expected to be skipped, and reading resumes at the next
// "Content-Length" header.
TEST(LspFraming, BadHeadersAreReportedAndTheNextFrameIsFound)
{
    struct Case {
        const char *stream;
        std::vector<std::string> expected;
    } cases[] = {
        {"Content-Type: x\r\n\r\n{\"body\":1}Content-Length: 2\r\n\r\n{}",
         {"error: header without Content-Length", "{}"}},
        {"Content-Length: twelve\r\n\r\nbodyContent-Length: 2\r\n\r\n{}",
         {"error: Content-Length is not a number: \"twelve\"", "{}"}},
        {"Content-Length: -2\r\n\r\nContent-Length: 2\r\n\r\n{}",
         {"error: Content-Length is not a number: \"-2\"", "{}"}},
        {"Content-Length 5\r\n\r\nhelloContent-Length: 2\r\n\r\n{}",
         {"error: header line without a name: \"Content-Length 5\"", "{}"}},
        {"\x01garbageContent-Length: 2\r\n\r\n{}Content-Length: 2\r\n\r\n[]",
         {"error: header without Content-Length", "[]"}},
        {"Content-Length: 0\r\n\r\nContent-Length: 1\r\n\r\nx", {"", "x"}},
    };
    // The garbage case: the garbage joins "Content-Length: 2" into one header line, so the frame
    // lacks a length. Its "{}" is skipped on the way to the "[]" frame.
    for (const Case &c : cases) {
        LspFrameReader reader;
        reader.Feed(c.stream);
        EXPECT_EQ(ReadAll(reader), c.expected) << c.stream;
    }
}

TEST(LspFraming, AnEndlessHeaderIsDroppedAndReadingGoesOn)
{
    LspFrameReader reader;
    // 70 KiB with no blank line is past the 65536-byte header limit.
    reader.Feed(QByteArray(70 * 1024, 'x'));
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"error: header longer than 65536 bytes"}));
    // The reader is expected to keep working after dropping the oversized header.
    reader.Feed("Content-Length: 2\r\n\r\n{}");
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"{}"}));
}

TEST(LspFraming, FrameCountsBytesNotCharacters)
{
    // The body is 10 bytes but 9 characters, because the accented character takes two UTF-8 bytes.
    EXPECT_EQ(LspFrame("{\"t\":\"\xc3\xa9\"}"), QByteArray("Content-Length: 10\r\n\r\n{\"t\":\"\xc3\xa9\"}"));
}

// "a€😀b" has the UTF-16 units a, €, two for 😀, then b.
TEST(TextDocument, EditsAtUtf16PositionsAcrossLineEnds)
{
    struct Case {
        const char *name;
        LspRange range;
        const char16_t *text;
        const char16_t *expected;
    } cases[] = {
        {"insert after the surrogate pair", {{0, 4}, {0, 4}}, u"Z", u"a€😀Zb\r\nline2\rx\n"},
        {"replace the surrogate pair", {{0, 2}, {0, 4}}, u"-", u"a€-b\r\nline2\rx\n"},
        {"join across CR LF", {{0, 5}, {1, 0}}, u" ", u"a€😀b line2\rx\n"},
        {"join across CR", {{1, 5}, {2, 0}}, u"", u"a€😀b\r\nline2x\n"},
        {"character past the line end means its end", {{0, 99}, {1, 1}}, u"+", u"a€😀b+ine2\rx\n"},
        {"insert on the empty last line", {{3, 0}, {3, 0}}, u"END", u"a€😀b\r\nline2\rx\nEND"},
        {"delete everything", {{0, 0}, {3, 0}}, u"", u""},
    };
    for (const Case &c : cases) {
        TextDocument document(QString::fromUtf16(u"a€😀b\r\nline2\rx\n"));
        // Asserted per case so that every edit starts from the same four-line text.
        ASSERT_EQ(document.LineCount(), 4);
        QString error;
        EXPECT_TRUE(document.Apply(c.range, QString::fromUtf16(c.text), error)) << c.name;
        EXPECT_EQ(document.Text(), QString::fromUtf16(c.expected)) << c.name;
    }
}

TEST(TextDocument, RangesOutsideTheTextChangeNothing)
{
    TextDocument document(QStringLiteral("one\ntwo"));
    QString error;
    EXPECT_FALSE(document.Apply(LspRange{{1, 0}, {2, 0}}, "x", error));
    EXPECT_EQ(error, "the range 1:0-2:0 is outside the text of 2 lines");
    EXPECT_EQ(document.Text(), "one\ntwo");
    // With no range the text is replaced as a whole.
    EXPECT_TRUE(document.Apply(std::nullopt, "whole\nnew\ntext", error));
    EXPECT_EQ(document.LineCount(), 3);
    EXPECT_EQ(document.Line(2), "text");
    EXPECT_EQ(document.PositionAt(document.Text().size()), (LspPosition{2, 4}));
}

} // namespace
