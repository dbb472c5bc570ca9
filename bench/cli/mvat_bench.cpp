// mvat_bench [RUNS]: runs build/bin/mvat against a simulated MV-31 that keeps
// real line time (--throttle) and reports
//  - for "info" and "query ?HS1": the connection time and the whole run, so
//    the time the command itself adds after connecting shows;
//  - for "watch" of 20 queries every 100 ms at 115200 baud: the spacing of the
//    rounds and the time each round takes (a round starts only when the last
//    one is answered, so a growing queue would show as a growing spacing).
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Timed {
    double connected = -1, done = -1;
    QString out;
};

Timed RunMvat(const QString &Port, const QStringList &Args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MVAT_TIMING", "1");
    p.setProcessEnvironment(env);
    p.start(QDir(MV_BIN_DIR).filePath("mvat"), QStringList{"--port", Port} + Args);
    p.waitForFinished(600000);
    Timed t;
    t.out = QString::fromLatin1(p.readAllStandardOutput());
    for (const QString &line : QString::fromLatin1(p.readAllStandardError()).split('\n')) {
        if (line.startsWith("Connected after "))
            t.connected = line.section(' ', 2, 2).toDouble();
        if (line.startsWith("Done after "))
            t.done = line.section(' ', 2, 2).toDouble();
    }
    return t;
}

void Summary(const char *What, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    std::printf("%-34s n=%3zu  min %7.1f  median %7.1f  mean %7.1f  max %7.1f ms\n", What, values.size(),
                values.front(), values[values.size() / 2], sum / static_cast<double>(values.size()), values.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir dir;
    QProcess sim;
    const QString link = dir.filePath("mv31");
    sim.start(QDir(MV_BIN_DIR).filePath("mvsim"),
              {"--type", "1", "--link", link, "--state", dir.path(), "--any-baud", "--throttle"});
    bool ready = false;
    while (!ready && sim.waitForReadyRead(10000))
        ready = sim.readAll().contains("READY ");
    if (!ready) {
        std::fprintf(stderr, "mvsim did not start\n");
        return 1;
    }

    for (const QStringList &command : {QStringList{"info"}, QStringList{"query", "?HS1"}}) {
        std::vector<double> connect, after;
        for (int i = 0; i < runs; ++i) {
            const Timed t = RunMvat(link, command);
            if (t.connected >= 0 && t.done >= 0) {
                connect.push_back(t.connected);
                after.push_back(t.done - t.connected);
            }
        }
        std::printf("mvat %s\n", command.join(' ').toLatin1().constData());
        Summary("  connection (from start)", connect);
        Summary("  after the connection", after);
    }

    QStringList watch{"--speed", "115200", "watch", "--interval", "100", "--count", QString::number(runs * 10)};
    for (int i = 0; i < 20; ++i)
        watch << (i % 2 ? "?HN36" : "?GN1");
    const Timed t = RunMvat(link, watch);
    QStringList lines = t.out.split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst(); // the header
    std::vector<double> spacing;
    QDateTime previous;
    for (const QString &line : lines) {
        const QDateTime time = QDateTime::fromString(line.section(',', 0, 0), Qt::ISODateWithMs);
        if (previous.isValid() && time.isValid())
            spacing.push_back(static_cast<double>(previous.msecsTo(time)));
        previous = time;
    }
    std::printf("mvat watch, 20 queries every 100 ms at 115200 baud, %lld rounds\n", static_cast<long long>(lines.size()));
    Summary("  spacing of the rounds", spacing);
    if (t.done >= 0 && t.connected >= 0)
        std::printf("  %lld rounds took %.0f ms after connecting (%.0f ms asked for)\n",
                    static_cast<long long>(lines.size()), t.done - t.connected, (lines.size() - 1) * 100.0);

    sim.closeWriteChannel();
    sim.waitForFinished(5000);
    return 0;
}
