// mvatls: the language server of the instrument's language, over standard input and output.
//   mvatls [--stdio]
// Exit status: 0 after "shutdown" and "exit", 1 when "exit" or the end of input comes
// without "shutdown", 2 for bad arguments.

#include "LspServer.h"
#include "StandardStreams.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{

const char *const HelpText =
    "usage: mvatls [--stdio]\n"
    "\n"
    "The language server of MV Atelier: an editor starts it and speaks the Language\n"
    "Server Protocol with it over standard input and output. It checks the project a\n"
    "source belongs to while it is edited (the .prj file in the source's folder that\n"
    "lists it, or the one named by the initialization option \"project\") and answers\n"
    "completion, hover, go to definition, references and the outline of a file.\n"
    "Target data and language files come from the program folder, beside mvatls.\n"
    "\n"
    "  --stdio   standard input and output (the default and only transport)\n"
    "  --help    this text\n"
    "\n"
    "Exit status: 0 after shutdown and exit, 1 when exit or the end of input comes\n"
    "without shutdown, 2 bad arguments.\n";

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << HelpText;
            return 0;
        }
        if (a != "--stdio") {
            std::cerr << "mvatls: unexpected argument \"" << a << "\"  (usage: mvatls [--stdio])\n";
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    LspServer server(QCoreApplication::applicationDirPath());
    auto *streams = new StandardStreams; // lives until exit: its reading thread refers to it
    QObject::connect(&server, &LspServer::Output, &StandardStreams::Write);
    QObject::connect(streams, &StandardStreams::Received, &server, &LspServer::Receive);
    QObject::connect(streams, &StandardStreams::Ended, &server, &LspServer::InputEnded);
    QObject::connect(&server, &LspServer::Finished, &app, [](int code) {
        std::fflush(stdout);
        // The reading thread may still wait on standard input: end without unwinding.
        std::_Exit(code);
    });
    streams->Start();
    return app.exec();
}
