/*
 * Shows each registered task window except the listed ones and gives the event loop a turn.
 * Windows that are still open go to the callback, then are closed and their deferred deletes
 * flushed.
 */
#include "support/BareTaskWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "shell/TaskWindows.h"

const QStringList& TaskWindowsNotOpenedBare() {
  static const QStringList names = {"frmBackupData", "frmRestoreData", "frmRERefund", "frmRERefundPaid",
                                    "frmREMortgageCompanies"};
  return names;
}

int ForEachBareTaskWindow(const std::function<void(const QString& name, QWidget* window)>& check) {
  int windows = 0;
  for (const QString& name : RegisteredTaskWindows()) {
    if (TaskWindowsNotOpenedBare().contains(name)) continue;
    QWidget* w = ShowTaskWindow(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    if (!w) continue;
    // Becomes null if the window deletes itself during processEvents.
    QPointer<QWidget> guard(w);
    QCoreApplication::processEvents();
    if (!guard) continue;  // closed itself as it opened
    ++windows;
    check(name, w);
    // The callback may already have closed the window.
    if (guard) w->close();
    // Several passes, since one deletion can post further events or deletes.
    for (int i = 0; i < 3; ++i)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), QCoreApplication::processEvents();
  }
  return windows;
}
