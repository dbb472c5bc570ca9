#pragma once

class ChildPanelWindow;
class QMdiArea;
class QWidget;
class clsHAL;
class frmComm;

// The MV-4410 (Type 2) or MV-6620 (Type 3) panel: the one already open in Area,
// resumed, or a new one given the link and the HAL object. nullptr for other types.
// The caller shows it as a child window and then allows it to communicate.
ChildPanelWindow *ChildPanelFor(int Type, QMdiArea *Area, QWidget *Parent, frmComm *CD, clsHAL *HOP);
