/*
 * Each call builds a fresh dialog on the session, runs it modally and destroys it when exec
 * returns.
 */
#include "MaintenanceDialogs.h"

#include "frmSystemRestore.h"
#include "frmUpdate.h"

void ShowSystemRestore(MaintenanceSession &Session, QWidget *Parent)
{
    frmSystemRestore dialog(Session, Parent);
    dialog.exec();
}

void ShowSystemUpdate(MaintenanceSession &Session, QWidget *Parent)
{
    frmUpdate dialog(Session, Parent);
    dialog.exec();
}
