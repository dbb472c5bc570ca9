/*
 * Keeps the immediate window's last eight command and response lines in a fixed array, newest at
 * the end, and a separate timestamped log of every command and answer. Push shifts the lines up
 * before the newest takes a command; SetResponse and Wrap then work on the newest line only.
 * ImmediateLog pairs answers with commands in the order sent, moving firstOpen_ past answered
 * entries.
 */
#include "ImmediateHistory.h"

#include <QDateTime>

void ImmediateHistory::ShiftUp()
{
    // The oldest line, index 0, is lost and the newest is reset to empty.
    for (int i = 0; i + 1 < Lines; ++i)
        lines_[i] = std::move(lines_[i + 1]);
    lines_[Lines - 1] = Line{};
}

void ImmediateHistory::Push(const std::string &Command)
{
    ShiftUp();
    lines_[Lines - 1].Command = Command;
}

void ImmediateHistory::SetResponse(const std::string &ResponseStr, const std::string &ErrorStr)
{
    lines_[Lines - 1].Response = ErrorStr.empty() ? ResponseStr : ErrorStr;
}

void ImmediateHistory::Wrap(const std::function<bool(const std::string &)> &Fits)
{
    while (!Fits(lines_[Lines - 1].Response)) {
        const std::string text = lines_[Lines - 1].Response;
        if (text.size() < 2)
            break;
        // The longest prefix that fits, at least one character so the loop ends.
        size_t lo = 1, hi = text.size() - 1;
        // Binary search for the largest prefix length in [1, size-1] that fits; mid rounds up so
        // lo = mid always moves. E.g. 10 characters of which 6 fit: the line keeps 6 and a new
        // line gets 4.
        while (lo < hi) {
            const size_t mid = (lo + hi + 1) / 2;
            if (Fits(text.substr(0, mid)))
                lo = mid;
            else
                hi = mid - 1;
        }
        lines_[Lines - 1].Response = text.substr(0, lo);
        ShiftUp();
        lines_[Lines - 1].Response = text.substr(lo);
    }
}

void ImmediateLog::Sent(long long Ms, const std::string &Command) { entries_.push_back({Ms, Command, {}, false}); }

void ImmediateLog::Answered(const std::string &ResponseStr, const std::string &ErrorStr)
{
    while (firstOpen_ < entries_.size() && entries_[firstOpen_].Answered)
        ++firstOpen_;
    // An answer with no open command is dropped.
    if (firstOpen_ >= entries_.size())
        return;
    Entry &e = entries_[firstOpen_++];
    e.Answer = ErrorStr.empty() ? ResponseStr : "Error: " + ErrorStr;
    e.Answered = true;
}

std::string ImmediateLog::Text() const
{
    std::string out;
    for (const Entry &e : entries_) {
        const QString time = QDateTime::fromMSecsSinceEpoch(e.SentMs).toString("yyyy-MM-dd hh:mm:ss.zzz");
        out += time.toStdString() + "  " + e.Command + "  ->  " + (e.Answered ? e.Answer : "(no answer)") + "\r\n";
    }
    return out;
}
