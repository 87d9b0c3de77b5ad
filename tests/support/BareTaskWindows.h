#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The task windows that do not open bare: the modal ones block until closed
// and the mortgage-company window starts its import as it opens; their own
// tests drive them.
const QStringList& TaskWindowsNotOpenedBare();

// Opens every other registered task window in turn in the main window's work
// area, hands it to `check`, then closes it and lets it go. A window that
// closes itself as it opens (nothing to print on the test district) is passed
// over. Answers how many windows were checked.
int ForEachBareTaskWindow(const std::function<void(const QString& name, QWidget* window)>& check);
