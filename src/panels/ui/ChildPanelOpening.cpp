/*
 * Finds, creates or closes the MDI child panels for instrument types 2 and 3, telling them apart
 * by objectName alone.
 */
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
                // A panel that is already open is resumed and reused with the link objects it
                // already holds.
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

std::string CloseOtherChildPanels(int Type, QMdiArea *Area)
{
    std::string closed;
    if (!Area)
        return closed;
    for (QMdiSubWindow *sub : Area->subWindowList()) {
        auto *open = dynamic_cast<ChildPanelWindow *>(sub->widget());
        if (!open)
            continue;
        // Any child panel not named for type 2 counts as type 3.
        const int type = open->objectName() == "frmControlKestrel" ? 2 : 3;
        // A close counts only when the window accepts it; if several are closed, the last one's
        // model is returned.
        if (type != Type && sub->close())
            closed = type == 2 ? "MV-4410" : "MV-6620";
    }
    return closed;
}
