#pragma once
#include <QWidget>
#include <functional>

// A task window becomes the active one when the focus enters it from another
// task window (or when it is first shown). Message boxes, the wait message and
// the main window are no task windows: a message box that closes hands the
// focus back to the window that showed it, and that is no activation.
//
// Runs `activated` each time `window` becomes the active task window, for as
// long as the window lives.
void OnTaskWindowActivated(QWidget* window, std::function<void()> activated);

// The task window that holds the focus widget, or nullptr when none does.
QWidget* TaskWindowOf(QWidget* widget);
