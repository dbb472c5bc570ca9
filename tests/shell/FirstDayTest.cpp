// A new user's first day with the whole main window: sample projects opened
// one after the other, compiled with and without errors, loaded and run on the
// simulated MV-31, windows arranged.
#include "BuildCommands.h"
#include "EditorWindows.h"
#include "ExplorerCommands.h"
#include "MainMod.h"
#include "MdiWiring.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "SourceEditor.h"
#include "TestApp.h"
#include "WatchState.h"
#include "frmCstatus.h"
#include "frmMDI.h"
#include "frmSource.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Processes events until Done or the time is up.
bool WaitFor(const std::function<bool()> &Done, int TimeoutMs = 5000)
{
    // Waits by spinning the event loop rather than by sleeping.
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        // Each pass handles events for up to 10 ms, so timers, focus changes and device replies
        // can arrive. Passing TimeoutMs returns false, so ASSERT_TRUE reports a timeout instead of
        // the test hanging.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A program folder with the installed data and mvsim, the main window wired
// to the project commands as start-up does, and the prompts answered from a list.
class FirstDay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(dir.isValid());
        const std::string data = std::string(MV_SOURCE_DIR) + "/data/";
        // Copies the installed data into the scratch folder, so tests can change sample projects
        // and their files freely.
        for (const char *folder : {"targets", "lib", "projects"})
            fs::copy(data + folder, File(folder), fs::copy_options::recursive);
        // Links the built simulator into the program folder beside the copied data.
        fs::create_symlink(std::string(MV_BIN_DIR) + "/mvsim", File("mvsim"));
        // Points the program at the scratch folder and resets the shell and watch state, so
        // earlier tests leave nothing behind.
        OverrideProgramFolder(Folder());
        ResetShellState(Folder());
        Watch() = WatchState{};

        mdi = std::make_unique<frmMDI>();
        SetMainWindow(mdi.get());
        // Wiring connects the main window's commands to the session, as start-up does, before the
        // project is reset for start-up.
        WireMainWindow(*mdi, session);
        ResetProjectForStartup();
        mdi->resize(1000, 700);
        mdi->show();
        // Every prompt is recorded. Each prompt, of any kind, uses up one queued reply (an empty
        // reply once the queue is empty) and one queued answer (Yes once that queue is empty).
        // Input prompts always answer Ok, with the reply as their text.
        SetPromptResponder([this](const Prompt &p, std::string &reply) {
            prompts.push_back(p);
            reply = replies.empty() ? std::string() : replies.front();
            if (!replies.empty())
                replies.pop_front();
            PromptAnswer a = answers.empty() ? PromptAnswer::Yes : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return p.Kind == PromptKind::Input ? PromptAnswer::Ok : a;
        });
    }

    void TearDown() override
    {
        // The responder is cleared first, so nothing raised during teardown takes answers from it.
        SetPromptResponder({});
        if (frmSource *source = SourceWindow())
            source->SetFileChanged(false);
        mdi->MdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        mdi.reset();
        SetMainWindow(nullptr);
        // Project hooks, build devices and the program folder override are reset, because later
        // tests would otherwise inherit them.
        ProjectHooks() = ProjectWindowHooks{};
        BuildDevices() = ProjectDevices{};
        OverrideProgramFolder("");
    }

    std::string Folder() const { return dir.path().toStdString(); }
    std::string File(const std::string &name) const { return Folder() + "/" + name; }
    std::string Sample(const std::string &name) const
    {
        return File("projects/standard/" + name + "/" + name + ".prj");
    }

    // Connects the session to a simulated MV-31 on port 1.
    void Connect()
    {
        // Port 1 is mapped to the simulator with a state file in the scratch folder. Ports 2 to 4
        // point at paths that do not exist.
        std::ofstream(File("MvAt.ini")) << "[PORTS]\r\nPort1=sim:1:" << File("state")
                                        << "\r\nPort2=/dev/mvat-none2\r\nPort3=/dev/mvat-none3\r\n"
                                           "Port4=/dev/mvat-none4\r\n";
        session.Comm.SetProgramFolder(QString::fromStdString(Folder()));
        DeviceConnection &r = session.Record;
        // Selects port 1, speed 4, target index 1 and that target's data files from the copied
        // targets folder.
        r.Port = 1;
        r.NomSpeed = 4;
        r.TargetIndex = 1;
        r.CommFile = File("targets/mv31v4_comm.dat");
        r.HalFile = File("targets/mv31v4_hal.dat");
        r.FfsFile = File("targets/mv31v4_ffs.dat");
        r.VtpFile = File("targets/mv31v4_vtp.dat");
        session.Main.SetUi(mdi.get());
        session.Main.Init_DeviceCommunications();
        session.Main.Init_GetDeviceInfo(0);
        // A failed connection stops the test here and prints the record's error text.
        ASSERT_TRUE(session.Comm.ConnectStatus()) << r.ErrorText;
        // The software version must contain '[' before the main window is enabled for the
        // connection.
        ASSERT_NE(r.SoftwareVersion.find('['), std::string::npos) << r.SoftwareVersion;
        mdi->EnableForConnection(true);
    }

    // The source windows in the main window.
    QList<frmSource *> SourceWindows() const
    {
        QList<frmSource *> found;
        // Keeps only the subwindows whose widget is a source window.
        for (QMdiSubWindow *sub : mdi->MdiArea()->subWindowList())
            if (auto *source = dynamic_cast<frmSource *>(sub->widget()))
                found.append(source);
        return found;
    }

    std::vector<std::string> PromptTitles() const
    {
        std::vector<std::string> titles;
        for (const Prompt &p : prompts)
            titles.push_back(p.Title);
        return titles;
    }

    QTemporaryDir dir;
    AtelierSession session;
    std::unique_ptr<frmMDI> mdi;
    std::vector<Prompt> prompts;
    std::deque<PromptAnswer> answers;
    std::deque<std::string> replies;
};

