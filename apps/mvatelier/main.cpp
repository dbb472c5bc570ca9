#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setObjectName("frmMDI");
    w.setWindowTitle("M.V. Atelier");
    w.resize(900, 600);
    w.show();
    return app.exec();
}
