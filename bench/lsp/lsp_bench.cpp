// lsp_bench [ROUNDS]: build/bin/mvatls as an editor sees it, on a copy of the counter
// sample and on a generated project of 10 000 lines (one file; no instrument holds so
// large a program, so it runs from a copy of the program folder whose MV-31 4.00
// target has limits raised):
//   - didChange (a line broken, then mended) to its publishDiagnostics, with the
//     check delay set to 0 (the server's own time; editors add the 200 ms delay);
//   - a completion request after "MEASURE." to its answer;
//   - the server's memory afterwards (resident now and at its peak, from /proc).
// Prints the median, the 95th percentile and the worst of each, in ms.

#include "LspFraming.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// Runs mvatls as a child process and talks JSON-RPC to it through LspFrame on its standard input
// and LspFrameReader on its standard output. Everything is blocking: a request returns only once
// its answer is in, and each message waited for is found by reading frames in order.
class Server
{
  public:
    // initialize is a request, so the constructor waits for its answer before it sends
    // initialized. checkDelay 0 makes the server check at once, so the bench times the server's
    // own work.
    Server(const QString &program, const QString &root)
    {
        process_.start(program, {});
        process_.waitForStarted();
        Request("initialize", QJsonObject{{"rootUri", QUrl::fromLocalFile(root).toString()},
                                          {"capabilities", QJsonObject{}},
                                          {"initializationOptions", QJsonObject{{"checkDelay", 0}}}});
        Notify("initialized", QJsonObject{});
    }
    // Waits for the answer to shutdown before sending exit, then gives the process the default
    // QProcess wait to end.
    ~Server()
    {
        Request("shutdown", QJsonValue::Null);
        Notify("exit", QJsonValue::Null);
        process_.waitForFinished();
    }

    void Notify(const QString &method, const QJsonValue &params)
    {
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // Ids count up from 1 for each Server. A match must have no "method" key, so a request from
    // the server that carries the same id is not taken for the answer.
    QJsonObject Request(const QString &method, const QJsonValue &params)
    {
        const int id = ++lastId_;
        Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        return WaitFor(
            [id](const QJsonObject &m) { return !m.contains("method") && m.value("id").toInt() == id; });
    }
    // Reads frames already buffered, then waits up to 1 s for more output, until 60 s have passed.
    // A frame that does not match is dropped, so a notification that comes while something else is
    // awaited is lost. On timeout the whole bench exits with status 1.
    QJsonObject WaitFor(const std::function<bool(const QJsonObject &)> &match)
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            while (std::optional<LspFrameReader::Frame> frame = reader_.Next()) {
                const QJsonObject m = QJsonDocument::fromJson(frame->Body).object();
                if (match(m))
                    return m;
            }
            process_.waitForReadyRead(1000);
            reader_.Feed(process_.readAllStandardOutput());
        }
        std::fprintf(stderr, "lsp_bench: no answer from mvatls\n");
        std::exit(1);
    }
    // Reads VmRSS and VmHWM from the /proc status file, so this works only on Linux. mid(6) skips
    // the six-character label and keeps the value with its unit as written.
    QString Memory() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return "(memory not readable)";
        QString rss, peak;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = QString::fromLatin1(line.mid(6).trimmed());
            if (line.startsWith("VmHWM:"))
                peak = QString::fromLatin1(line.mid(6).trimmed());
        }
        return "resident " + rss + ", peak " + peak;
    }

  private:
    // waitForBytesWritten blocks, so each timing includes handing the message to the process.
    void Send(const QJsonObject &message)
    {
        process_.write(LspFrame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        process_.waitForBytesWritten();
    }

    QProcess process_;
    LspFrameReader reader_;
    int lastId_ = 0;
};

