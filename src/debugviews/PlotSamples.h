#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The plotted samples of the watch entries: per watch slot a series of
// (time, value) for the answers that read as a number, the last KeepMs kept.
class PlotSamples
{
  public:
    static constexpr long long KeepMs = 10 * 60 * 1000;
    struct Sample {
        long long Ms; // milliseconds since the epoch
        double Value;
    };
    struct Series {
        int Slot = -1;
        std::string Name;
        std::deque<Sample> Samples;
    };

    // The value of an answer when the whole of it (blanks aside) is a plain
    // decimal number; quoted texts, errors and anything else give none.
    static std::optional<double> NumericValue(const std::string &Answer);

    // Records an answer of Slot at Ms; returns true when it was a number.
    bool Add(int Slot, const std::string &Name, long long Ms, const std::string &Answer);
    // Drops a slot's series (its entry was removed).
    void Forget(int Slot);
    // Drops samples older than KeepMs before Now.
    void Trim(long long NowMs);

    const std::vector<Series> &All() const { return series_; }
    const Series *Find(int Slot) const;
    size_t SampleCount() const;

    // "Time,Seconds,Entry,Value" and one line per sample in time order, CR LF ended.
    std::string CsvText() const;
    // Writes CsvText to Path whole; empty on success, otherwise the reason.
    std::string SaveCsv(const std::string &Path) const;

  private:
    std::vector<Series> series_;
};
