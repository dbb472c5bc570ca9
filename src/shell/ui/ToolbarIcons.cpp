#include "ToolbarIcons.h"

#include <QApplication>
#include <QStyle>

QIcon ToolbarIcon(const char *Key)
{
    QStyle *style = QApplication::style();
    const QString key = QString::fromLatin1(Key);
    if (key == "Open")
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    if (key == "Save")
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    return style->standardIcon(QStyle::SP_FileIcon);
}

QIcon AtelierIcon() { return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon); }
