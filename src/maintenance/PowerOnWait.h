#pragma once
#include "BootProgress.h"

#include <QTimer>

#include <string>

class clsMain;

// Bounds the boot's wait for the instrument's power-on announcement: passes
// every report on to Next and cancels the boot when its step "Turn on the
// unit" lasts longer than Seconds (0: as long as it takes).
class PowerOnWait : public BootProgress
{
  public:
    PowerOnWait(clsMain &Main, BootProgress *Next, int Seconds);

    void StatusUpdate(int StatusID, const std::string &StatusData) override;
    // Whether the wait ran out and cancelled the boot.
    bool Expired() const { return expired_; }
    // What went wrong after Expired.
    static std::string ExpiredText(int Seconds);

  private:
    clsMain &main_;
    BootProgress *next_;
    QTimer timer_;
    bool expired_ = false;
};
