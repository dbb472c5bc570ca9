/*
 * Provides the dialog that runs an auto-config script, the shell's message and status adapter for
 * flash operations, and the runner that frames a script. RunAutoConfigFramed refuses while the
 * flash client is busy. Otherwise it disables explorer commands, shows a wait cursor, stops
 * programs and reads the flash directory, then calls exec() on frmAutoConfig. The dialog's
 * showEvent posts RunScript to run after the dialog appears, and accepts the dialog when the
 * script returns. Afterwards the runner saves the directory, calls AfterScript and restarts
 * programs. ShellFlashUi shows message boxes, or in unattended mode reports through
 * ReportUnattended and answers every question No.
 */
#include "AutoConfigRun.h"

#include "AutoConfig.h"
#include "MiscStuff.h"
#include "ShellWindow.h"
#include "UnattendedReport.h"
#include "WaitMsEvents.h"
#include "clsFFS.h"
#include "clsMain.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <iostream>

namespace {
constexpr int StopAction = 6;    // "PX" + VTP
constexpr int RunFileAction = 2; // "PS" + VTP + "F" + file
} // namespace

frmAutoConfig::frmAutoConfig(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmAutoConfig");
    setWindowTitle("Auto-Config Execution");
    progBar_ = new QProgressBar(this);
    progBar_->setObjectName("progBar");
    progBar_->setRange(0, 100);
    labCommand_ = new QLabel(this);
    labCommand_->setObjectName("labCommand");
    // The minimum width is two thirds of the width of 63 'M' characters in the dialog's font. For
    // example, if an M is 12 px wide, 63 × 12 = 756 and 756 × 2 / 3 = 504 px.
    labCommand_->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QString(63, 'M')) * 2 / 3);
    labError_ = new QLabel(this);
    labError_->setObjectName("labError");
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Progress:", this), 0, 0, Qt::AlignRight);
    grid->addWidget(progBar_, 0, 1);
    grid->addWidget(new QLabel("Command:", this), 1, 0, Qt::AlignRight);
    grid->addWidget(labCommand_, 1, 1);
    grid->addWidget(new QLabel("Status:", this), 2, 0, Qt::AlignRight);
    grid->addWidget(labError_, 2, 1);
    grid->setColumnStretch(1, 1);
    // The size is fixed to what the layout needs at this point, so later text changes do not
    // resize the dialog.
    setFixedSize(sizeHint());
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAutoConfig::ShowCommand(const std::string &Line)
{
    labCommand_->setText(QString::fromLatin1(Line));
    // repaint() draws the label immediately instead of waiting for the next pass of the event
    // loop. The script runs inside one timer callback, so a queued update could show only after
    // several commands.
    labCommand_->repaint();
}

void frmAutoConfig::ShowProgress(int Percent)
{
    // Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
    progBar_->setValue(std::clamp(Percent, 0, 100));
    progBar_->repaint();
}

void frmAutoConfig::ShowStatus(const std::string &Status)
{
    labError_->setText(QString::fromLatin1(Status));
    labError_->repaint();
}

void frmAutoConfig::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // showEvent runs again whenever the dialog is shown again, for example after being restored.
    // The started_ flag makes RunScript run only once.
    if (started_)
        return;
    started_ = true;
    // Runs once the dialog is on the screen; closes it when the script ends.
    QTimer::singleShot(0, this, [this] {
        if (RunScript)
            RunScript();
        // accept() ends the dialog.exec() call in RunAutoConfigFramed, which then collects the
        // script's outcome.
        accept();
    });
}

void ShellFlashUi::SetStatus(const std::string &Text)
{
    if (main_)
        main_->StatusUpdate(ShellWindow::StatusInfo, Text);
}

void ShellFlashUi::ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text)
{
    // In unattended mode nothing waits for a user; the message goes to ReportUnattended.
    if (unattended_) {
        ReportUnattended(Title, Text);
        return;
    }
    QWidget *parent = main_ ? main_->Widget() : nullptr;
    const QString title = QString::fromLatin1(Title);
    const QString text = QString::fromLatin1(Text);
    switch (Kind) {
    case BoxKind::Information:
        QMessageBox::information(parent, title, text);
        break;
    case BoxKind::Warning:
        QMessageBox::warning(parent, title, text);
        break;
    case BoxKind::Critical:
        QMessageBox::critical(parent, title, text);
        break;
    }
}

bool ShellFlashUi::AskYesNo(const std::string &Title, const std::string &Text)
{
    if (unattended_) {
        // The report records the forced answer, and returning false declines whatever the question
        // would have allowed.
        ReportUnattended(Title, Text + " (answered No)");
        return false;
    }
    return QMessageBox::question(main_ ? main_->Widget() : nullptr, QString::fromLatin1(Title),
                                 QString::fromLatin1(Text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void ShellFlashUi::SetBusy(bool Busy)
{
    // Qt keeps override cursors on a stack, so every SetBusy(true) needs a matching SetBusy(false)
    // or the wait cursor stays.
    if (Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

AutoConfigOutcome RunAutoConfigFramed(clsMain &Main, clsFFS &FFS, FlashOpsUi &Ui, ShellWindow *Mdi,
                                      const std::string &ScriptPath,
                                      const std::function<void()> &AfterScript)
{
    AutoConfigOutcome outcome;
    // The busy check comes before any state changes, so this early return has nothing to undo.
    if (FFS.Busy()) {
        outcome.Failure = "The flash file system is busy.";
        return outcome;
    }
    if (Mdi)
        Mdi->EnableForExplorer(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Programs are stopped, then the runner pauses 200 ms while processing events before the first
    // flash command.
    Main.Program_Control(StopAction, 0, 0);
    WaitMsEvents(200);

    frmAutoConfig dialog(Mdi ? Mdi->Widget() : nullptr);
    dialog.setWindowTitle(QString::fromLatin1("Auto-Config:  " + FileOnly(ScriptPath)));
    dialog.FileName = ScriptPath;

    Ui.SetStatus("Reading directory information...");
    int32_t entries = 0;
    if (FFS.ReadDirectory(entries)) {
        AutoConfigScript script(FFS, Ui, dialog);
        bool ran = false;
        // The lambda captures `ran` and `script` by reference. This is valid because exec()
        // returns before either goes out of scope.
        dialog.RunScript = [&] { ran = script.Interpret(ScriptPath); };
        dialog.exec();
        outcome.Completed = ran;
        outcome.Failure = script.Failure();
        outcome.FailureLine = script.FailureLine();
        outcome.Skipped = script.SkippedLines();
        Ui.SetStatus("Updating directory information...");
        // The directory is saved even when the script failed, so changes made before the failing
        // line are kept. A save failure clears Completed, and its error is used only when the
        // script left no reason of its own.
        if (!FFS.SaveDirectory()) {
            outcome.Completed = false;
            if (outcome.Failure.empty())
                outcome.Failure = FFS.ErrorStr();
        }
        Ui.SetStatus("");
    } else {
        // A generic text is used when the flash client left ErrorStr empty.
        outcome.Failure = FFS.ErrorStr().empty() ? "Unable to read the flash directory." : FFS.ErrorStr();
        Ui.SetStatus(outcome.Failure);
    }
    // AfterScript runs on both the success and the failure path, before programs are restarted.
    if (AfterScript)
        AfterScript();

    // Programs are stopped once more and then the run-file action is issued, whatever the outcome.
    Main.Program_Control(StopAction, 0, 0);
    Main.Program_Control(RunFileAction, 1, 1);
    QApplication::restoreOverrideCursor();
    if (Mdi)
        Mdi->EnableForExplorer(true);
    return outcome;
}
