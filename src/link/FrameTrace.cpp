#include "FrameTrace.h"

#include <QDateTime>
#include <QSaveFile>
#include <cstdio>
#include <vector>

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

namespace {

struct KeptFrame {
    qint64 Ms = 0;
    const char *What = "";
    std::string Frame;
    int32_t IDnum = 0;
    std::string Note;
};

// A ring of the last RecentFrameLimit frames.
struct RecentFrames {
    std::vector<KeptFrame> Ring;
    size_t Next = 0;
    void Add(KeptFrame Frame)
    {
        if (Ring.size() < RecentFrameLimit) {
            Ring.push_back(std::move(Frame));
            return;
        }
        Ring[Next] = std::move(Frame);
        Next = (Next + 1) % RecentFrameLimit;
    }
};

RecentFrames &Recent()
{
    static RecentFrames frames;
    return frames;
}

} // namespace

std::string RecentFramesText()
{
    const RecentFrames &r = Recent();
    std::string out;
    for (size_t i = 0; i < r.Ring.size(); ++i) {
        const KeptFrame &f = r.Ring[(r.Next + i) % r.Ring.size()];
        QString line = QDateTime::fromMSecsSinceEpoch(f.Ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        line += QLatin1Char(' ') + QLatin1String(f.What) + QStringLiteral(" id=") + QString::number(f.IDnum) +
                QStringLiteral(" \"") + Printable(f.Frame) + QLatin1Char('"');
        if (!f.Note.empty())
            line += QLatin1Char(' ') + QString::fromLatin1(f.Note);
        out += line.toLatin1().toStdString() + "\r\n";
    }
    return out;
}

size_t RecentFrameCount() { return Recent().Ring.size(); }

void ClearRecentFrames() { Recent() = RecentFrames{}; }

std::string SaveRecentFrames(const std::string &Path)
{
    QSaveFile file(QString::fromLatin1(Path));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toLatin1().toStdString();
    const std::string text = RecentFramesText();
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit())
        return file.errorString().toLatin1().toStdString();
    return {};
}

void TraceFrame(const char *What, std::string_view Frame, int32_t IDnum, const char *Note)
{
    Recent().Add({QDateTime::currentMSecsSinceEpoch(), What, std::string(Frame), IDnum, Note ? Note : ""});
    if (!lcFrames().isDebugEnabled())
        return;
    qCDebug(lcFrames).noquote() << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                                << What << "id=" + QString::number(IDnum) << '"' + Printable(Frame) + '"'
                                << Note;
}
