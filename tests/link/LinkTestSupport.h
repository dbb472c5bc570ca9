#pragma once
// Shared pieces of the link tests: the event loop, a recording requester, a
// program folder that runs the simulated instrument, and the frame trace as a
// record of what went on the line.
#include "DeviceUi.h"
#include "InputSocketTarget.h"
#include "SimFixture.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <string>
#include <vector>

void EnsureApp();
// Processes events until Done or TimeoutMs; returns Done().
inline bool WaitUntil(const std::function<bool()> &Done, int TimeoutMs = 5000)
{
    return PumpEventsUntil(Done, TimeoutMs);
}

struct Answer {
    std::string Response;
    int32_t IDnum;
    std::string Error;
};

struct Recorder : InputSocketTarget {
    std::vector<Answer> Answers;
    std::function<void(const Answer &)> OnAnswer;
    void InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr) override
    {
        Answers.push_back({ResponseStr, IDnum, ErrorStr});
        if (OnAnswer)
            OnAnswer(Answers.back());
    }
};

// Stands in for the main window: keeps what the device layer asked it to show.
struct UiRecorder : DeviceUi {
    struct Box {
        BoxKind Kind;
        std::string Title, Text;
    };
    std::vector<Box> Boxes;
    std::vector<bool> Enabling;
    std::vector<std::pair<int, std::string>> Status;
    int Activity[4] = {};
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override
    {
        Boxes.push_back({Kind, Title, Text});
    }
    void EnableForConnection(bool Connected) override { Enabling.push_back(Connected); }
    void StatusUpdate(int StatusID, const std::string &StatusData) override
    {
        Status.emplace_back(StatusID, StatusData);
    }
    void SetCommActivity(int Action) override
    {
        if (Action >= 0 && Action < 4)
            ++Activity[Action];
    }
};

// The shared program folder, made after the application.
struct SimFolder : SimProgramFolder {
    explicit SimFolder(const QStringList &Ports = {QStringLiteral("sim:1")})
        : SimProgramFolder((EnsureApp(), Ports))
    {
    }
};

// The frames sent ("TX"), received ("RX") or refused while it lives.
class FrameLog
{
  public:
    FrameLog();
    ~FrameLog();
    std::vector<std::string> Sent() const { return Of("TX"); }
    std::vector<std::string> Of(const char *What) const;
    void Clear();
};

std::string TestDataPath(const char *Name);
