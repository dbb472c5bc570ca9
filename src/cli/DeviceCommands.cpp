// info, query, get, set, watch, run-flash and stop.
#include "CliCommands.h"
#include "CliDevice.h"
#include "CliJson.h"
#include "CliStatus.h"
#include "LeadingNumber.h"
#include "LinkConstants.h"
#include "MiscStuff.h"
#include "PacketText.h"
#include "ProgramActions.h"
#include "ProgramSteps.h"
#include "ProjectRecord.h"
#include "RequestBatch.h"
#include "WaitMsEvents.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// The identity texts: the key of the text form, the key of the JSON form.
struct IdentityField {
    // Key printed before ": " in the text form of info.
    const char *Text;
    // Key of the same value in the JSON object of info.
    const char *Json;
    // Pointer to the DeviceConnection text that Info reads with r.*f.Member, so both output forms
    // walk one table.
    std::string DeviceConnection::*Member;
};

// The order of this table is the order of the text lines and of the JSON keys, and an entry added
// here shows in both forms.
const IdentityField IdentityFields[] = {
    {"Name", "name", &DeviceConnection::Name},
    {"Serial number", "serialNumber", &DeviceConnection::SerialNumber},
    {"Version information", "versionInfo", &DeviceConnection::VersionInfo},
    {"Software version", "softwareVersion", &DeviceConnection::SoftwareVersion},
    {"HAL version", "halVersion", &DeviceConnection::HalVersion},
    {"File system version", "ffsVersion", &DeviceConnection::FfsVersion},
    {"VTP version", "vtpVersion", &DeviceConnection::VtpVersion},
    {"Calibration date", "calibrationDate", &DeviceConnection::CalDate},
    {"Unit ID", "unitId", &DeviceConnection::UnitId},
};

// The status after a command: failed when a request failed or the device layer
// reported an error.
int Outcome(const CliDevice &Device, bool AllOk)
{
    // Ok only when every request answered without error and the device layer raised no failure;
    // for example, all answers empty of errors but Failed() true still gives Failed.
    return AllOk && !Device.Failed() ? CliStatus::Ok : CliStatus::Failed;
}

// Prints whatever identity was read even when connecting failed, then reports Failed; only a
// failure before any identity was asked returns Connect's status directly.
int Info(CliContext &Context)
{
    if (!Context.Options.Args.empty())
        return CommandUsage(Context, "takes no arguments");
    CliDevice device(Context.ProgramFolder);
    // Despite its name this holds Connect's status: zero when the connection came up, non-zero
    // otherwise.
    const int connected = device.Connect(Context.Options);
    // A reference into the device, so it stays valid only while device lives in this function.
    const DeviceConnection &r = device.Record;
    // An instrument that failed while telling its identity: what it told, the
    // rest marked "(timeout)" or "(not read: ...)", and a failed status.
    if (connected && !r.IdentityAsked())
        return connected;
    // Empty unless TargetIndex points inside Targets; otherwise the matched target's name and
    // version joined by one space.
    const std::string target = r.TargetIndex >= 0 && r.TargetIndex < static_cast<int>(device.Targets.size())
                                   ? device.Targets[r.TargetIndex].Name + " " + device.Targets[r.TargetIndex].Version
                                   : std::string();
    if (Context.Options.Json) {
        QJsonObject o;
        for (const IdentityField &f : IdentityFields)
            o[f.Json] = JsonText(r.*f.Member);
        o["target"] = JsonText(target);
        o["port"] = r.Port;
        // The error key appears only after a failed connection, with Link::MsgNotConnected
        // standing in when no error text was recorded.
        if (connected)
            o["error"] = JsonText(r.ErrorText.empty() ? std::string(Link::MsgNotConnected) : r.ErrorText);
        PrintJson(QJsonDocument(o));
    } else {
        for (const IdentityField &f : IdentityFields)
            std::cout << f.Text << ": " << OutputText(r.*f.Member) << '\n';
        std::cout << "Target: " << OutputText(target) << '\n';
    }
    // A failed connection still prints the partial identity above but ends with the failed status.
    return connected ? CliStatus::Failed : CliStatus::Ok;
}

