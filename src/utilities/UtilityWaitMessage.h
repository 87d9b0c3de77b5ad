#pragma once
#include <QString>

// A small modeless window with one line of text that tells the user which step
// of the data-file mail runs ("Zipping File", "Emailing File"), painted at once.
// Hiding it sets its standing text back. It takes the place of the shell's
// shared wait window until the two meet; then these calls become that
// window's ShowWaitMessage and HideWaitMessage.
void ShowUtilityWaitMessage(const QString& text);
void HideUtilityWaitMessage();
// The text it shows now (the standing text while hidden).
QString UtilityWaitMessageText();
