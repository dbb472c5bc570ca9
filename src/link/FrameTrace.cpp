#include "FrameTrace.h"

#include <QDateTime>
#include <cstdio>

Q_LOGGING_CATEGORY(lcFrames, "mvat.link.frames", QtInfoMsg)

void EnableFrameTrace(bool On)
{
    const_cast<QLoggingCategory &>(lcFrames()).setEnabled(QtDebugMsg, On);
}

bool FrameTraceOn()
{
    return lcFrames().isDebugEnabled();
}

void ApplyFrameTraceEnvironment()
{
    const QByteArray v = qgetenv("MVAT_LINK_TRACE");
    if (!v.isEmpty() && v != "0")
        EnableFrameTrace(true);
}

static QString Printable(std::string_view Frame)
{
    QString out;
    out.reserve(int(Frame.size()));
    for (char ch : Frame) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += QLatin1String(buf);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

void TraceFrame(const char *What, std::string_view Frame, int32_t IDnum, const char *Note)
{
    if (!lcFrames().isDebugEnabled())
        return;
    qCDebug(lcFrames).noquote() << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                                << What << "id=" + QString::number(IDnum) << '"' + Printable(Frame) + '"'
                                << Note;
}
