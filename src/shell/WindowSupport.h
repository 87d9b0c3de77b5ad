#pragma once

class QPushButton;
class QWidget;

// Small pieces the task windows share.
namespace WindowSupport {

// Enter presses the window's default button and Esc its cancel button while
// the focus is anywhere in the window (either may be null).
void SetDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton);
// Closes a task window (its sub-window when it stands in the main window).
void Close(QWidget* window);

}  // namespace WindowSupport
