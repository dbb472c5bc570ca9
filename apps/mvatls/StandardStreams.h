#pragma once
#include <QByteArray>
#include <QObject>

// Standard input and output as raw bytes: input is read on a thread of its own (a
// blocking read) and each chunk is signalled to the owner's thread; output is
// written unconverted and flushed at once.
class StandardStreams : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    // Starts reading; Received and then Ended follow. The object must live until exit.
    void Start();
    static void Write(const QByteArray &bytes);

  signals:
    void Received(const QByteArray &bytes);
    void Ended();
};
