/*
 * Records link frames in two ways. TraceFrame always adds each frame to a process-wide store of
 * recent frames, which is pruned by age and count and folds a run of identical refusals into one
 * counted entry. When the lcFrames category has debug enabled, TraceFrame also logs the frame.
 * Both forms show control characters as <hh>. RecentFramesText renders the store with full dates,
 * and SaveRecentFrames writes that text through QSaveFile. SetFrameClock replaces the clock used
 * for stored timestamps.
 */
#include "FrameTrace.h"

#include <QDateTime>
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>

// The default level QtInfoMsg keeps debug output off until EnableFrameTrace or the logging rules
// turn it on.
Q_LOGGING_CATEGORY(lcFrames, "mvat.link.frames", QtInfoMsg)

void EnableFrameTrace(bool On)
{
    // lcFrames() returns a const reference, hence the cast to switch the debug level at run time.
    const_cast<QLoggingCategory &>(lcFrames()).setEnabled(QtDebugMsg, On);
}

bool FrameTraceOn()
{
    return lcFrames().isDebugEnabled();
}

void ApplyFrameTraceEnvironment()
{
    // Any non-empty value other than "0" enables tracing; this never disables it.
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
        // For example, CR (13) becomes "<0D>". Bytes above 127 pass through as Latin-1 characters.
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
    size_t Count = 1; // refusals folded into this entry
    qint64 LastMs = 0;
};

qint64 (*g_clock)() = nullptr;

qint64 Now()
{
    return g_clock ? g_clock() : QDateTime::currentMSecsSinceEpoch();
}

struct RecentFrames {
    std::deque<KeptFrame> Frames;
    // Sequence numbers keep rising as frames are popped, so the positions stored in Refusals stay
    // valid; a deque index is the sequence number minus FirstSeq.
    size_t FirstSeq = 0; // sequence number of Frames.front()
    // Refusals of the current row of refusals, by frame and note: their entry's sequence number.
    std::unordered_map<std::string, size_t> Refusals;

    void Add(KeptFrame Frame)
    {
        // Any other frame ends the run of refusals, so a later identical refusal starts a new
        // entry.
        const bool refusal = std::strcmp(Frame.What, "REFUSED") == 0;
        if (!refusal) {
            Refusals.clear();
        } else {
            const std::string key = std::to_string(Frame.IDnum) + '\n' + Frame.Frame + '\n' + Frame.Note;
            const auto it = Refusals.find(key);
            // it->second >= FirstSeq checks that the folded entry is still in the deque; if it was
            // pruned, the refusal gets a new entry.
            if (it != Refusals.end() && it->second >= FirstSeq) {
                KeptFrame &kept = Frames[it->second - FirstSeq];
                ++kept.Count;
                kept.LastMs = Frame.Ms;
                return;
            }
            Refusals[key] = FirstSeq + Frames.size();
        }
        Frames.push_back(std::move(Frame));
        // Age is measured from the newest frame's time. For example, with 12000 frames of which
        // the oldest 3000 are more than 10 minutes old, 2000 are popped, which leaves 10000.
        const qint64 keepFrom = Frames.back().Ms - qint64(RecentFrameMinutes) * 60 * 1000;
        while (Frames.size() > RecentFrameCap ||
               (Frames.size() > RecentFrameLimit && Frames.front().Ms < keepFrom)) {
            Frames.pop_front();
            ++FirstSeq;
        }
    }
};

RecentFrames &Recent()
{
    static RecentFrames frames;
    return frames;
}

QString TimeText(qint64 Ms, const QString &Format)
{
    return QDateTime::fromMSecsSinceEpoch(Ms).toString(Format);
}

} // namespace

void SetFrameClock(qint64 (*Clock)()) { g_clock = Clock; }

std::string RecentFramesText()
{
    const RecentFrames &r = Recent();
    std::string out;
    for (const KeptFrame &f : r.Frames) {
        QString line = TimeText(f.Ms, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        line += QLatin1Char(' ') + QLatin1String(f.What) + QStringLiteral(" id=") + QString::number(f.IDnum) +
                QStringLiteral(" \"") + Printable(f.Frame) + QLatin1Char('"');
        if (!f.Note.empty())
            line += QLatin1Char(' ') + QString::fromLatin1(f.Note);
        if (f.Count > 1)
            line += QStringLiteral(" (%1 times until %2)")
                        .arg(f.Count)
                        .arg(TimeText(f.LastMs, QStringLiteral("hh:mm:ss.zzz")));
        out += line.toLatin1().toStdString() + "\r\n";
    }
    return out;
}

size_t RecentFrameCount() { return Recent().Frames.size(); }

// Replacing the whole store also resets FirstSeq and the refusal map.
void ClearRecentFrames() { Recent() = RecentFrames{}; }

std::string SaveRecentFrames(const std::string &Path)
{
    QSaveFile file(QString::fromLatin1(Path));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toLatin1().toStdString();
    const std::string text = RecentFramesText();
    file.write(text.data(), static_cast<qint64>(text.size()));
    // If commit fails, the file at Path is left as it was before the save.
    if (!file.commit())
        return file.errorString().toLatin1().toStdString();
    return {};
}

void TraceFrame(const char *What, std::string_view Frame, int32_t IDnum, const char *Note)
{
    const qint64 ms = Now();
    // Stored before the debug check, so frames are kept whatever the trace setting. A null Note is
    // stored as "".
    Recent().Add({ms, What, std::string(Frame), IDnum, Note ? Note : "", 1, ms});
    if (!lcFrames().isDebugEnabled())
        return;
    qCDebug(lcFrames).noquote() << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                                << What << "id=" + QString::number(IDnum) << '"' + Printable(Frame) + '"'
                                << Note;
}
