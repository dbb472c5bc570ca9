// The routing of the main window's commands to the code that does the work.
#include "MdiMenus.h"
#include "ShellState.h"
#include "frmMDI.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>

namespace {

QString PlainCaption(Cmd c)
{
    for (const MenuEntry &e : MenuEntries())
        if (e.cmd == c) {
            QString caption = QString::fromLatin1(e.caption);
            caption.replace("&&", "\x01").remove('&').replace('\x01', '&');
            if (caption.endsWith("..."))
                caption.chop(3);
            return caption;
        }
    return "M.V. Atelier";
}

} // namespace

void frmMDI::NotAvailable(Cmd c)
{
    QMessageBox::information(this, PlainCaption(c),
                             "This command is not available in this version of M.V. Atelier.");
}

QWidget *frmMDI::EditableControl() const
{
    QMdiSubWindow *sub = mdi_->activeSubWindow();
    if (!sub || !sub->widget())
        return nullptr;
    for (QWidget *w = sub->widget()->focusWidget(); w && w != sub; w = w->parentWidget())
        if (w->property("Tag").toString() == "Editable")
            return w;
    return nullptr;
}

void frmMDI::OpenRecent(int Slot)
{
    (void)Slot;
    NotAvailable(Cmd::OpenProject);
}

void frmMDI::FillWindowList()
{
    for (QAction *a : windowListActions_) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow *> windows = mdi_->subWindowList();
    windowListSeparator_->setVisible(!windows.isEmpty());
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        QAction *a = windowMenu_->addAction(QString("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
        windowListActions_.append(a);
    }
}

void frmMDI::RunCommand(Cmd c)
{
    switch (c) {
    case Cmd::Exit:
        close();
        break;
    case Cmd::Cascade:
        mdi_->cascadeSubWindows();
        break;
    case Cmd::TileHorizontally:
    case Cmd::TileVertically:
    case Cmd::ArrangeIcons:
        mdi_->tileSubWindows();
        break;
    case Cmd::Run:
        if (!Shell().ProgramLoaded) {
            QMessageBox::information(
                this, "Program Not Loaded",
                "This project's program has not been loaded into the device.  Unable to run program.");
            break;
        }
        NotAvailable(c);
        break;
    default:
        NotAvailable(c);
        break;
    }
}
