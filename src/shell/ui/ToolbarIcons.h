#pragma once
#include <QIcon>

// The toolbar's images, drawn at run time so the program folder needs no
// image files, and the program's own icon.
QIcon ToolbarIcon(const char *Key);
QIcon AtelierIcon();
