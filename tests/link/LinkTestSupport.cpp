#include "LinkTestSupport.h"

#include "FrameTrace.h"
#include "INIdata.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <array>

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "link_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

bool WaitUntil(const std::function<bool()> &Done, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

SimFolder::SimFolder(const QStringList &Ports)
{
    EnsureApp();
    QDir bin(QStringLiteral(MV_BIN_DIR));
    QDir().mkpath(dir_.filePath(QStringLiteral("targets")));
    for (const QString &f : QDir(bin.filePath(QStringLiteral("targets"))).entryList(QDir::Files))
        QFile::copy(bin.filePath(QStringLiteral("targets/") + f),
                    dir_.filePath(QStringLiteral("targets/") + f));
    QFile::link(bin.filePath(QStringLiteral("mvsim")), dir_.filePath(QStringLiteral("mvsim")));
    QString ini = QStringLiteral("[PORTS]\r\n");
    for (int i = 0; i < 4; ++i) {
        QString device = i < Ports.size() ? Ports[i] : QStringLiteral("/dev/mvat-no-such-port%1").arg(i + 1);
        device.replace(QStringLiteral("$STATE"), StateDir());
        ini += QStringLiteral("Port%1=%2\r\n").arg(i + 1).arg(device);
    }
    QFile file(dir_.filePath(QStringLiteral("MvAt.ini")));
    file.open(QIODevice::WriteOnly);
    file.write(ini.toLatin1());
}

std::string SimFolder::Targets() const
{
    return (dir_.path() + QStringLiteral("/targets/")).toStdString();
}

std::string SimFolder::EditedCopy(const char *Name, const std::vector<std::array<std::string, 3>> &Keys) const
{
    // Edited as text: data files with records are no settings files the writer accepts.
    static int serial = 0;
    const std::string copy = Targets() + "edited" + std::to_string(++serial) + "_" + Name;
    std::string text;
    ReadWholeFile(Targets() + Name, text);
    for (const auto &k : Keys) {
        const std::string key = "\n" + k[1] + "=";
        const size_t at = text.find(key);
        if (at == std::string::npos) {
            text += "\r\n[" + k[0] + "]\r\n" + k[1] + "=" + k[2] + "\r\n";
            continue;
        }
        const size_t end = text.find_first_of("\r\n", at + 1);
        text.replace(at + key.size(), end - at - key.size(), k[2]);
    }
    WriteFileReplacing(copy, text);
    return copy;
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
