// The data watch and its plot against mvsim running a compiled program.
#include "ChildPlacement.h"
#include "DebugViews.h"
#include "LeadingNumber.h"
#include "ProjectFile.h"
#include "ProjectRecord.h"
#include "ShellWindow.h"
#include "SimSession.h"
#include "WatchState.h"
#include "frmPlot.h"
#include "frmWatch.h"
#include "frmWatchAdd.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineSeries>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Counts on VTP 2 while it runs: register 1 grows every 20 ms.
const char *const Counter = R"(PROCESS Start
  LOCAL NUMERIC N
  LOOP
    N = N + 1
    CALL WAIT(20)
  END LOOP
END PROCESS
)";

// Watch() and frmWatch::Samples() are shared statics that would carry entries between tests, so
// SetUp resets them. It then connects, loads Counter and starts it. ?VN203 is VTP 2's status
// query, and "1" is its Running state.
class WatchWindow : public testing::Test
{
  protected:
    void SetUp() override
    {
        Watch() = WatchState{};
        frmWatch::Samples() = PlotSamples{};
        ASSERT_TRUE(s.Connect()) << s.Record.ErrorText;
        std::string error;
        ASSERT_TRUE(s.LoadProgram(Counter, error)) << error;
        s.Main.Program_Control(1, 2, 0);
        ASSERT_EQ(s.Ask("?VN203"), "1");
        w = ShowDataWatch(*s.Mdi, &s.Comm, &s.HAL);
        s.Mdi->StartTimer();
    }
    void Add(const std::string &Result)
    {
        // Replaces the add dialog, so AddClicked takes Result without showing a window.
        w->AskAdd = [Result] { return Result; };
        w->AddClicked();
    }
    QString Data(int Row) const { return w->List()->topLevelItem(Row)->text(1); }
    // Idle means no request is awaiting its answer and none is queued to go.
    bool LinkIdle() const { return s.Comm.PendingCount() == 0 && s.Comm.WaitingToGo() == 0; }
    // The main window's timer stopped and every answer asked for in.
    void Quiet()
    {
        s.Mdi->StopTimer();
        ASSERT_TRUE(WaitFor([&] { return LinkIdle(); }));
    }
    // One tick of the stopped timer: the requests it sent, once their answers are in.
    int Tick()
    {
        // The pending count taken right after the tick is the number of requests that tick sent;
        // the wait then lets the answers arrive so the next tick starts from idle.
        s.Mdi->TimerTick();
        const int sent = s.Comm.PendingCount();
        EXPECT_TRUE(WaitFor([&] { return LinkIdle(); }));
        return sent;
    }
    // Reads the number at the start of the shown text, so a growing register can be compared.
    double Value(int Row) const { return LeadingNumber(Data(Row).toStdString()); }

    SimSession s;
    frmWatch *w = nullptr;
};

TEST_F(WatchWindow, AWatchedRegisterChangesWhileRunningAndNotWhenFrozen)
{
    Add("?GN1@2|?GN1@2");
    Add("TONEA.FREQ|?HN1");
    ASSERT_EQ(w->List()->topLevelItemCount(), 2);
    EXPECT_EQ(w->List()->topLevelItem(0)->text(0), "?GN1@2");
    ASSERT_TRUE(WaitFor([&] { return !Data(0).isEmpty() && !Data(1).isEmpty(); }));
    const double first = Value(0);
    ASSERT_TRUE(WaitFor([&] { return Value(0) > first; })) << Data(0).toStdString();

    // Frozen, the watch sends no requests; resumed, one tick asks for both entries again.
    w->FreezeClicked();
    EXPECT_EQ(w->findChild<QPushButton *>("cmdFreeze")->text(), "Resume Updates");
    // Answers already asked for still arrive; then nothing is asked.
    Quiet();
    const QString frozen = Data(0);
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_EQ(Tick(), 0) << tick;
    EXPECT_EQ(Data(0), frozen);
    w->FreezeClicked();
    EXPECT_EQ(w->findChild<QPushButton *>("cmdFreeze")->text(), "Freeze Updates");
    EXPECT_EQ(Tick(), 2);
    s.Mdi->StartTimer();
    EXPECT_TRUE(WaitFor([&] { return Data(0) != frozen; }));
}

