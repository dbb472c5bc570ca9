/*
 * Creates the one QApplication of the test program, on the offscreen platform unless another
 * platform is already set.
 */
#include "TestApp.h"

#include <QApplication>

void EnsureApp()
{
    // These are static because QApplication keeps references to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "projects_tests";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}
