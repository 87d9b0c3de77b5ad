#pragma once
#include <QString>

// Starts the program on the data source the command-line argument selects and
// runs it until the main window closes. Returns the process exit code.
int RunProgram(const QString& commandLineArgument);

// The program's font and window icon.
void UseDesktopLook();
