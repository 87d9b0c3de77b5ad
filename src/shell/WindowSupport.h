#pragma once

#include <QChar>
#include <functional>
#include <initializer_list>

class QComboBox;
class QLineEdit;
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
//   presses that button. In a window without a default button (its main
//   command writes without asking first), and in a box marked with
//   EnterMovesOn, Enter in an entry box moves on to the next control as Tab
//   does, running the box's check.
// - Esc presses the cancel button; in a window that names none, the window's
//   Exit (or Cancel, or Close) button; a window without any of them closes as
//   its close box closes it. The close of a window that holds an entry asks
//   first while the entry is unfinished (HoldsEntry).
// - The access keys (Alt + the underlined letter) of the window's buttons, tick
//   boxes, option buttons and labels come before the main menu's while the
//   focus is in the window; a letter no enabled control of the window claims
//   goes to the menu, and one the menu does not claim either is refused with
//   the bell (never typed into the box). A command button pressed by its
//   letter is pressed where the focus is, as a click or Enter presses it.
// - Tab moves on from a multi-line box or a list as from any other control.
// - A box that takes the focus other than by a click (the program's look-up
//   or refusal putting it there, the window opening or coming back to the
//   front) has its whole text selected, as Tab leaves it, so that what is
//   typed replaces it; a box the clerk was typing in keeps its caret when a
//   question or another program gave the focus back. A character a full box
//   refuses (its text not selected) sounds the bell.
void FollowKeyboardConvention(QWidget* window);
QPushButton* DefaultButton(const QWidget* window);
// The button Esc presses: the named cancel button, else the window's Exit,
// Cancel or Close button.
QPushButton* CancelButton(const QWidget* window);
// Enter in the box moves on as Tab does (a key box whose leaving looks the
// number up), even in a window with a default button.
void EnterMovesOn(QWidget* box);
bool MarkedToMoveOn(const QWidget* box);
// The choice of a closed drop-down list is taken when the user confirms it
// (Enter, Tab or a click in the opened list), not while the arrow keys walk
// through it: the list's currentIndexChanged is held back until then.
void ChoiceTakenOnConfirm(QComboBox* list);
// The access key of a caption: the letter after its single "&" ("Clea&r
// Screen": R), as a capital; none when the caption has no such "&".
QChar AccessLetter(const QString& caption);
// Closes a task window (its sub-window when it stands in the main window).
void Close(QWidget* window);

// ---- Boxes that move on by themselves ----
// When the user's typing (or pasting) fills the box to `length` characters
// (its maximum length when 0), the focus moves on to `next` as the box moving
// on by itself (MovedOnFrom). Text the program puts into the box moves
// nothing. `box` may be the entry box of an editable list.
void MoveOnWhenFull(QLineEdit* box, QWidget* next, int length = 0);
// The length at which the box moves on by itself; 0 for a box that does not.
int MovesOnAt(const QWidget* box);
// Runs the box's own action for a full box (a look-up that may move the focus
// on, as it does when Tab leaves the box); when the focus leaves the box the
// user was typing in, the box has moved on by itself, and a Tab right after
// goes no further than where the action put the focus.
void RunMovingOn(QLineEdit* box, const std::function<void()>& action);
// The focus has just moved on by itself from `from` to the focused control:
// a box there gets its whole text selected, so that typing replaces it, and a
// Tab (or an Enter that moves on as Tab) pressed right after leads where Tab
// from `from` leads in the Tab order: no further when the focus is already
// there. Any other key, or the focus moving elsewhere, ends that.
void MovedOnFrom(QWidget* from);
// Where Tab from the control leads: the next control of its window in the Tab
// order that takes the focus from Tab.
QWidget* TabFrom(QWidget* from);
// The window holds an entry the clerk types (a payment, an adjustment, an
// address). While anything was typed into it since the entry was last taken
// (EntryTaken: a look-up, a posting, a cleared screen), every way of closing
// the window (Esc, its Exit button, its close box, Ctrl+F4, the program's end,
// a utility closing every window) asks once "Discard the entry for
// <subject>?", No the default, and leaves the window as it is on No; with
// nothing typed the window closes at once. `subject` names the entry when the
// window is closed ("bill 89"); an empty subject asks "Discard the entry?".
// Typing in the key boxes (the number that is looked up) is no entry. A
// window that closes itself having kept the entry (saved it) or given it up
// (an error that ends its work) says so first with EntryTaken.
void HoldsEntry(QWidget* window, std::function<QString()> subject, std::initializer_list<QWidget*> keyBoxes = {});
// The subject "<what> <the box's text>", empty while the box is empty.
std::function<QString()> SubjectFrom(const QString& what, const QLineEdit* box);
// Nothing typed into the window's entry since now.
void EntryTaken(QWidget* window);

// ---- After a refusal ----
// Every refusal that sends the clerk back to a control goes back this way:
// the control takes the focus and a box there has its whole text selected, so
// that the value typed again replaces the one refused instead of being added
// to it. The selection holds also where the box is still being left (a check
// run as the focus leaves it). A null control is passed over.
void BackAfterRefusal(QWidget* control);

}  // namespace WindowSupport
