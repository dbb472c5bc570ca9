#pragma once
#include <QRect>

class QWidget;
class QMdiSubWindow;

// Child windows of the main window keep their places in twips; these convert
// with the screen's resolution and reach the frame the MDI area gives a child.
int ToPixels(const QWidget *W, int Twips);
int ToTwips(const QWidget *W, int Pixels);
// The MDI frame around Child, or nullptr while it is not in the MDI area.
QMdiSubWindow *FrameOf(const QWidget *Child);
// The MDI area's inner size in pixels (the main window's inner area).
QSize InnerSizeOf(const QWidget *Child);
// Closes Child with its MDI frame (or alone when it has none).
void CloseChild(QWidget *Child);
// Sizes Child's MDI frame so that Child gets Size (at least its minimum size).
void ResizeChild(QWidget *Child, QSize Size);
// Moves and, when larger than the MDI area, shrinks Child's frame so that it
// lies wholly inside the area (title bar included).
void KeepInsideArea(QWidget *Child);
// The width Child needs for its MDI frame's title bar to show its whole
// caption beside the icon and the buttons; 0 outside the MDI area.
int TitleWidthOf(const QWidget *Child);
