// mvat: the instrument from the command line. See "mvat --help".
#include "CliCommands.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char *argv[])
{
    // Started before the application object exists, so the time printed when MVAT_TIMING is set
    // covers startup as well as the command.
    StartCliClock();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("mvat");
    QCoreApplication::setApplicationVersion(MV_VERSION_TEXT);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = RunMvat(arguments, QCoreApplication::applicationDirPath().toStdString());
    // Only whether the variable is set counts; its value is ignored.
    if (qEnvironmentVariableIsSet("MVAT_TIMING"))
        std::cerr << "Done after " << CliClockMs() << " ms" << std::endl;
    return status;
}
