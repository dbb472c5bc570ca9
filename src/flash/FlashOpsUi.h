#pragma once
#include <string>

// What the flash write operations and scripts need from the window that runs
// them (the flash explorer); the command line can implement it with text.
class FlashOpsUi
{
public:
    enum class BoxKind { Information, Warning, Critical };

    virtual ~FlashOpsUi() = default;
    // The explorer's status bar.
    virtual void SetStatus(const std::string &Text) = 0;
    virtual void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) = 0;
    virtual bool AskYesNo(const std::string &Title, const std::string &Text) = 0;
    // True while an operation runs: hourglass on, flash commands disabled.
    virtual void SetBusy(bool Busy) = 0;
};

// Progress of an auto-config script: the line being executed, the percentage
// of the script done and the status of the last command.
class AutoConfigProgress
{
public:
    virtual ~AutoConfigProgress() = default;
    virtual void ShowCommand(const std::string &Line) = 0;
    virtual void ShowProgress(int Percent) = 0;
    virtual void ShowStatus(const std::string &Status) = 0;
};
