#pragma once
#include <QIcon>
#include <QPixmap>

// The toolbar's images and the program's logo, drawn at run time so the
// program folder needs no image files.
QIcon ToolbarIcon(const char *Key);
QIcon AtelierIcon();
QPixmap AtelierLogo(int Size);
