// The compiler's progress window and status list as the build command uses them.
#include "TestApp.h"
#include "WindowPlacement.h"
#include "frmCstatus.h"
#include "frmMV31compiler.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

TEST(CompilerProgressWindow, EveryCompilationStartsAfresh)
{
    EnsureApp();
    frmMV31compiler window;
    window.Open();
    window.Phase("[Compiling...]", 70);
    window.Counters(300, 4, "main.src");
    window.Close();

    window.Open();
    EXPECT_EQ(window.windowTitle(), "Script Compiler:");
    EXPECT_EQ(window.findChild<QProgressBar *>("prgBar")->value(), 0);
    EXPECT_EQ(window.findChild<QLabel *>("labSource")->text(), "");
    EXPECT_EQ(window.findChild<QLabel *>("labLines")->text(), "0");
    EXPECT_EQ(window.findChild<QLabel *>("labErrors")->text(), "0");
    EXPECT_EQ(window.findChild<QLabel *>("labStatus")->text(), "...");
    window.Phase("[Reading Project Data...]", 4);
    EXPECT_EQ(window.windowTitle(), "Compiler Status:  [Reading Project Data...]");
    window.Close();
}

TEST(CompilerStatusWindow, ListLeavesAMarginAtTheRight)
{
    EnsureApp();
    frmCstatus &status = frmCstatus::Instance();
    const double dpi = status.logicalDpiX();
    struct Case {
        int InnerTwips;
        int ListTwips;
    } cases[] = {{6000, 5900}, {300, 200}, {195, 100}};
    for (const Case &c : cases) {
        status.resize(PixelsFromTwips(c.InnerTwips, dpi), 300);
        status.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(TwipsFromPixels(status.width(), dpi), c.InnerTwips) << "the test needs whole pixels";
        const QRect list = status.List()->geometry();
        EXPECT_EQ(list.topLeft(), QPoint(0, 0)) << c.InnerTwips;
        EXPECT_EQ(list.width(), PixelsFromTwips(c.ListTwips, dpi)) << c.InnerTwips;
        EXPECT_EQ(list.height(), status.height()) << c.InnerTwips;
    }
    status.close();
}

} // namespace
