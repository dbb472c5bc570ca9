#pragma once
#include <string>

class ChildPanelWindow;
class QMdiArea;
class QWidget;
class clsHAL;
class frmComm;

// The MV-4410 (Type 2) or MV-6620 (Type 3) panel: the one already open in Area,
// resumed, or a new one given the link and the HAL object. nullptr for other types.
// The caller shows it as a child window and then allows it to communicate.
ChildPanelWindow *ChildPanelFor(int Type, QMdiArea *Area, QWidget *Parent, frmComm *CD, clsHAL *HOP);

// The instrument connected is now of Type (1 to 3, 0 another model): the MV-4410 or
// MV-6620 panel open in Area for another type is closed. Returns the model whose
// panel was closed ("MV-4410", "MV-6620"), or empty text.
std::string CloseOtherChildPanels(int Type, QMdiArea *Area);
