#pragma once
#include "MaintenanceSession.h"
#include "MaintenanceUi.h"

#include <string>
#include <vector>

// Restores an MV-31's system files from the installed copies: six actions,
// each a fixed sequence of steps with a status row each, stoppable between
// steps. The full restore boots the instrument from the application image
// first. Action 5 (boot only) belongs to the window, which opens its boot dialog.
class SystemRestore
{
  public:
    enum Action {
        FullRestore = 0,
        UpdateApplication = 1,
        UpdateParameters = 2,
        UpdateSystemPrograms = 3,
        UpdateStandardPrograms = 4,
        BootOnly = 5,
    };
    enum class Outcome { Done, Stopped, Failed, NoImage };

    SystemRestore(MaintenanceSession &Session, MaintenanceUi *Ui);

    static const std::vector<std::string> &ActionNames();
    static std::string ActionDescription(int Action);
    // "MV-31(a):  ..." or "MV-31(b):  ..."
    static std::string DeviceLabel(bool VariantB);
    // Actions 0 and 2 choose a serial number first.
    static bool NeedsSerialNumber(int Action) { return Action == FullRestore || Action == UpdateParameters; }

    // The names (up to the first ".") of the "SN??????.apf" files of the
    // system folder, or "(none avail.)".
    std::vector<std::string> SerialNumbers() const;

    // The model whose system files are installed.
    static constexpr const char *FilesModel = "MV-31";
    // Why the installed files must not go into an instrument of Model (a
    // target name such as "MV-4410"), or empty.
    static std::string ModelRefusal(const std::string &Model);

    // The boot of the full restore gives up when the unit has not reported
    // its boot loader this long after "Turn on the unit" (0: waits as long as it takes).
    void SetPowerOnTimeout(int Seconds) { powerOnSeconds_ = Seconds; }

    // Runs action 0..4. Serial is the chosen "SN" name (actions 0 and 2),
    // Port the boot's port (action 0). A connected instrument of another
    // model than FilesModel is refused before anything is written.
    Outcome Run(int ActionIndex, bool VariantB, const std::string &Serial, int Port);

    // Between steps the running action ends; a boot in progress is cancelled.
    void Stop();
    bool Running() const { return running_; }
    const StatusRows &Rows() const { return rows_; }

  private:
    Outcome FullSystemRestore(bool VariantB, const std::string &Serial, int Port);
    Outcome SingleUpdate(int ActionIndex, bool VariantB, const std::string &Serial);
    bool ChooseImage(bool VariantB);
    bool CopyParameters(const std::string &Serial, const std::string &Title);
    bool Reconnect();
    bool RefusedModel(const std::string &Title);
    bool Script(const char *Row, const char *Script, int Percent, const std::string &Title);
    void Progress(int Percent);
    void Warn(const std::string &Title, const std::string &Text);

    MaintenanceSession &s_;
    MaintenanceUi *ui_;
    std::string work_; // the run's temporary folder, ending in "/"
    StatusRows rows_;
    bool stop_ = false;
    bool running_ = false;
    int powerOnSeconds_ = 0;
};
