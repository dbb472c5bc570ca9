#pragma once

class frmMDI;
struct AtelierSession;

// Connects the main window to the project and build commands, the compiler's
// windows and the device objects of the session.
void WireMainWindow(frmMDI &Mdi, AtelierSession &Session);
// The link tells the main window when the instrument goes and reconnects when it returns.
void WireLinkHooks(frmMDI &Mdi, AtelierSession &Session);

// An empty project with the default settings, as after start-up.
void ResetProjectForStartup();
