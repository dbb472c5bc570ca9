/*
 * Starts the development environment. Help and version requests are answered on standard output
 * and end the program before the QApplication is created. Otherwise the application gets its name,
 * organization and version, and every argument except the program path is handed to Main, whose
 * result becomes the exit status.
 */
#include "MainMod.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace
{
const char *const HelpText = "usage: mvatelier [PROJECT.prj] [/HOP] [/END] [/ACX SCRIPT.acx]\n"
                             "\n"
                             "M.V. Atelier, the development environment for the MV family of programmable\n"
                             "telephony test instruments: edit, compile, load and run programs, watch them\n"
                             "run, manage the files in the instrument's flash, drive its control panels and\n"
                             "restore or update its system software. Without hardware it talks to mvsim.\n"
                             "\n"
                             "  PROJECT.prj      open this project at start (instead of the recent ones)\n"
                             "  /HOP             open the control panel of the connected instrument\n"
                             "  /ACX SCRIPT.acx  run an auto-config script once connected; it takes the\n"
                             "                   rest of the line as the script's path, so it comes last\n"
                             "  /END             close after the switches: messages go to standard error\n"
                             "                   and the exit status is 1 when one was an error\n"
                             "  --help           this text\n"
                             "  --version        the version\n"
                             "\n"
                             "Files: a writable program folder holds MvAt.ini, the simulators' state\n"
                             "(sim/T) and the projects. An installed program leaves its folder untouched:\n"
                             "MvAt.ini is kept in ~/.config/mvatelier, the simulators' state in\n"
                             "~/.local/share/mvatelier, and projects in ~/MvAtelier, where the first start\n"
                             "copies the standard sample projects.\n";
} // namespace

int main(int argc, char *argv[])
{
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        // Every argument is scanned, so --help or -h anywhere answers, even after a project file
        // or an unknown switch; whichever of help and version comes first decides.
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            // The same text the application version is set to below.
            std::printf("mvatelier %s\n", MV_VERSION_TEXT);
            return 0;
        }
    }
    // The switches such as /HOP and /ACX are left to Main; nothing here checks them.
    QApplication app(argc, argv);
    QApplication::setApplicationName("M.V. Atelier");
    QApplication::setOrganizationName("Morvane Vozareruviv");
    QApplication::setApplicationVersion(MV_VERSION_TEXT);
    QStringList arguments = QApplication::arguments();
    // The first entry is the program path, so Main gets only the user's arguments, e.g. "x.prj
    // /HOP".
    arguments.removeFirst();
    return Main(app, arguments);
}
