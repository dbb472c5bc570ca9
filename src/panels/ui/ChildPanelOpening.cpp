#include "ChildPanelOpening.h"

#include "frmControlKestrel.h"
#include "frmControlOsprey.h"

#include <QMdiArea>
#include <QMdiSubWindow>

ChildPanelWindow *ChildPanelFor(int Type, QMdiArea *Area, QWidget *Parent, frmComm *CD, clsHAL *HOP)
{
    if (Type != 2 && Type != 3)
        return nullptr;
    const QString name = Type == 2 ? "frmControlKestrel" : "frmControlOsprey";
    if (Area)
        for (QMdiSubWindow *sub : Area->subWindowList())
            if (auto *open = dynamic_cast<ChildPanelWindow *>(sub->widget()); open && open->objectName() == name) {
                open->Engine().Resume();
                return open;
            }
    ChildPanelWindow *panel = nullptr;
    if (Type == 2)
        panel = new frmControlKestrel(Parent);
    else
        panel = new frmControlOsprey(Parent);
    panel->SetDeviceAccessObj(CD, HOP);
    return panel;
}