TEST_F(FirstDay, OneSourceWindowFollowsEveryOpenedProject)
{
    struct Step {
        const char *what;
        std::function<void()> run;
        const char *firstEntry;
    } steps[] = {
        {"open counter", [&] { OpenProject(Sample("counter")); }, "main.src"},
        {"open dialtone", [&] { OpenProject(Sample("dialtone")); }, "dialtone.src"},
        {"open dialtone again", [&] { OpenProject(Sample("dialtone")); }, "dialtone.src"},
        {"new project cancelled",
         [&] {
             // Cancel in the project settings of a new project keeps the open one.
             AnswerNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
             // AnswerNextModal handles the next modal dialog that opens. Rejecting the settings
             // here leaves dialtone's window in place.
             mdi->RunCommand(Cmd::NewProject);
         },
         "dialtone.src"},
        {"new project",
         [&] {
             AnswerNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); });
             mdi->RunCommand(Cmd::NewProject);
         },
         "[untitled]"},
        {"open counter after new", [&] { OpenProject(Sample("counter")); }, "main.src"},
    };
    // Six No answers are queued for whatever the steps ask. After that the responder answers Yes.
    answers = {PromptAnswer::No, PromptAnswer::No, PromptAnswer::No, PromptAnswer::No, PromptAnswer::No,
               PromptAnswer::No};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        QApplication::processEvents();
        const QList<frmSource *> windows = SourceWindows();
        ASSERT_EQ(windows.size(), 1);
        EXPECT_EQ(windows.front(), SourceWindow());
        EXPECT_TRUE(windows.front()->isVisible());
        ASSERT_FALSE(windows.front()->Files().empty());
        EXPECT_EQ(windows.front()->CurrentEntryText().rfind(s.firstEntry, 0), 0u)
            << windows.front()->CurrentEntryText();
        // A new untitled project has no source text, so only real projects are checked for text.
        if (std::string(s.firstEntry) != "[untitled]")
            EXPECT_FALSE(windows.front()->Editor()->Text8().empty());
        // View > Source File(s) brings the same window forward.
        mdi->RunCommand(Cmd::SourceFiles);
        EXPECT_EQ(SourceWindows().size(), 1);
    }
}

