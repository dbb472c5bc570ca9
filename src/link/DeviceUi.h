#pragma once
#include <string>

// What the device layer needs from the main window. The device objects show
// nothing themselves; the GUI implements this and hands it to them.
class DeviceUi
{
  public:
    enum class BoxKind { Information, Warning, Critical };

    virtual ~DeviceUi() = default;

    // A message box with the given caption.
    virtual void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) = 0;
    // The connection-dependent enabling of the main window's commands.
    virtual void EnableForConnection(bool Connected) = 0;
    // 10001: first status panel, 10002: second status panel; others ignored.
    virtual void StatusUpdate(int StatusID, const std::string &StatusData) = 0;
    // 1 after a packet was sent, 2 after an answer was delivered.
    virtual void SetCommActivity(int Action) = 0;
};

// The splash window's target display; redrawn when a target's status changes.
class TargetDisplay
{
  public:
    virtual ~TargetDisplay() = default;
    virtual void UpdateTargetData() = 0;
};