// Sorts its own copy. The median is element size/2, and the 95th percentile is element
// size*95/100, capped at the last element. For 40 rounds these are elements 20 and 38; for 2
// rounds both are element 1. An empty vector is not allowed, and main's minimum of 2 rounds keeps
// it from being empty.
void Report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("  %-44s median %7.2f  p95 %7.2f  worst %7.2f ms\n", what, ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back());
}

// An LSP range on one line, from character From to character To, counted from 0.
QJsonObject Range(int line, int from, int to)
{
    return {{"start", QJsonObject{{"line", line}, {"character", from}}},
            {"end", QJsonObject{{"line", line}, {"character", to}}}};
}

// Times the edits and completions on the open file Uri: Line is a statement "    LAPS = 0".
void Measure(const char *name, const QString &program, const QString &root, const QString &uri,
             const QString &text, int line, int rounds)
{
    // Each Measure starts a new server, so the memory it reports belongs to this file's session
    // alone.
    Server server(program, root);
    // Only diagnostics for this file's uri end a wait.
    const auto diagnosticsOf = [&uri](const QJsonObject &m) {
        return m.value("method").toString() == "textDocument/publishDiagnostics" &&
               m.value("params").toObject().value("uri").toString() == uri;
    };
    QElapsedTimer clock;
    clock.start();
    server.Notify(
        "textDocument/didOpen",
        QJsonObject{{"textDocument",
                     QJsonObject{{"uri", uri}, {"languageId", "mvat"}, {"version", 1}, {"text", text}}}});
    // The first time includes opening the file and its first full check.
    server.WaitFor(diagnosticsOf);
    std::printf("%s: first check after didOpen %.1f ms\n", name, clock.nsecsElapsed() / 1e6);
    std::vector<double> change, completion;
    for (int i = 0; i < rounds; ++i) {
        // All three replacement texts are 12 characters long, so the range 0 to 12 always covers
        // exactly the statement. Even rounds break it with an open parenthesis; odd rounds mend
        // it.
        const QString newText = i % 2 == 0 ? "    LAPS = (" : "    LAPS = 0";
        clock.restart();
        // didOpen used version 1, so round i sends version i + 2.
        server.Notify("textDocument/didChange",
                      QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"version", i + 2}}},
                                  {"contentChanges", QJsonArray{QJsonObject{{"range", Range(line, 0, 12)},
                                                                            {"text", newText}}}}});
        const QJsonObject published = server.WaitFor(diagnosticsOf);
        change.push_back(clock.nsecsElapsed() / 1e6);
        const int errors = published.value("params").toObject().value("diagnostics").toArray().size();
        // Even rounds should publish at least one diagnostic and odd rounds none. A mismatch is
        // printed, but its time is still counted.
        if ((i % 2 == 0) != (errors > 0))
            std::fprintf(stderr, "lsp_bench: round %d published %d diagnostics: %s\n", i, errors,
                         QJsonDocument(published).toJson(QJsonDocument::Compact).constData());
    }
    // Continues the version sequence and puts "    MEASURE." on the line, so character 12 comes
    // right after the dot.
    server.Notify("textDocument/didChange",
                  QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"version", rounds + 2}}},
                              {"contentChanges", QJsonArray{QJsonObject{{"range", Range(line, 0, 12)},
                                                                        {"text", "    MEASURE."}}}}});
    // Waits for this change's diagnostics so that the completions below are not timed while a
    // check is still running.
    server.WaitFor(diagnosticsOf);
    for (int i = 0; i < rounds; ++i) {
        clock.restart();
        // Only the time to the answer is recorded; the list of items is not read.
        server.Request("textDocument/completion",
                       QJsonObject{{"textDocument", QJsonObject{{"uri", uri}}},
                                   {"position", QJsonObject{{"line", line}, {"character", 12}}}});
        completion.push_back(clock.nsecsElapsed() / 1e6);
    }
    Report("didChange to publishDiagnostics", change);
    Report("completion after \"MEASURE.\"", completion);
    std::printf("  memory of mvatls: %s\n", qPrintable(server.Memory()));
}

