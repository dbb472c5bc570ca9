/*
 * Qt side of the maintenance dialogs: message boxes, a yes/no question, the wait cursor and a
 * refresh of the main window's connection state, each a static helper given its parent widget.
 */
#include "DialogMaintenanceUi.h"

#include "InitDeviceConnection.h"
#include "ShellWindow.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QApplication>
#include <QMessageBox>

void DialogMessages::Show(QWidget *Parent, MaintenanceUi::BoxKind Kind, const std::string &Title,
                          const std::string &Text)
{
    // Title and text bytes are read as Latin-1.
    const QString title = QString::fromLatin1(Title.c_str()), text = QString::fromLatin1(Text.c_str());
    switch (Kind) {
    case MaintenanceUi::BoxKind::Information:
        QMessageBox::information(Parent, title, text);
        break;
    case MaintenanceUi::BoxKind::Warning:
        QMessageBox::warning(Parent, title, text);
        break;
    case MaintenanceUi::BoxKind::Critical:
        QMessageBox::critical(Parent, title, text);
        break;
    }
}

bool DialogMessages::Ask(QWidget *Parent, const std::string &Title, const std::string &Text)
{
    // Any answer other than Yes gives false.
    return QMessageBox::question(Parent, QString::fromLatin1(Title.c_str()), QString::fromLatin1(Text.c_str()),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DialogMessages::Busy(bool On)
{
    // Qt stacks override cursors, so each Busy(true) needs a matching Busy(false).
    if (On)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void DialogMessages::RefreshConnection(MaintenanceSession &Session)
{
    // Nothing happens when there is no main window.
    if (ShellWindow *main = MainWindow()) {
        const frmComm &comm = Session.Main.Comm();
        main->EnableForConnection(comm.ConnectStatus());
        main->StatusUpdate(ShellWindow::StatusInfo, ConnectionStatusText(comm));
    }
}
