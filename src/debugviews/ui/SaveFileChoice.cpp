/*
 * Remembers the folder of the last saved file in a function-local static. The save dialog starts
 * there, and each confirmed save updates it and reports the full path in the status bar.
 */
#include "SaveFileChoice.h"

#include "ShellWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
QString &Folder()
{
    static QString folder;
    return folder;
}
} // namespace

QString LastSaveFolder()
{
    // A folder that was never set, or that has since been removed, falls back to the documents
    // folder, or to the home folder when that is missing too.
    if (Folder().isEmpty() || !QFileInfo(Folder()).isDir()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileInfo(documents).isDir() ? documents : QDir::homePath();
    }
    return Folder();
}

QString AskSavePath(QWidget *Parent, const QString &Title, const QString &FileName, const QString &Filter)
{
    return QFileDialog::getSaveFileName(Parent, Title, QDir(LastSaveFolder()).filePath(FileName), Filter);
}

void ConfirmSaved(const QString &Done, const QString &Path)
{
    Folder() = QFileInfo(Path).absolutePath();
    if (ShellWindow *main = MainWindow())
        main->SetStatusTexts((Done + " " + QDir::toNativeSeparators(QFileInfo(Path).absoluteFilePath()))
                                 .toLatin1()
                                 .toStdString(),
                             "*");
}
