#pragma once
#include <QString>

// The wait message of the millage windows: a small window with one line of
// text, shown without taking the focus while a window reads or saves its row.
// Hiding it removes the window, so its next showing starts from the standing
// text and is placed anew.
namespace settings {

inline const QString kWaitStandingText = QStringLiteral("   ***  Searching  ***   ***  Please Wait  ***");
inline const QString kWaitSavingText = QStringLiteral("   ***  Saving Data  ***   ***  Please Wait  ***");

// Shows the wait message (or keeps it shown) with the text and paints it at once.
void ShowWaitMessage(const QString& text = kWaitStandingText);
// Takes the wait message off the screen.
void HideWaitMessage();
// The text on screen, or a null text when the wait message is not shown.
QString WaitMessageShown();

}  // namespace settings
