#pragma once

class QWidget;

// Centres the window on the main window when it is first shown, once it sits
// in the main window's work area.
void CentreOnFirstShow(QWidget* window);
