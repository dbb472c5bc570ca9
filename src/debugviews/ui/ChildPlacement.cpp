#include "ChildPlacement.h"

#include "WindowPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

int ToPixels(const QWidget *W, int Twips) { return PixelsFromTwips(Twips, W->logicalDpiX()); }
int ToTwips(const QWidget *W, int Pixels) { return TwipsFromPixels(Pixels, W->logicalDpiX()); }

QMdiSubWindow *FrameOf(const QWidget *Child)
{
    return Child ? qobject_cast<QMdiSubWindow *>(Child->parentWidget()) : nullptr;
}

QSize InnerSizeOf(const QWidget *Child)
{
    QMdiSubWindow *frame = FrameOf(Child);
    if (frame && frame->mdiArea())
        return frame->mdiArea()->viewport()->size();
    return QSize(800, 600);
}

void CloseChild(QWidget *Child)
{
    if (!Child)
        return;
    if (QMdiSubWindow *frame = FrameOf(Child))
        frame->close();
    else
        Child->close();
}

void ResizeChild(QWidget *Child, QSize Size)
{
    Size = Size.expandedTo(Child->minimumSize());
    QMdiSubWindow *frame = FrameOf(Child);
    if (!frame) {
        Child->resize(Size);
        return;
    }
    const QSize borders = frame->size() - frame->contentsRect().size();
    frame->resize(Size + borders);
}
