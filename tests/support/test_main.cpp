#include <QApplication>
#include <gtest/gtest.h>

#include "platform/JournalAccess.h"
#include "shell/DatabaseErrors.h"
#include "shell/Program.h"
#include "shell/TaskWindows.h"
#include "support/EachTestAfresh.h"

// Test programs run with a QApplication on the offscreen platform, so widget
// tests and font measurement work without a display; its application object
// is the program's own, which reports a database error escaping a handler. A window that the
// program shows modally (a refund window after a posting) is dismissed at once,
// as if the operator closed it without entering anything, so that no test
// waits on it; tests of such a window create it themselves. Windows get the
// program's own font, so what a test sees and measures is what the office sees.
// Each test begins with the process-wide state of the file work as a new
// process has it (EachTestAfresh.h), so that a whole program's run, in any
// order, tries each test as a run of that test alone does.
int main(int argc, char** argv) {
  InstallJournalAccess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TaxCollectorApplication app(argc, argv);
  UseDesktopLook();
  TaskWindowHost host;
  host.showModal = [](QWidget* w) { delete w; };
  SetTaskWindowHost(host);
  ::testing::InitGoogleTest(&argc, argv);
  BeginEachTestAfresh();
  return RUN_ALL_TESTS();
}
