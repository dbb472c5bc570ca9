// mvat_ports_bench [RUNS]: one mvat command on four simulated MV-31s at once
// ("--port a,b,c,d") against the same command on one of them, with the
// simulators kept on between commands (started before the timing). Reports
// the wall time of each and their ratio, for "load counter.prj --run" (the
// program compiled beforehand) and "query ?HS1".
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double RunMvat(const QStringList &Args, bool &Ok)
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.start(QDir(MV_BIN_DIR).filePath("mvat"), Args);
    p.waitForFinished(600000);
    Ok = Ok && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir work;
    QDir().mkpath(work.filePath("counter"));
    for (const char *name : {"counter.prj", "main.src", "tick.src"})
        QFile::copy(QString(MV_BIN_DIR) + "/projects/standard/counter/" + name, work.filePath("counter/") + name);
    const QString project = work.filePath("counter/counter.prj");
    QStringList ports;
    for (const char *name : {"a", "b", "c", "d"})
        ports << "sim:1:" + work.filePath(name);
    bool ok = true;
    RunMvat({"compile", project}, ok);
    RunMvat({"--port", ports.join(','), "query", "?T"}, ok); // the simulators start
    if (!ok) {
        std::fprintf(stderr, "the simulators did not start\n");
        return 1;
    }
    const QStringList commands[] = {{"load", project, "--run"}, {"query", "?HS1"}};
    for (const QStringList &command : commands) {
        std::vector<double> one, four;
        for (int i = 0; i < runs; ++i) {
            one.push_back(RunMvat(QStringList{"--port", ports[0]} + command, ok));
            four.push_back(RunMvat(QStringList{"--port", ports.join(',')} + command, ok));
        }
        const double m1 = Median(one), m4 = Median(four);
        std::printf("%-22s one port %7.1f ms   four ports %7.1f ms   ratio %.2f (median of %d)\n",
                    command.join(' ').replace(project, "counter.prj").toLocal8Bit().constData(), m1, m4,
                    m1 > 0 ? m4 / m1 : 0, runs);
    }
    for (const QString &port : ports)
        RunMvat({"sim", "stop", port.mid(6)}, ok);
    if (!ok)
        std::fprintf(stderr, "some command failed\n");
    return ok ? 0 : 1;
}
