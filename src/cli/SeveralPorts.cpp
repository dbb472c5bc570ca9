// --port P1,P2,...: the command on several instruments at once, one mvat per
// port (each with its own link, event loop and simulator), output per port.
#include "CliCommands.h"
#include "CliJson.h"
#include "CliStatus.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>

namespace
{

// One child mvat per port. Status starts at CliStatus::Usage, so a child that never starts keeps
// that status.
struct PortRun {
    std::string Port;
    QProcess Process;
    QByteArray Out, Err; // not yet printed: the start of a line, or everything for JSON
    int Status = CliStatus::Usage;
    bool Done = false;
};

// The arguments with --port and its value left out (and --json when the
// command prints no JSON of its own: the runner wraps its text).
std::vector<std::string> ChildArguments(const std::vector<std::string> &Arguments, bool DropJson)
{
    std::vector<std::string> args;
    bool ended = false;
    for (size_t i = 0; i < Arguments.size(); ++i) {
        const std::string &a = Arguments[i];
        // After "--" every argument passes unchanged, including a later --port, and "--" itself is
        // kept; {"--port","1,2","read","--","--port"} gives {"read","--","--port"}.
        if (!ended && a == "--")
            ended = true;
        else if (!ended && a == "--port") {
            // Skips the value that follows a separate --port.
            ++i;
            continue;
        } else if (!ended && (a.rfind("--port=", 0) == 0 || (DropJson && a == "--json")))
            continue;
        args.push_back(a);
    }
    return args;
}

// Prints the whole lines of Pending (all of it when Final), each after "PORT: ".
void PrintLines(QByteArray &Pending, const std::string &Port, std::ostream &Out, bool Final)
{
    // With Pending "a\nb", the loop prints "P: a" and leaves "b" for the next read; a final call
    // then prints "P: b" and empties Pending.
    qsizetype from = 0;
    for (qsizetype nl; (nl = Pending.indexOf('\n', from)) >= 0; from = nl + 1)
        Out << Port << ": " << Pending.mid(from, nl - from).toStdString() << '\n';
    // Removes only the whole lines, keeping a partial line until more output or the final call
    // completes it.
    Pending.remove(0, from);
    if (Final && !Pending.isEmpty()) {
        Out << Port << ": " << Pending.toStdString() << '\n';
        Pending.clear();
    }
    Out.flush();
}

QJsonArray LineArray(const QByteArray &Text)
{
    QJsonArray lines;
    QList<QByteArray> all = Text.split('\n');
    // Output that ends in a newline gives a last empty piece, which is dropped: "x\ny\n" becomes
    // ["x","y"], and empty text becomes [].
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    for (const QByteArray &line : all)
        lines.append(QString::fromLocal8Bit(line));
    return lines;
}

QJsonObject JsonOf(const PortRun &Run, bool ChildJson)
{
    QJsonObject o{{"port", JsonText(Run.Port)}, {"status", Run.Status}};
    if (ChildJson) {
        // When the child's output is neither a JSON object nor a JSON array, "result" is null.
        const QJsonDocument doc = QJsonDocument::fromJson(Run.Out);
        o["result"] = doc.isObject()  ? QJsonValue(doc.object())
                      : doc.isArray() ? QJsonValue(doc.array())
                                      : QJsonValue();
    } else {
        o["output"] = LineArray(Run.Out);
    }
    o["errors"] = LineArray(Run.Err);
    return o;
}

} // namespace

