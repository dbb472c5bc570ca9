#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

// The immediate window's eight lines of command and response; line 8 (index 7)
// is the newest.
class ImmediateHistory
{
  public:
    static constexpr int Lines = 8;
    static constexpr int ImmedID = 200;
    struct Line {
        std::string Command;
        std::string Response;
    };

    void Clear() { lines_ = {}; }
    // A command was sent: the history moves up, the newest line holds it.
    void Push(const std::string &Command);
    // The newest line's response: the error when there is one.
    void SetResponse(const std::string &ResponseStr, const std::string &ErrorStr);
    // Cuts the newest response while it does not fit: the line keeps the longest
    // prefix that fits, the rest goes to a new line with an empty command.
    // Fits tells whether a text fits the response area.
    void Wrap(const std::function<bool(const std::string &)> &Fits);

    const std::array<Line, Lines> &All() const { return lines_; }
    const Line &At(int Index) const { return lines_[Index]; }

  private:
    void ShiftUp();
    std::array<Line, Lines> lines_{};
};

// The session of the immediate window: every command and its answer with the
// time it was sent, kept whole for saving.
class ImmediateLog
{
  public:
    struct Entry {
        long long SentMs = 0; // milliseconds since the epoch
        std::string Command;
        std::string Answer;
        bool Answered = false;
    };
    void Sent(long long Ms, const std::string &Command);
    // The answer of the oldest command not yet answered.
    void Answered(const std::string &ResponseStr, const std::string &ErrorStr);
    const std::vector<Entry> &Entries() const { return entries_; }
    // One line per entry: "hh:mm:ss.zzz  command  ->  answer", CR LF ended.
    std::string Text() const;

  private:
    std::vector<Entry> entries_;
    size_t firstOpen_ = 0;
};
