#pragma once

#include <QChar>

class QPushButton;
class QString;
class QWidget;

// Small pieces the task windows share.
namespace WindowSupport {

// Names the window's default button (Enter) and its cancel button (Esc); either
// may be null. The keys themselves are the keyboard convention's work.
void SetDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton);
// The keyboard convention of every task window, installed by the task-window
// registry on each window it creates (and by SetDefaultAndCancel):
// - Enter presses the default button from any control that does not take Enter
//   itself (a multi-line box, an open list); on a focused command button it
//   presses that button.
// - Esc presses the cancel button.
// - The access keys (Alt + the underlined letter) of the window's buttons, tick
//   boxes, option buttons and labels come before the main menu's while the
//   focus is in the window; a letter no enabled control of the window claims
//   goes to the menu.
// - Tab moves on from a multi-line box or a list as from any other control.
void FollowKeyboardConvention(QWidget* window);
QPushButton* DefaultButton(const QWidget* window);
QPushButton* CancelButton(const QWidget* window);
// The access key of a caption: the letter after its single "&" ("Clea&r
// Screen": R), as a capital; none when the caption has no such "&".
QChar AccessLetter(const QString& caption);
// Closes a task window (its sub-window when it stands in the main window).
void Close(QWidget* window);

}  // namespace WindowSupport
