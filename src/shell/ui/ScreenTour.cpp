/*
 * Runs an automatic tour that brings each listed window or dialog on screen, saves a screenshot of
 * it, and closes the main window after the last one. StartScreenTour builds the shot list once and
 * hands it, shared, to Next. For each shot, Next schedules two timers on the main window: one
 * opens the view after 100 ms, and the other, after 900 ms, saves the screen, closes any modal
 * dialog and help window, and starts the next shot. Dialogs opened with exec() run their own event
 * loop, so the 900 ms timer still fires while they are open, and closing the modal one ends that
 * exec().
 */
#include "ScreenTour.h"

#include "MainMod.h"
#include "ShellState.h"
#include "frmMDI.h"
#include "frmRecent.h"
#include "frmSplash.h"
#include "WaitMsEvents.h"
#include "frmImmed.h"
#include "frmVTPstatus.h"
#include "frmWatch.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

// Pairs the picture's file name with an optional function that brings the view on screen; a null
// function pictures the screen as it is.
struct Shot {
    const char *name;
    std::function<void(frmMDI &)> show;
};

// Grabs window 0, which is the whole primary screen, into Folder/Name.png; with no primary screen
// nothing is saved.
void Save(const QString &Folder, const char *Name)
{
    if (QScreen *screen = QApplication::primaryScreen())
        screen->grabWindow(0).save(QDir(Folder).filePath(QString(Name) + ".png"));
}

// Past the last shot the main window is closed, which ends the tour.
void Next(frmMDI &Mdi, const QString &Folder, std::shared_ptr<std::vector<Shot>> Shots, size_t Index)
{
    if (Index >= Shots->size()) {
        Mdi.close();
        return;
    }
    // The shot is copied because the lambdas below run after this call returns, and the shared_ptr
    // keeps the list alive along the timer chain.
    const Shot shot = (*Shots)[Index];
    // The picture is taken while the command's dialog (if any) is open.
    QTimer::singleShot(900, &Mdi, [&Mdi, Folder, Shots, Index, shot] {
        Save(Folder, shot.name);
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        // Help windows are top-level but not modal, so they are found and closed by object name.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &Mdi && w->isVisible() && w->objectName() == "frmHelp")
                w->close();
        Next(Mdi, Folder, Shots, Index + 1);
    });
    QTimer::singleShot(100, &Mdi, [&Mdi, shot] {
        if (shot.show)
            shot.show(Mdi);
    });
}

} // namespace

void StartScreenTour(frmMDI &Mdi, const QString &Folder)
{
    // The first shot has no show function and pictures the main window as started.
    auto shots = std::make_shared<std::vector<Shot>>(std::vector<Shot>{
        {"main", nullptr},
        {"splash",
         [](frmMDI &m) {
             AtelierSession *s = Session();
             frmSplash splash(s ? &s->Targets : nullptr, [s] { return s ? s->Record.Name : std::string(); }, &m);
             splash.DisplayTargetOnActivate = true;
             splash.exec();
         }},
        {"about", [](frmMDI &m) { m.RunCommand(Cmd::About); }},
        {"device", [](frmMDI &m) { m.RunCommand(Cmd::DeviceInformation); }},
        {"support", [](frmMDI &m) { m.RunCommand(Cmd::TechnicalSupport); }},
        {"help", [](frmMDI &m) { m.RunCommand(Cmd::HelpContents); }},
        {"project",
         [](frmMDI &m) {
             // Without MVAT_TOUR_PROJECT set, nothing is opened and the shot shows the screen
             // unchanged.
             if (qEnvironmentVariableIsSet("MVAT_TOUR_PROJECT"))
                 m.OpenProjectFile(qEnvironmentVariable("MVAT_TOUR_PROJECT").toStdString());
         }},
        {"recent",
         [](frmMDI &m) {
             // The recent projects dialog is shown modally with row 1 chosen.
             frmRecent recent(Shell().RecentProjects, nullptr, &m);
             recent.ChooseRow(1);
             recent.exec();
         }},
        {"source", [](frmMDI &m) { m.RunCommand(Cmd::SourceFiles); }},
        {"status", [](frmMDI &m) { m.RunCommand(Cmd::CompilerStatus); }},
        {"compile", [](frmMDI &m) { m.RunCommand(Cmd::Compile); }},
        {"run", [](frmMDI &m) { m.RunCommand(Cmd::CompileLoadRun); }},
        {"watch", [](frmMDI &m) { m.RunCommand(Cmd::DataWatch); }},
        {"plot",
         [](frmMDI &) {
             if (frmWatch *w = frmWatch::Loaded())
                 w->PlotClicked();
         }},
        {"vtpstatus",
         [](frmMDI &m) {
             m.RunCommand(Cmd::ProcessorStatus);
             // The status window is acted on only if the command left it loaded.
             if (frmVTPstatus *w = frmVTPstatus::Loaded())
                 w->SelectVtp(2), w->DetailsClicked();
         }},
        {"immediate",
         [](frmMDI &m) {
             m.RunCommand(Cmd::Immediate);
             if (frmImmed *w = frmImmed::Loaded())
                 for (const char *c : {"?VN203", "?GN10001", "?N", "?XX"}) {
                     w->findChild<QLineEdit *>("txtCommand")->setText(c);
                     w->SendClicked();
                     WaitMsEvents(150);
                 }
         }},
        {"link", [](frmMDI &m) { m.RunCommand(Cmd::CommLink); }},
        {"all", [](frmMDI &m) { m.RunCommand(Cmd::TileVertically); }},
    });
    Next(Mdi, Folder, shots, 0);
}
