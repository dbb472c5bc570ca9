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
    std::vector<double> times, cpuTimes;
    times.reserve(static_cast<size_t>(keys));
    cpuTimes.reserve(static_cast<size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        const char c = typed[i % 24];
        const std::clock_t cpu = std::clock();
        QElapsedTimer t;
        t.start();
        if (c == '\r')
            QTest::keyClick(editor, Qt::Key_Return);
        else
            QTest::keyClick(editor, c);
        if (!std::getenv("NOREPAINT"))
            editor->repaint();
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
        cpuTimes.push_back(static_cast<double>(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::printf("lines %d, keys %d, open %.1f ms\n", lines, keys, openMs);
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
