#pragma once

// The one application object of the test program: a QApplication on the
// offscreen platform, so both the device tests and the dialogs can run.
void EnsureApp();
