/*
 * Gives the link tests one shared Qt application and a shared capture of the frame trace. FrameLog
 * objects are counted in g_logs. The first one empties the record and installs Capture as the Qt
 * message handler. The last one restores the earlier handler and turns tracing off. Capture keeps
 * debug messages of the frame category as (what, frame) pairs and passes every other message on.
 */
#include "LinkTestSupport.h"

#include "FrameTrace.h"

void EnsureApp()
{
    // These are static because QCoreApplication keeps using argc and argv after construction, so
    // they must outlive it.
    static int argc = 1;
    static char name[] = "link_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

namespace
{
std::vector<std::pair<std::string, std::string>> g_frames; // (what, frame)
QtMessageHandler g_previous = nullptr;
int g_logs = 0;

void Capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "mvat.link.frames" && type == QtDebugMsg) {
        // "hh:mm:ss.zzz WHAT id=N "frame" note"
        const QStringList parts = message.split(QLatin1Char(' '));
        const int open = message.indexOf(QLatin1Char('"'));
        const int close = message.lastIndexOf(QLatin1Char('"'));
        // For a message of the form hh:mm:ss.zzz TX id=3 "PS1M" note, parts[1] is TX and the frame
        // is everything between the first and last quote, so quotes inside a frame stay intact.
        if (parts.size() > 2 && open >= 0 && close > open)
            g_frames.emplace_back(parts[1].toStdString(),
                                  message.mid(open + 1, close - open - 1).toLatin1().toStdString());
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

FrameLog::FrameLog()
{
    if (g_logs++ == 0) {
        g_frames.clear();
        g_previous = qInstallMessageHandler(Capture);
    }
    // Tracing is switched on by every construction but switched off only when the last log is
    // destroyed.
    EnableFrameTrace(true);
}

FrameLog::~FrameLog()
{
    if (--g_logs == 0) {
        qInstallMessageHandler(g_previous);
        EnableFrameTrace(false);
    }
}

std::vector<std::string> FrameLog::Of(const char *What) const
{
    std::vector<std::string> out;
    for (const auto &[what, frame] : g_frames)
        if (what == What)
            out.push_back(frame);
    return out;
}

void FrameLog::Clear()
{
    g_frames.clear();
}

std::string TestDataPath(const char *Name)
{
    return std::string(MV_TEST_DATA_DIR) + "/" + Name;
}
