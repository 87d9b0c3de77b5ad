#pragma once
#include "shell/MenuTable.h"

class QMenuBar;

// Builds the menu into the bar. A command whose window is not part of the
// program is present and unavailable. A lone Alt or F10 in the bar's window
// opens the bar from the keyboard.
void BuildMainMenu(QMenuBar* bar);

// Runs the command of a menu row (what choosing it does).
void RunMenuCommand(const MenuEntry& entry);