TEST_F(WatchWindow, CheckBoxesSwitchEntriesOnAndOff)
{
    Add("?GN1@2|?GN1@2");
    Add("TONEA.FREQ|?HN1");
    ASSERT_TRUE(WaitFor([&] { return !Data(0).isEmpty() && !Data(1).isEmpty(); }));
    // Unchecking writes Enabled into the shared slot, so ticks ask only for the checked entry.
    w->List()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Watch().Slots[0].Enabled);
    Quiet(); // the last request's answer may still come
    const QString kept = Data(0);
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_EQ(Tick(), 1) << tick; // the checked entry only
    EXPECT_EQ(Data(0), kept);         // keeps its last value, not asked again
    w->List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Watch().Slots[0].Enabled);
    EXPECT_EQ(Tick(), 2);
    s.Mdi->StartTimer();
    EXPECT_TRUE(WaitFor([&] { return Data(0) != kept; }));
}

TEST_F(WatchWindow, AnErrorAnswerShowsTheLinksMessage)
{
    // The device's own error answer is shown as it is; with the link marked disconnected, the
    // link's message is shown after "Error: ".
    Add("?XX1|?XX1");
    EXPECT_TRUE(WaitFor([&] { return Data(0) == "Err=Unknown query"; })) << Data(0).toStdString();
    s.Comm.SetConnectStatus(false);
    EXPECT_TRUE(WaitFor([&] { return Data(0) == "Error: Unable to send data, no device connection established."; }))
        << Data(0).toStdString();
}

TEST_F(WatchWindow, ButtonsFollowTheListAndTheAddDialogOffersProperties)
{
    // With an empty list, Freeze and Remove are off. Twenty entries fill every slot and turn Add
    // off. Removing row 4 frees slot 4, which the next entry reuses.
    EXPECT_FALSE(w->findChild<QPushButton *>("cmdFreeze")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton *>("cmdRemove")->isEnabled());
    for (int i = 0; i < 20; ++i)
        Add("?VN10" + std::to_string(i % 8));
    EXPECT_FALSE(w->findChild<QPushButton *>("cmdAdd")->isEnabled());
    w->List()->topLevelItem(4)->setSelected(true);
    EXPECT_TRUE(w->findChild<QPushButton *>("cmdRemove")->isEnabled());
    w->RemoveClicked();
    EXPECT_EQ(w->List()->topLevelItemCount(), 19);
    EXPECT_TRUE(w->findChild<QPushButton *>("cmdAdd")->isEnabled());
    Add("again");
    EXPECT_EQ(Watch().Slots[4].DisplayName, "again");

    // The dialog lists the HAL's readable properties; write-only ones such as DATA.CLEAR are left
    // out.
    frmWatchAdd dialog(&s.HAL);
    QComboBox *combo = dialog.Combo();
    EXPECT_GT(combo->count(), 50);
    EXPECT_GE(combo->findText("Property: TONEA.FREQ"), 0);
    combo->setEditText("property: tonea.freq");
    dialog.AddClicked();
    const std::string result = dialog.Result();
    EXPECT_EQ(result.substr(0, result.find('|')), "TONEA.FREQ");
    EXPECT_EQ(result.substr(result.find('|'), 4), "|?HN");

    // A typed property name is the property; write-only properties are not offered.
    struct Case {
        const char *typed, *result;
    } cases[] = {{" tonea.freq", "TONEA.FREQ|?HN36"},
                 {"Property: DATA.CLEAR", "Property: DATA.CLEAR|Property: DATA.CLEAR"}};
    for (const Case &c : cases) {
        frmWatchAdd typed(&s.HAL);
        EXPECT_LT(typed.Combo()->findText("Property: DATA.CLEAR"), 0);
        EXPECT_LT(typed.Combo()->findText("Property: SYSTEM.RESTART"), 0);
        typed.Combo()->setEditText(c.typed);
        typed.AddClicked();
        EXPECT_EQ(typed.Result(), c.result);
    }
    // Cancel rejects the dialog and leaves Result empty.
    frmWatchAdd canceled(&s.HAL);
    canceled.Combo()->setEditText("?VN100");
    canceled.show();
    canceled.findChild<QPushButton *>("cmdCancel")->click();
    EXPECT_EQ(canceled.result(), QDialog::Rejected);
    EXPECT_EQ(canceled.Result(), "");
}

