#pragma once
#include <QString>

class frmMDI;

// A debugging aid: when the environment variable MVAT_SCREENSHOTS names a
// folder, the program shows its main windows and dialogs one after another
// and saves a picture of the screen for each, then ends.
void StartScreenTour(frmMDI &Mdi, const QString &Folder);
