/*
 * Collects numeric watch answers as per-slot time series for plotting, keeps the last ten minutes
 * of them, and writes them all as CSV. Add reads an answer with NumericValue, finds or creates the
 * slot's series, gives it the latest name and trims every series against the new sample's time.
 * CsvText merges all series into one table in time order, with seconds counted from the earliest
 * sample.
 */
#include "PlotSamples.h"

#include "MiscStuff.h"

#include <QDateTime>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>

std::optional<double> PlotSamples::NumericValue(const std::string &Answer)
{
    const std::string text = TrimBlanks(Answer);
    if (text.empty())
        return std::nullopt;
    // from_chars takes a leading minus but not a plus, so a plus is skipped; "+1.5" reads as 1.5.
    const char *first = text.data();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    // Text after the number, e.g. "12V", and inf or nan give no value.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool PlotSamples::Add(int Slot, const std::string &Name, long long Ms, const std::string &Answer)
{
    const std::optional<double> value = NumericValue(Answer);
    if (!value)
        return false;
    auto it = std::find_if(series_.begin(), series_.end(), [Slot](const Series &s) { return s.Slot == Slot; });
    if (it == series_.end()) {
        series_.push_back({Slot, Name, {}});
        it = series_.end() - 1;
    }
    // The name follows the latest Add, so a renamed entry keeps its earlier samples.
    it->Name = Name;
    it->Samples.push_back({Ms, *value});
    // All series are trimmed against this sample's time, so series of slots that stopped answering
    // age out too.
    Trim(Ms);
    return true;
}

void PlotSamples::Forget(int Slot)
{
    std::erase_if(series_, [Slot](const Series &s) { return s.Slot == Slot; });
}

void PlotSamples::Trim(long long NowMs)
{
    // Samples are dropped only from the front, stopping at the first one no older than KeepMs; one
    // exactly KeepMs old is kept.
    for (Series &s : series_)
        while (!s.Samples.empty() && s.Samples.front().Ms < NowMs - KeepMs)
            s.Samples.pop_front();
}

const PlotSamples::Series *PlotSamples::Find(int Slot) const
{
    for (const Series &s : series_)
        if (s.Slot == Slot)
            return &s;
    return nullptr;
}

size_t PlotSamples::SampleCount() const
{
    size_t n = 0;
    for (const Series &s : series_)
        n += s.Samples.size();
    return n;
}

namespace {

// A CSV field, quoted when it holds a comma, a quotation mark or a line end.
std::string CsvField(const std::string &Text)
{
    if (Text.find_first_of(",\"\r\n") == std::string::npos)
        return Text;
    std::string out = "\"";
    for (char c : Text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

std::string PlotSamples::CsvText() const
{
    struct Row {
        long long Ms;
        const std::string *Name;
        double Value;
    };
    std::vector<Row> rows;
    long long start = 0;
    for (const Series &s : series_)
        for (const Sample &x : s.Samples) {
            rows.push_back({x.Ms, &s.Name, x.Value});
            // start ends as the earliest sample time, the origin of the Seconds column; it stays 0
            // when there are no samples.
            start = start == 0 ? x.Ms : std::min(start, x.Ms);
        }
    // stable_sort keeps samples with equal times in series order, then in sample order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.Ms < b.Ms; });
    std::string out = "Time,Seconds,Entry,Value\r\n";
    for (const Row &r : rows) {
        const QString time = QDateTime::fromMSecsSinceEpoch(r.Ms).toString("yyyy-MM-dd hh:mm:ss.zzz");
        // E.g. a sample 1500 ms after the earliest gives 1.5 seconds.
        out += time.toStdString() + "," + NumberText((r.Ms - start) / 1000.0) + "," + CsvField(*r.Name) + "," +
               NumberText(r.Value) + "\r\n";
    }
    return out;
}

std::string PlotSamples::SaveCsv(const std::string &Path) const
{
    // QSaveFile writes to a temporary file and replaces Path only on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(QString::fromLatin1(Path));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    const std::string text = CsvText();
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit())
        return file.errorString().toStdString();
    return {};
}
