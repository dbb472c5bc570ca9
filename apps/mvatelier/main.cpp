#include "frmMDI.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmMDI w;
    SetMainWindow(&w);
    w.resize(900, 600);
    w.show();
    w.StartTimer();
    return app.exec();
}
