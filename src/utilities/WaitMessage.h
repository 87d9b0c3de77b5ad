#pragma once
#include <QString>

// A small modeless window with one line of text that tells the user which step
// runs ("Zipping File", "Emailing File"), painted at once. Hiding it sets its
// standing text back.
void ShowWaitMessage(const QString& text);
void HideWaitMessage();
// The text it shows now (the standing text while hidden).
QString WaitMessageText();