// A query that would split its packet: a usage error.
int CheckQueries(const CliContext &Context, const std::vector<std::string> &Queries)
{
    // The first faulty query ends the check, and the command then never connects.
    for (const std::string &q : Queries) {
        // An empty text is refused here.
        if (q.empty())
            return CommandUsage(Context, "an empty query");
        // Any non-empty fault from DelimiterFault is reported with the fixed carriage-return
        // message.
        if (const std::string fault = PacketText::DelimiterFault(q); !fault.empty())
            return CommandUsage(Context, "a query holds a carriage return, which ends a packet on the link");
    }
    return CliStatus::Ok;
}

// Sends each query text; one line per query in order, the error text for a
// refused one.
int Query(CliContext &Context)
{
    const std::vector<std::string> &queries = Context.Options.Args;
    if (queries.empty())
        return CommandUsage(Context, "no query given");
    // Checked before Connect, so a bad argument costs no connection attempt.
    if (const int status = CheckQueries(Context, queries))
        return status;
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    RequestBatch batch;
    // Reset sizes Answers to the query count; each packet carries its index i, so answer i belongs
    // to query i whatever order replies arrive in.
    batch.Reset(queries.size());
    // The queue generation is read before any packet goes out and handed to Wait together with the
    // link.
    const uint32_t generation = device.Comm.QueueGeneration();
    for (size_t i = 0; i < queries.size(); ++i)
        device.Comm.SendPacket(queries[i], true, &batch, static_cast<int32_t>(i));
    batch.Wait(device.Comm, generation);

    bool allOk = true;
    QJsonArray array;
    for (size_t i = 0; i < queries.size(); ++i) {
        const RequestBatch::Answer &a = batch.Answers[i];
        // Once any answer carries an error allOk stays false, but every remaining answer is still
        // printed.
        allOk = allOk && a.Error.empty();
        if (!a.Error.empty())
            std::cerr << queries[i] << ": " << a.Error << '\n';
        if (Context.Options.Json) {
            QJsonObject o;
            o["query"] = JsonText(queries[i]);
            o["answer"] = JsonText(a.Response);
            if (!a.Error.empty())
                o["error"] = JsonText(a.Error);
            array.append(o);
        } else {
            // A refused query prints its error text in place of an answer, so the output keeps one
            // line per query: three queries give three lines.
            std::cout << OutputText(a.Error.empty() ? a.Response : a.Error) << '\n';
        }
    }
    if (Context.Options.Json)
        PrintJson(QJsonDocument(array));
    return Outcome(device, allOk);
}

// The value of a property's answer: a text property's reply unquoted.
std::string PropertyValue(const std::string &Reply, bool Text) { return Text ? UnquoteText(Reply) : Reply; }

// A property counts as text only when GetHOPinfo finds it and reports type 1; an unknown name
// counts as not text. The other outputs are discarded.
bool IsTextProperty(const clsHAL &HAL, const std::string &Name)
{
    int type = 0, access = 0;
    bool system = false;
    float lo = 0, hi = 0;
    return HAL.GetHOPinfo(Name, type, system, access, lo, hi) && type == 1;
}

int Get(CliContext &Context)
{
    const std::vector<std::string> &names = Context.Options.Args;
    if (names.empty())
        return CommandUsage(Context, "no property name given");
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    RequestBatch batch;
    batch.Reset(names.size());
    const uint32_t generation = device.Comm.QueueGeneration();
    for (size_t i = 0; i < names.size(); ++i)
        device.HAL.HOPget(names[i], &batch, static_cast<int32_t>(i));
    batch.Wait(device.Comm, generation);

    bool allOk = true;
    QJsonObject object;
    for (size_t i = 0; i < names.size(); ++i) {
        const RequestBatch::Answer &a = batch.Answers[i];
        // The type is looked up after the wait, once per name, and decides both unquoting and the
        // JSON value kind.
        const bool text = IsTextProperty(device.HAL, names[i]);
        if (!a.Error.empty()) {
            allOk = false;
            std::cerr << names[i] << ": " << a.Error << '\n';
            if (Context.Options.Json)
                object[JsonText(UpperText(names[i]))] = QJsonObject{{"error", JsonText(a.Error)}};
            continue;
        }
        const std::string value = PropertyValue(a.Response, text);
        if (Context.Options.Json)
            object[JsonText(UpperText(names[i]))] =
                text ? QJsonValue(JsonText(value)) : QJsonValue(LeadingNumber(value));
        else
            std::cout << OutputText((names.size() > 1 ? UpperText(names[i]) + "=" : std::string()) + value) << '\n';
    }
    if (Context.Options.Json)
        PrintJson(QJsonDocument(object));
    return Outcome(device, allOk);
}

