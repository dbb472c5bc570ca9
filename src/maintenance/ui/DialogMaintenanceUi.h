#pragma once
#include "MaintenanceSession.h"
#include "MaintenanceUi.h"

class QWidget;

// Message boxes, the question and the hourglass of a maintenance dialog.
class DialogMessages
{
  public:
    static void Show(QWidget *Parent, MaintenanceUi::BoxKind Kind, const std::string &Title, const std::string &Text);
    static bool Ask(QWidget *Parent, const std::string &Title, const std::string &Text);
    static void Busy(bool On);
    // The main window's connection enabling and status text after a procedure.
    static void RefreshConnection(MaintenanceSession &Session);
};
