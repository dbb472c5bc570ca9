// Opens a 20 000-line source in the editor with instant help on and types
// 1 000 keys into its middle, timing each key with the repaint it causes.
// Usage: editor_keys_bench [lines] [keys]   (QT_QPA_PLATFORM=offscreen or under Xvfb)
// Environment: NOHELP=1 help pane off, NOLEXER=1 no colouring, NOREPAINT=1 no
// forced repaint per key, EDITOR_GRAB=prefix pictures of the window and a printed PDF.
#include "ProgramFolder.h"
#include "ProjectSession.h"
#include "SourceEditor.h"
#include "clsHAL.h"
#include "frmFind.h"
#include "frmPrint.h"
#include "frmProject.h"
#include "LanguageAssist.h"
#include "frmSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int keys = argc > 2 ? std::atoi(argv[2]) : 1000;

    QTemporaryDir dir;
    OverrideProgramFolder(MV_BIN_DIR);
    ResetProjectSession();
    Project().Name = "bench";
    Project().Path = dir.path().toStdString();
    Project().Sources = {"big.src"};
    Project().VtpVersion = 4.0f;
    {
        std::ofstream out(dir.path().toStdString() + "/big.src", std::ios::binary);
        for (int i = 0; i < lines; ++i)
            out << "    TONEA.FREQ = " << i << " + ABS(X) ' line " << i << "\r\n";
    }
    // A project file, so that the language service checks the project while keys are typed.
    std::ofstream(dir.path().toStdString() + "/bench.prj", std::ios::binary)
        << "[GENERAL]\r\nName=bench\r\nTitle=Keystrokes\r\nProgramNumber= 1\r\n\r\n[SOURCE]\r\nNumber= 1\r\n"
           "Source1=big.src\r\n\r\n[SYMBOL]\r\nNumber= 0\r\n\r\n[LIBRARY]\r\nNumber= 0\r\n\r\n[OPTIONS]\r\n"
           "Target=MV-31\r\nVersion=4.10\r\nDebug=-1\r\nStartVTP=1\r\nStartProcess=Start\r\nMaxErrorCount=20\r\n";
    // CHECK_EVERY=N starts a check of the project every N keys (0: none);
    // typing without pauses would otherwise never start one.
    const int checkEvery = std::getenv("CHECK_EVERY") ? std::atoi(std::getenv("CHECK_EVERY")) : 25;
    clsHAL hal;
    hal.SetDeviceFile(std::string(MV_BIN_DIR) + "/targets/mv31v4_hal.dat");

    QElapsedTimer open;
    open.start();
    frmSource window;
    window.SetHal(&hal);
    window.resize(1000, 700);
    window.show();
    window.UpdateSourceFiles();
    window.SetVtpVersion(4.0f);
    window.SetInstantHelp(std::getenv("NOHELP") ? 0 : 1);
    QApplication::processEvents();
    const double openMs = open.nsecsElapsed() / 1e6;

    SourceEditor *editor = window.Editor();
    if (std::getenv("NOLEXER"))
        editor->setLexer(nullptr);
    editor->setFocus();
    editor->setCursorPosition(lines / 2, 0);
    editor->ensureLineVisible(lines / 2 + 12);
    QApplication::processEvents();

    const char *typed = "IF TONEA.FREQ > 10 THEN\r";
    // Wall time per key, and the processor time the program spent on it
    // (the second is not inflated when other programs share the machine).
    std::vector<double> times, cpuTimes, threadTimes;
    // Processor time of the GUI thread alone (background checks run on others).
    auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    times.reserve(static_cast<size_t>(keys));
    cpuTimes.reserve(static_cast<size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        const char c = typed[i % 24];
        const std::clock_t cpu = std::clock();
        const double thread = threadMs();
        QElapsedTimer t;
        t.start();
        if (checkEvery > 0 && i % checkEvery == 0)
            window.Assist()->FileShown();
        if (c == '\r')
            QTest::keyClick(editor, Qt::Key_Return);
        else
            QTest::keyClick(editor, c);
        if (!std::getenv("NOREPAINT"))
            editor->repaint();
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
        cpuTimes.push_back(static_cast<double>(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
        threadTimes.push_back(threadMs() - thread);
    }
    std::printf("lines %d, keys %d, open %.1f ms, background checks applied %d\n", lines, keys, openMs,
                window.Assist()->ChecksApplied());
    auto report = [keys](const char *What, const std::vector<double> &Times) {
        std::vector<double> sorted = Times;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : Times)
            sum += v;
        std::printf("%s per key: mean %.2f ms, median %.2f ms, p99 %.2f ms, max %.2f ms, over 16 ms: %ld\n",
                    What, sum / keys, sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back(),
                    static_cast<long>(std::count_if(Times.begin(), Times.end(), [](double v) { return v > 16.0; })));
    };
    report("wall", times);
    report("cpu ", cpuTimes);
    report("gui thread cpu", threadTimes);
    // EDITOR_GRAB=prefix saves pictures of the window with and without the help pane.
    if (const char *grab = std::getenv("EDITOR_GRAB")) {
        editor->setCursorPosition(lines / 2 + 3, 10);
        editor->MarkErrorLines({lines / 2 + 2});
        QTest::keyClicks(editor, "ton");
        QApplication::processEvents();
        window.grab().save(QString(grab) + "_help.png");
        window.SetInstantHelp(0);
        QApplication::processEvents();
        window.grab().save(QString(grab) + "_nohelp.png");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString(grab) + ".pdf");
        frmPrint print(&printer);
        print.ProgramTitle = "Atelier  [1.0.0]";
        print.BodyTitle = "Source File:  big.src   [project:  bench]";
        print.BodyFontName = "Courier New";
        print.BodyTab = 19.5;
        print.Body = editor->Text8().substr(0, 6000) + "\tLONG LINE " + std::string(40, 'x') +
                     " and some more words to wrap around the right margin of the page, twice over, to show "
                     "the mark\r\n";
        print.PrintAll();
        frmFind find(editor);
        find.Replace(true);
        find.show();
        QApplication::processEvents();
        find.grab().save(QString(grab) + "_find.png");
        frmProject settings;
        settings.show();
        QApplication::processEvents();
        settings.grab().save(QString(grab) + "_project.png");
    }
    window.SetFileChanged(false);
    return 0;
}
