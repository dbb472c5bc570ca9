#include "MainMod.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("M.V. Atelier");
    QApplication::setOrganizationName("Morvane Vozareruviv");
    QApplication::setApplicationVersion(MV_VERSION_TEXT);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    return Main(app, arguments);
}