// A number as the command line gives it: decimal, point as separator, all of it.
bool ParseNumber(const std::string &Text, double &Value)
{
    bool ok = false;
    Value = QByteArray::fromStdString(Text).trimmed().toDouble(&ok);
    return ok && std::isfinite(Value);
}

// A command-line text (the locale's encoding) as the instrument keeps it, Latin-1.
std::string InstrumentText(const std::string &Text) { return QString::fromLocal8Bit(Text).toLatin1().toStdString(); }

// True only when every UTF-16 unit is below 256; a character outside the Basic Multilingual Plane
// arrives as surrogates and is refused, so InstrumentText's Latin-1 conversion never meets an
// unmappable character.
bool InLatin1(const std::string &Text)
{
    const QString text = QString::fromLocal8Bit(Text);
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
}

// Every pair is checked (name, access, type, range, text characters) before
// any is written: a refused pair leaves the instrument as it was.
int Set(CliContext &Context)
{
    const std::vector<std::string> &pairs = Context.Options.Args;
    if (pairs.empty())
        return CommandUsage(Context, "no NAME=VALUE given");
    for (const std::string &p : pairs) {
        // A missing '=' or an empty name is refused: "=5" fails, while "A=" passes with an empty
        // value.
        if (p.find('=') == std::string::npos || p.front() == '=')
            return CommandUsage(Context, "\"" + p + "\" is not NAME=VALUE");
        // Everything after the first '=' is the value, so "A=b=c" sets A to "b=c".
        const std::string value = p.substr(p.find('=') + 1);
        // Every value is checked as text here, numbers included, before any connection is made.
        if (const std::string fault = PacketText::TextValueFault(value); !fault.empty())
            return CommandUsage(Context, p.substr(0, p.find('=')) + ": " + fault);
        if (!InLatin1(value))
            return CommandUsage(Context, p.substr(0, p.find('=')) + ": the instrument keeps Latin-1 texts only");
    }
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;

    // Filled in pair order, one entry per pair, so values[i] matches pairs[i] in the write loop
    // below.
    std::vector<HopValue> values;
    bool allOk = true;
    for (const std::string &p : pairs) {
        const std::string name = p.substr(0, p.find('='));
        const std::string text = InstrumentText(p.substr(p.find('=') + 1));
        int type = 0, access = 0;
        bool system = false;
        float lo = 0, hi = 0;
        double number = 0;
        // The value stays a text unless the property is found, reports type 0 and its text parses
        // as a number.
        HopValue value = text;
        std::string refusal;
        if (device.HAL.GetHOPinfo(name, type, system, access, lo, hi) && type == 0 && ParseNumber(text, number)) {
            value = number;
            // The accessor would bring the value into the range silently; a
            // script is told instead, and nothing is written.
            if ((lo != 0 || hi != 0) && (number < lo || number > hi))
                refusal = "value " + text + " outside the range " + NumberText(lo) + " to " + NumberText(hi);
        }
        // Every pair is checked even after an earlier refusal, so the script sees all refused
        // pairs in one run.
        if (refusal.empty())
            refusal = device.HAL.HOPsetRefusal(name, value);
        if (!refusal.empty()) {
            allOk = false;
            std::cerr << name << ": " << refusal << '\n';
        }
        // Pushed even for a refused pair, so the index pairing with pairs stays intact.
        values.push_back(value);
    }
    // One refusal among the pairs means no write request is sent for any of them.
    if (!allOk) {
        std::cerr << "mvat set: nothing was written\n";
        return CliStatus::Failed;
    }

    RequestBatch batch;
    batch.Reset(pairs.size());
    const uint32_t generation = device.Comm.QueueGeneration();
    for (size_t i = 0; i < pairs.size(); ++i)
        device.HAL.HOPset(pairs[i].substr(0, pairs[i].find('=')), values[i], &batch, static_cast<int32_t>(i));
    batch.Wait(device.Comm, generation);
    // Errors from the writes themselves are listed per pair; by then the earlier writes may
    // already have taken effect.
    for (size_t i = 0; i < pairs.size(); ++i)
        if (!batch.Answers[i].Error.empty()) {
            allOk = false;
            std::cerr << pairs[i].substr(0, pairs[i].find('=')) << ": " << batch.Answers[i].Error << '\n';
        }
    return Outcome(device, allOk);
}

