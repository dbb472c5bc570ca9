#pragma once
#include <QString>

class QWidget;

// The save dialogs of the debug views: they start in the folder used last (at
// first the user's documents folder), and a file written is confirmed in the
// main window's first status panel.

// The chosen path, or empty when the dialog was canceled.
QString AskSavePath(QWidget *Parent, const QString &Title, const QString &FileName, const QString &Filter);
// Remembers Path's folder for the next dialog and shows Done + " " + Path.
void ConfirmSaved(const QString &Done, const QString &Path);
// The folder the next dialog starts in.
QString LastSaveFolder();
