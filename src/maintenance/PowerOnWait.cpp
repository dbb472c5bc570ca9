/*
 * Watches the boot's row selections and times the power-on step with a single-shot timer; on
 * timeout it records the expiry and cancels the boot through clsMain. Every report is forwarded to
 * Next unchanged.
 */
#include "PowerOnWait.h"

#include "clsMain.h"

namespace
{
constexpr int PowerOnRow = 1; // the boot's "Turn on the unit:" step
}

PowerOnWait::PowerOnWait(clsMain &Main, BootProgress *Next, int Seconds) : main_(Main), next_(Next)
{
    timer_.setSingleShot(true);
    timer_.setInterval(std::chrono::seconds(Seconds));
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        expired_ = true;
        main_.BootFromFileCancel();
    });
}

void PowerOnWait::StatusUpdate(int StatusID, const std::string &StatusData)
{
    if (StatusID == SelectRow) {
        // The boot's waits process events, so the timer runs while it waits.
        if (std::atoi(StatusData.c_str()) == PowerOnRow && timer_.interval() > 0)
            timer_.start();
        else
            timer_.stop();
    }
    if (next_)
        next_->StatusUpdate(StatusID, StatusData);
}

std::string PowerOnWait::ExpiredText(int Seconds)
{
    return "The unit did not report its boot loader within " + std::to_string(Seconds) +
           " s of \"Turn on the unit\".  Switch it off, start again and switch it on when told.";
}
