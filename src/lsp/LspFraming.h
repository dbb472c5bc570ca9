#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// The byte stream of the protocol: each message is a header of "Name: value" lines
// ended by CR LF, an empty line, then a body of Content-Length bytes.
class LspFrameReader
{
  public:
    // One message body, or the reason a frame was dropped (Error not empty).
    struct Frame {
        QByteArray Body;
        QString Error;
    };

    void Feed(const QByteArray &bytes);
    // The next complete frame, if the bytes fed so far hold one.
    std::optional<Frame> Next();

  private:
    std::optional<Frame> ReadHeader();
    bool Resync();

    QByteArray buffer_;
    qint64 bodyLength_ = -1; // header read, body awaited
    bool resync_ = false;    // after a bad header: skip to the next "Content-Length:"
};

// A body with its header, ready to write.
QByteArray LspFrame(const QByteArray &body);
