/*
 * Splits the incoming byte stream into message bodies and frames outgoing ones. Feed only appends
 * to a buffer. Next asks ReadHeader for a complete header, keeps the announced body length in
 * bodyLength_, and then waits until that many bytes are buffered before returning the body. A bad
 * or overlong header is returned as a frame carrying an error and sets resync_, so the next call
 * first drops bytes up to the next "content-length:" before reading a header again.
 */
#include "LspFraming.h"

#include <QList>

namespace
{

const QByteArray HeaderEnd = "\r\n\r\n";
const QByteArray LengthName = "content-length:";
const qsizetype MaxHeaderBytes = 64 * 1024;

// A decimal length of digits only; -1 otherwise.
qint64 ReadLength(const QByteArray &text)
{
    const QByteArray digits = text.trimmed();
    // The 15-digit cap keeps toLongLong well inside qint64. Only outer blanks are trimmed, so " 42
    // " gives 42 while "4 2" or "-1" give -1.
    if (digits.isEmpty() || digits.size() > 15)
        return -1;
    for (char c : digits)
        if (c < '0' || c > '9')
            return -1;
    return digits.toLongLong();
}

} // namespace

void LspFrameReader::Feed(const QByteArray &bytes)
{
    buffer_.append(bytes);
}

std::optional<LspFrameReader::Frame> LspFrameReader::Next()
{
    // A negative bodyLength_ means no header is pending. Once a header is read, later calls skip
    // straight to waiting for its body.
    if (bodyLength_ < 0) {
        if (resync_ && !Resync())
            return std::nullopt;
        std::optional<Frame> header = ReadHeader();
        // A nullopt means the header is still incomplete, and a frame with an error means it was
        // rejected; both go back to the caller. An empty frame means bodyLength_ is now set, so
        // execution falls through to the body.
        if (!header || !header->Error.isEmpty())
            return header;
    }
    if (buffer_.size() < bodyLength_)
        return std::nullopt;
    Frame frame{buffer_.left(bodyLength_), {}};
    buffer_.remove(0, bodyLength_);
    bodyLength_ = -1;
    return frame;
}

// Reads a complete header; returns an empty frame when it was good (the body is
// awaited), a frame with an error when it was not, nothing while it is incomplete.
std::optional<LspFrameReader::Frame> LspFrameReader::ReadHeader()
{
    const qsizetype end = buffer_.indexOf(HeaderEnd);
    if (end < 0) {
        if (buffer_.size() <= MaxHeaderBytes)
            return std::nullopt;
        // The last LengthName.size() bytes are kept so that a "Content-Length:" arriving partly in
        // this chunk can still be found by Resync.
        buffer_.remove(0, buffer_.size() - LengthName.size());
        resync_ = true;
        return Frame{{}, QStringLiteral("header longer than %1 bytes").arg(MaxHeaderBytes)};
    }
    const QByteArray header = buffer_.left(end);
    buffer_.remove(0, end + HeaderEnd.size());
    qint64 length = -1;
    QString error;
    for (const QByteArray &line : header.split('\n')) {
        // Lines are split on LF and one trailing CR is removed. A CR still left inside a line is a
        // stray CR and is rejected below.
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = text.indexOf(':');
        if (colon <= 0 || text.contains('\r')) {
            error =
                QStringLiteral("header line without a name: \"%1\"").arg(QString::fromLatin1(text.left(80)));
            break;
        }
        // The name is matched case-insensitively, ignoring blanks around it. Other headers such as
        // Content-Type are accepted and ignored. If Content-Length appears twice, the last value
        // wins.
        if (text.left(colon + 1).trimmed().toLower() == LengthName) {
            length = ReadLength(text.mid(colon + 1));
            if (length < 0) {
                error = QStringLiteral("Content-Length is not a number: \"%1\"")
                            .arg(QString::fromLatin1(text.mid(colon + 1).trimmed().left(80)));
                break;
            }
        }
    }
    if (error.isEmpty() && length < 0)
        error = QStringLiteral("header without Content-Length");
    if (!error.isEmpty()) {
        resync_ = true;
        return Frame{{}, error};
    }
    bodyLength_ = length;
    return Frame{};
}

// Drops bytes up to the next "Content-Length:", where a frame may begin again.
bool LspFrameReader::Resync()
{
    // QByteArray::toLower changes only ASCII letters and keeps the length, so the index found
    // applies to the original buffer.
    const qsizetype at = buffer_.toLower().indexOf(LengthName);
    if (at < 0) {
        // If no name is found yet, only the tail is kept, because the name may have arrived only
        // in part.
        buffer_.remove(0, qMax<qsizetype>(0, buffer_.size() - LengthName.size()));
        return false;
    }
    buffer_.remove(0, at);
    resync_ = false;
    return true;
}

QByteArray LspFrame(const QByteArray &body)
{
    // For example, the two-byte body "{}" becomes "Content-Length: 2\r\n\r\n{}".
    return "Content-Length: " + QByteArray::number(body.size()) + HeaderEnd + body;
}
