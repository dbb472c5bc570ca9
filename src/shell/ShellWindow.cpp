/*
 * Keeps the registered main window pointer without owning it; it is nullptr until SetMainWindow is
 * called.
 */
#include "ShellWindow.h"

namespace {
ShellWindow *&Current()
{
    static ShellWindow *window = nullptr;
    return window;
}
} // namespace

ShellWindow *MainWindow() { return Current(); }
void SetMainWindow(ShellWindow *Window) { Current() = Window; }