TEST_F(WatchWindow, TheListSurvivesSavingAndReopeningTheProject)
{
    Add("?GN1@2|?GN1@2");
    Add("TONEA.FREQ|?HN1");
    // The unchecked state must survive the save and reload as well as the entries.
    w->List()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    ProjectRecord project;
    project.Name = "demo";
    project.Path = s.Folder();
    const std::string file = s.Folder() + "/demo.prj";
    // WriteProjectFile returns an empty string on success; the test expects the file at
    // Path/Name.prj.
    ASSERT_EQ(WriteProjectFile(project, Watch(), "", ""), "");
    CloseChild(w);
    ASSERT_TRUE(WaitFor([] { return frmWatch::Loaded() == nullptr; }));

    // Clearing the watch first makes sure the reopened list comes from the file alone.
    Watch() = WatchState{};
    ProjectRecord reopened;
    ReadProjectFile(file, reopened, Watch());
    w = ShowDataWatch(*s.Mdi, &s.Comm, &s.HAL);
    ASSERT_EQ(w->List()->topLevelItemCount(), 2);
    EXPECT_EQ(w->List()->topLevelItem(1)->text(0), "TONEA.FREQ");
    EXPECT_EQ(w->List()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(w->List()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(WaitFor([&] { return !Data(0).isEmpty(); }));
}

TEST_F(WatchWindow, ThePlotReceivesSamplesAndTheCsvHoldsThem)
{
    Add("?GN1@2|?GN1@2");
    // ?HS2 answers with text, so it gets no series in the samples or the chart.
    Add("text|?HS2"); // a text answer is not plotted
    w->PlotClicked();
    frmPlot *plot = w->Plot();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        const auto *series = frmWatch::Samples().Find(0);
        return series && series->Samples.size() >= 5;
    }));
    EXPECT_EQ(frmWatch::Samples().Find(1), nullptr);
    ASSERT_TRUE(WaitFor([&] { return plot->Chart()->series().size() == 1; }));
    auto *line = static_cast<QLineSeries *>(plot->Chart()->series().front());
    EXPECT_EQ(line->name(), "?GN1@2");
    EXPECT_TRUE(WaitFor([&] { return line->count() >= 5; }));

    // Paused, the samples go on being kept but the line holds; Resume catches up.
    plot->PauseClicked();
    Quiet();
    const int held = line->count();
    const size_t samples = frmWatch::Samples().Find(0)->Samples.size();
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_EQ(Tick(), 2) << tick;
    EXPECT_GT(frmWatch::Samples().Find(0)->Samples.size(), samples);
    EXPECT_EQ(line->count(), held);
    plot->PauseClicked();
    EXPECT_GT(line->count(), held);

    const QString csv = QString::fromStdString(s.Folder()) + "/plot.csv";
    plot->ExportClicked(csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the final CRLF.
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "Time,Seconds,Entry,Value");
    EXPECT_TRUE(lines[1].contains(",?GN1@2,")) << lines[1].toStdString();
    EXPECT_FALSE(lines.join('\n').contains("text"));
}

// A file written is confirmed in the first panel, and the next save dialog
// starts in its folder.
TEST_F(WatchWindow, ExportConfirmsThePathAndTheNextDialogStartsThere)
{
    // Registers the main window so the export can report in its first panel; it is unregistered at
    // the end so later tests start without it.
    SetMainWindow(s.Mdi.get());
    Add("?GN1@2|?GN1@2");
    w->PlotClicked();
    frmPlot *plot = w->Plot();
    ASSERT_NE(plot, nullptr);
    const QString folder = QString::fromStdString(s.Folder()) + "/exports";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString csv = folder + "/plot.csv";
    plot->ExportClicked(csv);
    EXPECT_EQ(s.Mdi->PanelText(1), "CSV exported to " + QDir::toNativeSeparators(csv));
    QString start;
    QTimer timer;
    // An empty path makes ExportClicked open a modal save dialog; this 10 ms timer finds it,
    // records its start folder and rejects it.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            start = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    timer.start(10);
    plot->ExportClicked(QString());
    timer.stop();
    // Canonical paths make the comparison independent of symlinks and separators in the temporary
    // folder's path.
    EXPECT_EQ(QFileInfo(start).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    SetMainWindow(nullptr);
}

} // namespace