// Adds Line at the end of the shown source, as typed.
void TypeLine(const std::string &Line)
{
    frmSource *source = SourceWindow();
    ASSERT_NE(source, nullptr);
    // Replaces the whole text with the old text plus Line and CRLF, then sets the changed flag as
    // typing would.
    source->Editor()->SetText8(source->Editor()->Text8() + Line + "\r\n");
    source->SetFileChanged(true);
}

std::vector<std::string> StatusLines()
{
    std::vector<std::string> lines;
    // Returns no lines while the compiler status window is not loaded.
    if (!frmCstatus::Loaded())
        return lines;
    QListWidget *list = frmCstatus::Instance().List();
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

bool AnyLineStartsWith(const std::vector<std::string> &Lines, const std::string &Start)
{
    for (const std::string &l : Lines)
        if (l.rfind(Start, 0) == 0)
            return true;
    return false;
}

TEST_F(FirstDay, LoadAndRunAsksBeforeSendingAnOlderProgram)
{
    Connect();
    OpenProject(Sample("dialtone"));
    Compile(0);
    // The first compile succeeds, and the typed line then breaks the second compile.
    ASSERT_EQ(StatusLines().at(0), "Compiling...No Errors.");
    TypeLine("X = 1 +");
    Compile(0);
    ASSERT_TRUE(AnyLineStartsWith(StatusLines(), "Line:  "));
    const std::string obc = File("projects/standard/dialtone/dialtone.obc");
    // The failed compile leaves the program from the first compile on disk, so Load & Run has
    // something older to send.
    ASSERT_TRUE(fs::exists(obc)); // the compiler keeps the older program

    // With No, only a "Load & Run" question is asked. Nothing is loaded, and the status panel says
    // the program is older than the sources.
    answers = {PromptAnswer::No};
    mdi->RunCommand(Cmd::LoadRun);
    ASSERT_EQ(PromptTitles(), std::vector<std::string>{"Load & Run"});
    EXPECT_NE(prompts[0].Text.find("The last compile of project:  dialtone  failed"), std::string::npos);
    EXPECT_FALSE(Shell().ProgramLoaded);
    EXPECT_NE(mdi->PanelText(1).toStdString().find("older than the sources"), std::string::npos);

    // With Yes, the older program is loaded with no second question, so the prompt count grows by
    // exactly one.
    answers = {PromptAnswer::Yes};
    mdi->RunCommand(Cmd::LoadRun);
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(Shell().ProgramLoaded);

    // Mended and compiled: sent without a question; then a source changed on
    // disk after the compile asks again, also before writing to flash.
    SourceWindow()->Editor()->SetText8(SourceWindow()->Editor()->Text8().substr(
        0, SourceWindow()->Editor()->Text8().find("X = 1 +")));
    SourceWindow()->SetFileChanged(true);
    Compile(0);
    ASSERT_EQ(StatusLines().at(0), "Compiling...No Errors.");
    prompts.clear();
    mdi->RunCommand(Cmd::LoadRun);
    EXPECT_TRUE(prompts.empty()) << prompts.front().Title;
    const std::string src = File("projects/standard/dialtone/dialtone.src");
    // Dates the source two seconds after the compiled program, so both Load & Run and writing to
    // flash ask about it. Two No answers are queued for them.
    fs::last_write_time(src, fs::last_write_time(obc) + std::chrono::seconds(2));
    answers = {PromptAnswer::No, PromptAnswer::No};
    mdi->RunCommand(Cmd::LoadRun);
    mdi->RunCommand(Cmd::LoadProgramIntoFlash);
    ASSERT_EQ(PromptTitles(), (std::vector<std::string>{"Load & Run", "Write Program to Flash"}));
    EXPECT_NE(prompts[0].Text.find("was changed after the program was compiled"), std::string::npos);
}

TEST_F(FirstDay, ProgramCommandsShowTheRefusalOrAConfirmation)
{
    Connect();
    OpenProject(Sample("counter"));
    struct Case {
        Cmd command;
        const char *reply;
        const char *panel;
    } cases[] = {
        {Cmd::RunFlashProgram, "999", "Run Flash Program refused by the device:  Err=No program file 999"},
        {Cmd::Stop, "", "Program stopped on VTP 2."},
        {Cmd::StopAll, "", "All programs stopped."},
        {Cmd::ResetDevice, "", "Device reset: all programs stopped, start-up program started."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        replies = {c.reply};
        mdi->StatusUpdate(ShellWindow::StatusInfo, "-");
        mdi->RunCommand(c.command);
        EXPECT_EQ(mdi->PanelText(1).toStdString(), c.panel);
        EXPECT_EQ(mdi->PanelText(2).toStdString(), "Ready");
    }
    // Exactly one prompt was raised over all four commands.
    EXPECT_EQ(PromptTitles(), std::vector<std::string>{"Run Program File"}); // no extra boxes
}

TEST_F(FirstDay, ArrangedWindowsStayUsable)
{
    OpenProject(Sample("counter"));
    frmCstatus::Instance().ShowInMain();
    QApplication::processEvents();
    // The work area is measured once, before the windows are arranged.
    const QSize area = mdi->MdiArea()->viewport()->size();
    auto sub = [&](const char *name) -> QMdiSubWindow * {
        for (QMdiSubWindow *w : mdi->MdiArea()->subWindowList())
            if (w->widget() && w->widget()->objectName() == name)
                return w;
        return nullptr;
    };
    ASSERT_NE(sub("frmSource"), nullptr);
    ASSERT_NE(sub("frmCstatus"), nullptr);
    for (Cmd c : {Cmd::Cascade, Cmd::TileHorizontally, Cmd::TileVertically}) {
        SCOPED_TRACE(static_cast<int>(c));
        mdi->RunCommand(c);
        QApplication::processEvents();
        const QRect source = sub("frmSource")->geometry(), status = sub("frmCstatus")->geometry();
        // After each arrangement the status window spans at least a quarter of the area each way
        // and the source window at least half. The source window must also cover at least as much
        // area as the status window.
        EXPECT_GE(status.height(), area.height() / 4);
        EXPECT_GE(status.width(), area.width() / 4);
        EXPECT_GE(source.height(), area.height() / 2);
        EXPECT_GE(source.width(), area.width() / 2);
        EXPECT_GE(source.width() * source.height(), status.width() * status.height());
    }
}

// The flash explorer opens wholly inside the work area, title bar included,
// beside the project's windows, at the sizes of small and large screens.
TEST_F(FirstDay, FlashExplorerOpensInsideTheWorkArea)
{
    Connect();
    OpenProject(Sample("counter"));
    frmCstatus::Instance().ShowInMain();
    // At three main-window sizes the windows are cascaded and the explorer is opened. Its whole
    // frame must fit inside the viewport's rectangle, and it is closed before the next size.
    for (const QSize size : {QSize(1200, 750), QSize(1600, 1000), QSize(800, 560)}) {
        SCOPED_TRACE(size.width());
        mdi->resize(size);
        QApplication::processEvents();
        mdi->RunCommand(Cmd::Cascade);
        OpenExplorer(*mdi, session); // as File > Flash Files does
        QApplication::processEvents();
        QMdiSubWindow *explorer = nullptr;
        for (QMdiSubWindow *w : mdi->MdiArea()->subWindowList())
            if (w->widget() && w->widget()->objectName() == "frmExplorer")
                explorer = w;
        ASSERT_NE(explorer, nullptr);
        const QRect area(QPoint(0, 0), mdi->MdiArea()->viewport()->size());
        EXPECT_TRUE(area.contains(explorer->geometry()))
            << explorer->geometry().x() << "," << explorer->geometry().y() << " " << explorer->width() << "x"
            << explorer->height() << " in " << area.width() << "x" << area.height();
        CloseExplorer();
        QApplication::processEvents();
    }
}

TEST_F(FirstDay, OpeningAnotherProjectClearsTheCompilerMessages)
{
    OpenProject(Sample("dialtone"));
    TypeLine("X = 1 +");
    Compile(0);
    ASSERT_TRUE(AnyLineStartsWith(StatusLines(), "Line:  "));
    // The answer No is queued for the question that opening another project may raise.
    answers = {PromptAnswer::No};
    OpenProject(Sample("counter"));
    // Opening another project empties the error list left by the failed compile.
    EXPECT_EQ(StatusLines(), std::vector<std::string>{});
}

TEST_F(FirstDay, SourceAddedAsNewCompilesAtOnce)
{
    OpenProject(Sample("counter"));
    // The name is added only to the project's list, so the file does not exist yet and is shown
    // with a "[new]" suffix.
    Project().Sources.push_back("extra.src");
    SourceWindow()->UpdateSourceFiles();
    ASSERT_EQ(SourceWindow()->Files().back().Display, "extra.src   - [new]");
    // The compile creates the file, succeeds, and drops the suffix.
    Compile(0);
    EXPECT_EQ(StatusLines().at(0), "Compiling...No Errors.");
    EXPECT_TRUE(fs::exists(File("projects/standard/counter/extra.src")));
    EXPECT_EQ(SourceWindow()->Files().back().Display, "extra.src");
}

TEST_F(FirstDay, ClickOnAnErrorPutsTheFocusIntoTheSourceAtItsLine)
{
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    OpenProject(Sample("dialtone"));
    TypeLine("X = 1 +");
    Compile(0);
    QListWidget *list = frmCstatus::Instance().List();
    int row = -1;
    // Finds the first row that holds an error line.
    for (int i = 0; i < list->count() && row < 0; ++i)
        if (list->item(i)->text().startsWith("Line:  "))
            row = i;
    ASSERT_GE(row, 0);
    // The compiler's progress window took the activation: back to the main window.
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    frmCstatus::Instance().ShowInMain();
    list->setFocus();
    ASSERT_TRUE(WaitFor([&] { return list->hasFocus(); }));
    const QRect rect = list->visualItemRect(list->item(row));
    // Clicks the middle of the error row inside the list's viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(WaitFor([] { return SourceWindow()->Editor()->hasFocus(); }));
    // The editor takes the focus, and the line indicator and a non-empty selection show that the
    // source moved to the error's line.
    EXPECT_EQ(SourceWindow()->LineText().toStdString().rfind("Line: ", 0), 0u);
    EXPECT_GT(SourceWindow()->Editor()->SelectionLength(), 0u);
}

TEST_F(FirstDay, SourceAloneFillsTheWorkAreaAndGoesToALine)
{
    OpenProject(Sample("counter"));
    auto *sub = qobject_cast<QMdiSubWindow *>(SourceWindow()->parentWidget());
    ASSERT_NE(sub, nullptr);
    // A lone source window fills the whole work area, starting at its top-left corner.
    EXPECT_EQ(sub->geometry(), QRect(QPoint(0, 0), mdi->MdiArea()->viewport()->size()));

    // Edit > Go to Line... (Ctrl+G): the caret at the start of the line typed.
    QAction *goTo = mdi->findChild<QAction *>("mnuEditGoTo");
    ASSERT_NE(goTo, nullptr);
    EXPECT_EQ(goTo->shortcut().toString(), "Ctrl+G");
    ASSERT_TRUE(WaitFor([&] { return goTo->isEnabled(); }));
    // The next modal dialog must be the Go to Line box. It is given 5 and accepted.
    AnswerNextModal([](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Go to Line");
        box->setIntValue(5);
        box->accept();
    });
    // Typed in the source text, as a user does.
    mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    SourceWindow()->Editor()->setFocus();
    ASSERT_TRUE(WaitFor([] { return SourceWindow()->Editor()->hasFocus(); }));
    // The shortcut is typed into the editor, so it must reach the command from there.
    QTest::keyClick(SourceWindow()->Editor(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(SourceWindow()->Editor()->CaretLine(), 5);
    EXPECT_EQ(SourceWindow()->LineText(), "Line: 5");
    EXPECT_EQ(SourceWindow()->Editor()->SelectionLength(), 0u);
}

TEST_F(FirstDay, FindWindowStaysOffTheMatch)
{
    mdi->move(0, 0);
    OpenProject(Sample("counter"));
    SourceEditor *editor = SourceWindow()->Editor();
    const size_t at = editor->Text8().find("SECS = SECS + 1");
    ASSERT_NE(at, std::string::npos);
    // Selects the first four characters of the match before the Find window opens.
    editor->SelectRange(at, at + 4);
    mdi->RunCommand(Cmd::Find);
    QWidget *find = mdi->findChild<QWidget *>("frmFind");
    // The Find window may be a child of the main window or a visible top-level window, so both
    // places are searched.
    if (!find)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmFind" && w->isVisible())
                find = w;
    ASSERT_NE(find, nullptr);
    // Turns the selection start into screen coordinates through the editor's point queries and
    // spans a 30 by 12 box from there. The Find window's frame must not overlap that box.
    auto matchRect = [&] {
        const long pos = static_cast<long>(editor->SelectionStart());
        const int x = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
        const int y = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
        return QRect(editor->viewport()->mapToGlobal(QPoint(x, y)), QSize(30, 12));
    };
    EXPECT_FALSE(find->frameGeometry().intersects(matchRect())) << find->frameGeometry().y() << " " << matchRect().y();
    find->close();
}

TEST_F(FirstDay, NewSampleProjectsCompileAndRun)
{
    Connect();
    struct Case {
        const char *project;
        const char *query;
        // Each project is compiled, loaded and run in one command. Its query is then polled for up
        // to 20 seconds until the answer meets its condition, with -1 when a query fails.
        std::function<bool(double)> done; // on the query's answer
    } cases[] = {
        // Ten rallies between VTP 2 and VTP 3 through global registers.
        {"rally", "?GN10002", [](double rallies) { return rallies == 10; }},
        // Readings of the measured level in a loop: the last one in its range.
        {"levelmeter", "?GN10001", [](double readings) { return readings >= 3; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project);
        answers = {PromptAnswer::No};
        OpenProject(Sample(c.project));
        mdi->RunCommand(Cmd::CompileLoadRun);
        ASSERT_EQ(StatusLines().at(0), "Compiling...No Errors.");
        ASSERT_TRUE(Shell().ProgramLoaded);
        auto value = [&] {
            std::string reply;
            return session.Main.SyncQuery(c.query, reply) ? std::atof(reply.c_str()) : -1.0;
        };
        ASSERT_TRUE(WaitFor([&] { return c.done(value()); }, 20000));
    }
    // The loop ends with levelmeter still running, so these registers hold its level and its peak.
    std::string level, peak;
    ASSERT_TRUE(session.Main.SyncQuery("?GN10002", level));
    ASSERT_TRUE(session.Main.SyncQuery("?GN10003", peak));
    // The level must lie between 0.2 and 0.3, and the peak must be at least the level.
    EXPECT_GE(std::atof(level.c_str()), 0.2);
    EXPECT_LE(std::atof(level.c_str()), 0.3);
    EXPECT_GE(std::atof(peak.c_str()), std::atof(level.c_str()));
}

} // namespace