int RunOnSeveralPorts(const CliContext &Context, const std::vector<std::string> &Arguments,
                      const std::vector<std::string> &Ports)
{
    const std::string &name = Context.Options.Command;
    // Ports are checked before any child starts; --port 1,2,1 stops at the second "1".
    std::set<std::string> seen;
    for (const std::string &port : Ports) {
        if (port.empty())
            return CommandUsage(Context, "--port " + Context.Options.Port + " names an empty port");
        if (!seen.insert(port).second)
            return CommandUsage(Context, "--port " + Context.Options.Port + " names " + port + " twice");
    }
    // These commands use no instrument, and "flash get" writes one file, so running them once per
    // port is refused.
    if (name == "compile" || name == "ports" || name.rfind("sim ", 0) == 0)
        return CommandUsage(Context, "uses no instrument; give it one --port at most");
    if (name == "flash get")
        return CommandUsage(Context, "writes one file: run it once per port");
    // The children find the program compiled, so none of them writes the project's files.
    if (name == "load")
        if (const int status = CompileBeforeLoads(Context))
            return status;

    const bool json = Context.Options.Json;
    // Children get --json only when the command prints JSON of its own. Otherwise --json is
    // dropped, and their text is wrapped here as "output" lines.
    const bool childJson = json && JsonOutput(name);
    const std::vector<std::string> common = ChildArguments(Arguments, json && !childJson);
    // Each PortRun lives behind a unique_ptr, so its address stays fixed while the vector grows;
    // the signal handlers keep the raw pointer r, and the QProcess inside cannot be moved.
    std::vector<std::unique_ptr<PortRun>> runs;
    QEventLoop loop;
    int running = 0;
    for (const std::string &port : Ports) {
        auto run = std::make_unique<PortRun>();
        PortRun *r = run.get();
        r->Port = port;
        // Each child gets one port in its own --port, followed by the shared arguments.
        QStringList args{QStringLiteral("--port"), QString::fromLocal8Bit(port.c_str())};
        for (const std::string &a : common)
            args << QString::fromLocal8Bit(a.c_str());
        QObject::connect(&r->Process, &QProcess::readyReadStandardOutput, [r, json] {
            // In text mode whole lines are printed as they arrive, each after its port. In JSON
            // mode everything is kept for the object printed at the end.
            r->Out += r->Process.readAllStandardOutput();
            if (!json)
                PrintLines(r->Out, r->Port, std::cout, false);
        });
        QObject::connect(&r->Process, &QProcess::readyReadStandardError, [r, json] {
            r->Err += r->Process.readAllStandardError();
            if (!json)
                PrintLines(r->Err, r->Port, std::cerr, false);
        });
        QObject::connect(&r->Process, &QProcess::finished,
                         [r, &running, &loop](int Code, QProcess::ExitStatus How) {
                             // Reads what is still in the channels before the run is marked done,
                             // so none of the last output is lost.
                             r->Out += r->Process.readAllStandardOutput();
                             r->Err += r->Process.readAllStandardError();
                             // A crashed child gets CliStatus::Usage instead of its exit code.
                             r->Status = How == QProcess::NormalExit ? Code : CliStatus::Usage;
                             r->Done = true;
                             if (--running == 0)
                                 loop.quit();
                         });
        QObject::connect(&r->Process, &QProcess::errorOccurred,
                         [r, &running, &loop](QProcess::ProcessError Error) {
                             // Only FailedToStart ends a run here; after a crash, Qt also emits
                             // finished, which does the counting.
                             if (Error != QProcess::FailedToStart)
                                 return;
                             r->Err += "mvat: unable to start " + r->Process.program().toLocal8Bit() + "\n";
                             r->Done = true;
                             if (--running == 0)
                                 loop.quit();
                         });
        r->Process.setProcessChannelMode(QProcess::SeparateChannels);
        // The children read this process's standard input.
        r->Process.setInputChannelMode(QProcess::ForwardedInputChannel);
        // The run is counted before start, so the counter includes it whenever its finished or
        // errorOccurred handler decrements it.
        ++running;
        r->Process.start(QCoreApplication::applicationFilePath(), args);
        runs.push_back(std::move(run));
    }
    if (running > 0)
        loop.exec();

    int worst = CliStatus::Ok;
    for (const auto &r : runs) {
        // The returned status is the largest exit status of all children.
        worst = std::max(worst, r->Status);
        if (json) {
            std::cout << QJsonDocument(JsonOf(*r, childJson)).toJson(QJsonDocument::Compact).toStdString()
                      << '\n';
            continue;
        }
        // Prints the partial lines that were still held back, after the child has ended.
        PrintLines(r->Out, r->Port, std::cout, true);
        PrintLines(r->Err, r->Port, std::cerr, true);
    }
    // The summary follows all output, one line per port in the order given, such as "2: FAILED
    // (exit status 3)".
    if (!json)
        for (const auto &r : runs)
            std::cout << r->Port << ": "
                      << (r->Status == CliStatus::Ok
                              ? std::string("OK")
                              : "FAILED (exit status " + std::to_string(r->Status) + ")")
                      << '\n';
    return worst;
}
