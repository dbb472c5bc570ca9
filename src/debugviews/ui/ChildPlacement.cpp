/*
 * Helpers that size, place and close a child widget through its enclosing QMdiSubWindow when it
 * has one and directly otherwise; twip conversions use the widget's logical horizontal DPI.
 */
#include "ChildPlacement.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QWidget>

#include <algorithm>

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
    // A child outside an MDI area gets 800 by 600.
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
    // The frame's size less its contents is what the title bar and edges take; adding it gives the
    // contents Size.
    const QSize borders = frame->size() - frame->contentsRect().size();
    frame->resize(Size + borders);
}

void KeepInsideArea(QWidget *Child)
{
    QMdiSubWindow *frame = FrameOf(Child);
    if (!frame || !frame->mdiArea() || frame->isMaximized() || frame->isMinimized())
        return;
    const QSize area = frame->mdiArea()->viewport()->size();
    // The frame is shrunk to the viewport but never below its minimum size, so it can still stick
    // out.
    const QSize size = frame->size().boundedTo(area).expandedTo(frame->minimumSize());
    if (size != frame->size())
        frame->resize(size);
    // Keeps the right and bottom edges inside the viewport, then the left and top at 0 or more; x
    // 700, area 800 and width 300 give 500.
    const int x = std::max(0, std::min(frame->x(), area.width() - size.width()));
    const int y = std::max(0, std::min(frame->y(), area.height() - size.height()));
    if (QPoint(x, y) != frame->pos())
        frame->move(x, y);
}

int TitleWidthOf(const QWidget *Child)
{
    QMdiSubWindow *frame = FrameOf(Child);
    if (!frame)
        return 0;
    // The title bar height is the side of each square the width allows for.
    const int bar = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // icon, minimize, maximize and close: a square of the bar's height each, and a margin
    return QFontMetrics(font).horizontalAdvance(Child->windowTitle()) + 5 * bar;
}
