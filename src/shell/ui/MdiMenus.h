#pragma once
#include "CommandEnabling.h"

#include <vector>

// The main window's menus and toolbar as data: one row per menu entry and per
// toolbar button, in display order.

struct MenuEntry {
    Cmd cmd;
    const char *menu;    // object name of the top-level menu
    const char *submenu; // object name of the submenu, or nullptr
    bool separatorBefore;
    const char *name; // object name of the action
    const char *caption;
    const char *shortcut; // QKeySequence text, or ""
};

struct MenuTitle {
    const char *name;
    const char *caption;
};

struct ToolbarEntry {
    const char *key; // the button's key, also its object name
    Cmd cmd;
    const char *tooltip;
    bool separatorBefore;
};

const std::vector<MenuTitle> &MenuTitles(); // top-level menus and submenus
const std::vector<MenuEntry> &MenuEntries();
const std::vector<ToolbarEntry> &ToolbarEntries();
