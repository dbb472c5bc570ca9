#pragma once
#include "FlashOpsUi.h"

#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class ShellWindow;
class clsFFS;
class clsMain;

// "Auto-Config Execution": the progress of a running auto-config script. It
// runs the script when it is shown and closes itself when the script ends.
class frmAutoConfig : public QDialog, public AutoConfigProgress
{
public:
    explicit frmAutoConfig(QWidget *parent = nullptr);

    std::string FileName;                 // the script's path
    std::function<void()> RunScript;      // called once when the dialog is shown

    void ShowCommand(const std::string &Line) override;
    void ShowProgress(int Percent) override;
    void ShowStatus(const std::string &Status) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QProgressBar *progBar_;
    QLabel *labCommand_;
    QLabel *labError_;
    bool started_ = false;
};

// Message boxes and status texts of the flash operations for the shell. When
// Unattended, messages go to standard error instead of boxes, so a
// configuration run from a script never waits for a user.
class ShellFlashUi : public FlashOpsUi
{
public:
    explicit ShellFlashUi(ShellWindow *Main, bool Unattended) : main_(Main), unattended_(Unattended) {}
    void SetStatus(const std::string &Text) override;
    void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) override;
    bool AskYesNo(const std::string &Title, const std::string &Text) override;
    void SetBusy(bool Busy) override;

private:
    ShellWindow *main_;
    bool unattended_;
};

struct AutoConfigOutcome {
    bool Completed = false; // the script ran to its end
    std::string Failure;    // otherwise why not
    int FailureLine = 0;    // the script's failing line, 0 when no line failed
    std::vector<std::pair<int, std::string>> Skipped; // lines of unknown commands
};

// Runs a script with its whole framing: flash commands disabled and programs
// stopped, the flash directory read, the script run in frmAutoConfig, the
// directory saved, AfterScript called (the explorer refreshes its tree there)
// and the programs restarted. Does nothing while the flash client is busy.
AutoConfigOutcome RunAutoConfigFramed(clsMain &Main, clsFFS &FFS, FlashOpsUi &Ui, ShellWindow *Mdi,
                                      const std::string &ScriptPath,
                                      const std::function<void()> &AfterScript = {});
