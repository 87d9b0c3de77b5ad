#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTest>

#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/BareTaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

// Every task window can be opened in the main window, given the focus in its
// first box and closed again, by its frame or by itself, without a crash and
// without a field check running on the way out.
TEST(TaskWindowClose, EveryRegisteredWindowClosesCleanly) {
  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main(district.db());
  main.show();
  for (const QString& name : RegisteredTaskWindows()) {
    if (TaskWindowsNotOpenedBare().contains(name)) continue;
    for (bool byFrame : {true, false}) {
      QWidget* w = ShowTaskWindow(name);
      ASSERT_NE(w, nullptr) << name.toStdString();
      QPointer<QWidget> guard(w);
      QCoreApplication::processEvents();
      if (!guard) continue;  // the window closed itself as it became active (nothing to print)
      if (auto* box = w->findChild<QLineEdit*>("txtBillNo")) {
        // A bill looked up first: the window holds its rows when it goes.
        box->setFocus();
        QTest::keyClicks(box, "1");
        if (w->metaObject()->indexOfMethod("txtBillNo_LostFocus()") >= 0)
          QMetaObject::invokeMethod(w, "txtBillNo_LostFocus");
        QCoreApplication::processEvents();
      }
      prompts.clear();
      if (!guard) continue;  // the window closed itself (no such bill, no settings)
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && byFrame)
        sub->close();
      else
        w->close();
      for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), QCoreApplication::processEvents();
      EXPECT_TRUE(guard.isNull()) << name.toStdString();
      EXPECT_EQ(ExistingTaskWindow(name), nullptr) << name.toStdString();
    }
  }
}
