/*
 * Reset sizes Answers for a batch before the requests go out. InputSocket records each reply under
 * its IDnum and counts it. Wait processes events until that count reaches the batch size, or fails
 * every unanswered request once the link's queue generation changes.
 */
#include "RequestBatch.h"

#include "InstrumentReply.h"
#include "WaitMsEvents.h"
#include "frmComm.h"

void RequestBatch::Reset(size_t Count)
{
    Answers.assign(Count, Answer{});
    arrived_ = 0;
}

void RequestBatch::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    // Ids outside 0..Count-1 and second replies to the same id are ignored, so arrived_ never
    // counts one request twice.
    if (IDnum < 0 || static_cast<size_t>(IDnum) >= Answers.size() || Answers[IDnum].Arrived)
        return;
    Answer &a = Answers[IDnum];
    a.Arrived = true;
    a.Response = ResponseStr;
    // The link's message wins; with none, a response that IsRefusal accepts becomes the error
    // itself.
    a.Error = !ErrorStr.empty() ? ErrorStr : IsRefusal(ResponseStr) ? ResponseStr : std::string();
    ++arrived_;
}

void RequestBatch::Wait(const frmComm &Comm, uint32_t Generation)
{
    while (arrived_ < Answers.size()) {
        if (Comm.QueueGeneration() != Generation) {
            for (size_t i = 0; i < Answers.size(); ++i)
                if (!Answers[i].Arrived)
                    InputSocket("", static_cast<int32_t>(i), "Request dropped by a link reset.");
            return;
        }
        WaitMsEvents(1);
    }
}

bool RequestBatch::Succeeded(size_t Index) const
{
    return Index < Answers.size() && Answers[Index].Arrived && Answers[Index].Error.empty();
}
