#pragma once
#include "AppVersions.h"
#include "MaintenanceSession.h"
#include "MaintenanceUi.h"

#include <string>

// Brings a connected MV-31 to the newest installed system application while
// keeping its unit parameter data and user programs: they are saved to a
// working folder, the flash is initialised and written anew, and they are
// written back. Twelve steps, a status row each, stoppable between steps;
// a failure or a halt leaves "Error.txt" with the rows.
class SystemUpdate
{
  public:
    enum class Outcome { Done, Halted, Failed };
    static constexpr const char *Caption = "Update System Files";

    SystemUpdate(MaintenanceSession &Session, MaintenanceUi *Ui);

    // The versions as the window shows them; false (and the row saying so)
    // when no update applies.
    bool Load();
    const std::string &CurrentText() const { return current_; }
    const std::string &UpdateToText() const { return updateTo_; }
    // Whether the chosen image is newer than what the instrument reports (after
    // a completed update: the version read once it restarted).
    bool ImageIsNewer() const { return image_.Version > version_; }

    Outcome Run();
    // Asks at the next step boundary whether to halt.
    void Stop();
    bool Running() const { return running_; }

    const StatusRows &Rows() const { return rows_; }
    // "<system folder>Temp<serial>/"; empty before a run knows the serial number.
    const std::string &WorkingFolder() const { return work_; }

    // Minutes the application write is estimated to take: bytes / baud × 0.2 + 0.5.
    static double EstimateMinutes(int64_t Bytes, const std::string &Baud);
    // "###0.0"
    static std::string MinutesText(double Minutes);

  private:
    Outcome Procedure();
    bool Halted();
    Outcome Fail(const std::string &Row);
    Outcome Unexpected(const std::string &Description);
    bool FlashReady(Outcome &Result);
    bool FlashOk(bool Ok, Outcome &Result);
    bool WriteErrorFile(const std::string &Path);
    void ReadCurrentVersion();

    MaintenanceSession &s_;
    MaintenanceUi *ui_;
    StatusRows rows_;
    AppVersionEntry image_;
    std::string current_, updateTo_, work_;
    double version_ = 0;
    bool stop_ = false;
    bool running_ = false;
};
