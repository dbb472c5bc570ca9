#pragma once
#include "InputSocketTarget.h"

#include <string>
#include <vector>

class frmComm;

// Collects the answers to a batch of requests sent with IDnum 0..N-1 and
// waits for them.
class RequestBatch : public InputSocketTarget
{
public:
    struct Answer {
        std::string Response;
        std::string Error; // the link's or the accessor's message, or the refusal
        bool Arrived = false;
    };

    void Reset(size_t Count);
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override;
    // Processes events until every request has its answer or refusal; requests
    // the link dropped (a re-initialisation) fail.
    void Wait(const frmComm &Comm, uint32_t Generation);
    // True when the answer came and is no refusal.
    bool Succeeded(size_t Index) const;

    std::vector<Answer> Answers;

private:
    size_t arrived_ = 0;
};