// A field of a CSV line: quoted when it holds a comma, a quotation mark or a line end.
std::string CsvField(const std::string &Text)
{
    // Unchanged when none of the four characters occurs; otherwise wrapped in quotation marks with
    // inner ones doubled: a"b becomes "a""b".
    if (Text.find_first_of(",\"\r\n") == std::string::npos)
        return Text;
    std::string out = "\"";
    for (char c : Text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

bool PositiveNumber(const std::string &Text, int64_t &Value)
{
    // Digits only, nine at most, so stoll cannot overflow and the result stays below 1000000000;
    // signs, blanks and "0" are refused.
    if (Text.empty() || Text.size() > 9 || Text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    Value = std::stoll(Text);
    return Value > 0;
}

// Polls the queries every interval; a round starts only when the previous one
// has been answered, so nothing queues up on a slow line.
int Watch(CliContext &Context)
{
    std::vector<std::string> queries = Context.Options.Args;
    // interval starts as "1000", so the default also passes PositiveNumber; count stays empty
    // unless given.
    std::string interval = "1000", count;
    bool found = false;
    // rounds of -1 means no round limit.
    int64_t intervalMs = 0, rounds = -1;
    // A false result from TakeOptionValue and a bad number give the same usage error.
    if (!TakeOptionValue(queries, "--interval", interval, found) || !PositiveNumber(interval, intervalMs))
        return CommandUsage(Context, "--interval needs a number of milliseconds above 0");
    // --count is checked only when it was found; otherwise rounds stays -1.
    if (!TakeOptionValue(queries, "--count", count, found) || (found && !PositiveNumber(count, rounds)))
        return CommandUsage(Context, "--count needs a number above 0");
    // What remains after the options are the queries; a remaining option-like argument is refused.
    if (const std::string unknown = UnknownOption(queries); !unknown.empty())
        return CommandUsage(Context, "unknown option \"" + unknown + "\"");
    if (queries.empty())
        return CommandUsage(Context, "no query given");
    if (const int status = CheckQueries(Context, queries))
        return status;
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;

    std::string header = "time";
    for (const std::string &q : queries)
        header += "," + CsvField(q);
    // std::endl flushes, so a reader on a pipe gets the header before the first round.
    std::cout << header << std::endl;
    RequestBatch batch;
    QElapsedTimer clock;
    clock.start();
    bool allOk = true;
    // Deadlines run from the start: with 1000 ms, rounds are due at 0, 1000, 2000 ms, so a slow
    // round does not shift later ones; a late round starts at once.
    for (int64_t round = 0; rounds < 0 || round < rounds; ++round) {
        const int64_t due = round * intervalMs;
        while (clock.elapsed() < due)
            WaitMsEvents(static_cast<uint32_t>(std::min<int64_t>(due - clock.elapsed(), 5)));
        // The time stamp marks when the round starts sending, not when its answers arrived.
        const QString time = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        batch.Reset(queries.size());
        const uint32_t generation = device.Comm.QueueGeneration();
        for (size_t i = 0; i < queries.size(); ++i)
            device.Comm.SendPacket(queries[i], true, &batch, static_cast<int32_t>(i));
        batch.Wait(device.Comm, generation);
        std::string line = time.toStdString();
        std::string linkError;
        for (size_t i = 0; i < queries.size(); ++i) {
            const RequestBatch::Answer &a = batch.Answers[i];
            // A failed answer leaves an empty column, so every line has as many columns as the
            // header.
            line += "," + CsvField(OutputText(a.Error.empty() ? a.Response : std::string()));
            if (!a.Error.empty()) {
                allOk = false;
                std::cerr << queries[i] << ": " << a.Error << '\n';
                // Not the instrument's refusal: the link failed (a timeout, a
                // receive error, a lost connection).
                if (a.Error != a.Response && linkError.empty())
                    linkError = a.Error;
            }
        }
        std::cout << line << std::endl;
        // Only a link error or a lost connection ends the loop; a refused query just clears allOk
        // and polling goes on.
        if (!linkError.empty() || !device.Comm.ConnectStatus()) {
            std::cerr << "mvat watch: ended by a communication error: "
                      << (linkError.empty() ? std::string("the connection was lost") : linkError) << '\n';
            return CliStatus::Failed;
        }
    }
    return Outcome(device, allOk);
}

bool VtpNumber(const std::string &Text, int &Vtp)
{
    // Exactly one character, 1 to 4; "04" or "5" are refused.
    if (Text.size() != 1 || Text[0] < '1' || Text[0] > '4')
        return false;
    Vtp = Text[0] - '0';
    return true;
}

int RunFlash(CliContext &Context)
{
    std::vector<std::string> args = Context.Options.Args;
    std::string vtpText;
    bool found = false;
    // Without --vtp the VTP is the StartVTP of a default-constructed ProjectRecord.
    int vtp = ProjectRecord{}.StartVTP;
    if (!TakeOptionValue(args, "--vtp", vtpText, found) || (found && !VtpNumber(vtpText, vtp)))
        return CommandUsage(Context, "--vtp needs a VTP number 1..4");
    int64_t number = 0;
    // Exactly one argument, a number from 1 to 65535; PositiveNumber has already refused 0 and
    // non-digits.
    if (args.size() != 1 || !PositiveNumber(args[0], number) || number > 65535)
        return CommandUsage(Context, "needs one flash program number 1..65535");
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    const int action = static_cast<int>(ProgramAction::RunFlashProgram);
    // The steps for the action are built from the VTP and the program number and run on
    // device.Main.
    RunProgramSteps(device.Main, ProgramActionSteps(action, vtp, static_cast<int>(number)), {});
    const bool accepted = device.ProgramCommandsAccepted(action);
    device.Drain();
    return Outcome(device, accepted);
}

int Stop(CliContext &Context)
{
    const std::vector<std::string> &args = Context.Options.Args;
    int vtp = 0;
    if (args.size() > 1 || (args.size() == 1 && !VtpNumber(args[0], vtp)))
        return CommandUsage(Context, "takes at most one VTP number 1..4");
    CliDevice device(Context.ProgramFolder);
    if (const int status = device.Connect(Context.Options))
        return status;
    // No argument leaves vtp at 0, which selects StopAll; a given VTP stops that one only.
    const int action = static_cast<int>(vtp ? ProgramAction::Stop : ProgramAction::StopAll);
    RunProgramSteps(device.Main, ProgramActionSteps(action, vtp, 0), {});
    const bool accepted = device.ProgramCommandsAccepted(action);
    device.Drain();
    return Outcome(device, accepted);
}

} // namespace

// Appends one entry per command, each pairing the command word, its usage line and its help text
// with the handler above.
void AddDeviceCommands(std::vector<CliCommand> &Commands)
{
    Commands.insert(
        Commands.end(),
        {
            {"info", "info", "identity texts of the connected instrument, one \"Key: value\" a line\n"
                             "The nine identity texts the environment reads when it connects, and the target\n"
                             "that matched. With --json one object.\n",
             Info},
            {"query", "query Q [Q ...]", "send each query text (e.g. \"?GN1\", \"?VN203\", \"?HS1\"), print each answer\n"
                                          "One answer a line, as the instrument sent it. A refused query (\"Err=...\")\n"
                                          "is reported on standard error and the status is 1. With --json an array of\n"
                                          "{query, answer[, error]}.\n",
             Query},
            {"get", "get NAME [NAME ...]", "read hardware properties by name (e.g. TONEA.FREQ) through the HAL table\n"
                                           "One value a line (NAME=value with several names); text values without their\n"
                                           "quotation marks. With --json one object of NAME: value.\n",
             Get},
            {"set", "set NAME=VALUE [...]", "write hardware properties by name, with the table's range rules\n"
                                            "A value outside the property's range is refused (status 1, nothing written)\n"
                                            "rather than brought into the range.\n",
             Set},
            {"watch", "watch Q [Q ...] [--interval MS] [--count K]",
             "poll the queries and print CSV lines: ISO time, then one column per query\n"
             "A header line first. Every MS milliseconds (default 1000), K times (default:\n"
             "until interrupted); a round starts only when the last one is answered.\n",
             Watch},
            {"run-flash", "run-flash N [--vtp V]", "run flash program N\n"
                                         "Starts program file N (1..65535) of the flash on VTP V (default 2, the\n"
                                         "environment's start VTP of a new project).\n",
             RunFlash},
            {"stop", "stop [VTP]", "stop one VTP or all\n"
                                   "Without a VTP (1..4) every program stops.\n",
             Stop},
        });
}
