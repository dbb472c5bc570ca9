#pragma once
#include "MaintenanceSession.h"

class QWidget;

// Help > "&Restore System Files..." and "&Update System Files...": the modal dialogs.
void ShowSystemRestore(MaintenanceSession &Session, QWidget *Parent);
void ShowSystemUpdate(MaintenanceSession &Session, QWidget *Parent);