// Latin-1 maps each byte to one character, so the file's bytes come back unchanged when written
// with toLatin1.
QString ReadLatin1(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

// Truncate replaces any earlier content completely.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// A copy of mvatls with the language files and the targets, the MV-31 4.00 without limits.
QString LargeProgramFolder(const QString &folder)
{
    // Copies the server, its MVAT*.dat files and the targets folder into Folder, keeping the same
    // layout as MV_BIN_DIR.
    const QDir bin(MV_BIN_DIR);
    QDir().mkpath(folder + "/targets");
    QFile::copy(bin.filePath("mvatls"), folder + "/mvatls");
    for (const QString &name : bin.entryList({"MVAT*.dat"}, QDir::Files))
        QFile::copy(bin.filePath(name), folder + "/" + name);
    const QDir targets(bin.filePath("targets"));
    for (const QString &name : targets.entryList(QDir::Files))
        QFile::copy(targets.filePath(name), folder + "/targets/" + name);
    // Each replace changes only the exact text given. If a key has a different value in the file,
    // that limit stays as it is, and nothing reports it.
    QString vtp = ReadLatin1(folder + "/targets/mv31v4_vtp.dat");
    vtp.replace("Labels=64", "Labels=100000000")
        .replace("Size=32000", "Size=2000000000")
        .replace("LocalVar=400", "LocalVar=100000000")
        .replace("GlobalVar=200", "GlobalVar=10000000")
        .replace("GlobalVarOffset=10000", "GlobalVarOffset=10000000");
    QFile::remove(folder + "/targets/mv31v4_vtp.dat");
    Write(folder + "/targets/mv31v4_vtp.dat", vtp.toLatin1());
    // The server is started from the copy, so it reads the raised limits.
    return folder + "/mvatls";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A given count is raised to at least 2, so both a broken and a mended round happen and Report
    // never gets an empty vector.
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 40;
    QTemporaryDir dir;
    const QDir sample(QDir(MV_BIN_DIR).filePath("projects/standard/counter"));
    for (const QString &name : sample.entryList(QDir::Files))
        QFile::copy(sample.filePath(name), dir.filePath(name));
    const QString main = dir.filePath("main.src");
    const QString program = QDir(MV_BIN_DIR).filePath("mvatls");
    Measure("counter sample", program, dir.path(), QUrl::fromLocalFile(main).toString(), ReadLatin1(main), 5,
            rounds);

    // 10 000 lines: the counter's process, then SUBs of ten lines each.
    QString big = ReadLatin1(main);
    // Adds ten-line SUBs, numbered so their names stay distinct, until the text has at least 10
    // 000 newlines. Because the counter's own lines come first, the total can go a little past 10
    // 000.
    for (int n = 0; big.count('\n') < 10000; ++n)
        big += QStringLiteral("SUB S%1(NUMERIC A)\r\n    LOCAL NUMERIC B\r\n    B = A * 2\r\n"
                              "    IF B > 10 THEN\r\n        B = B - 1\r\n    ELSE\r\n        B = B + 1\r\n"
                              "    END IF\r\n    CALL WAIT(B)\r\nEND SUB\r\n")
                   .arg(n);
    // Writes the large text over main.src on disk, so the file the server finds in the project
    // matches the text sent with didOpen.
    QFile out(main);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(big.toLatin1());
    out.close();
    // The project's version becomes 4.00 so that it uses the MV-31 4.00 target whose limits were
    // raised.
    Write(dir.filePath("counter.prj"),
          ReadLatin1(dir.filePath("counter.prj")).replace("Version=3.20", "Version=4.00").toLatin1());
    std::printf("\n");
    Measure("10 000-line project", LargeProgramFolder(dir.filePath("program")), dir.path(),
            QUrl::fromLocalFile(main).toString(), big, 5, rounds);
    return 0;
}
