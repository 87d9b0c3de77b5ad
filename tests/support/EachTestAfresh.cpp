#include "support/EachTestAfresh.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "platform/JournalAccess.h"
#include "platform/JournalQuestion.h"
#include "platform/KeptJournals.h"
#include "shell/DamagedFileGuard.h"
#include "shell/TaskWindows.h"
#include "support/ScriptedPrompter.h"
#include "utilities/DatabaseFile.h"

namespace {

// Called before each test's fixture is made, so that a fixture or a test may
// set any of them again.
class Afresh : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    SetJournalWatch({});
    SetFileFaultHook({});
    ForgetJournalNotices();
    ForgetJournalQuestions();
    ForgetDistrictGuardLooks();
    ForgetTaskWindows();
    setPrompter(&nobody_);
  }

  // A task window an earlier test left standing is not the next test's:
  // shown again, it would stand outside that test's main window.
  static void ForgetTaskWindows() {
    for (const QString& name : RegisteredTaskWindows())
      if (QWidget* left = ExistingTaskWindow(name)) delete left;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  BoxesNobodyExpects nobody_;
};

}  // namespace

void BeginEachTestAfresh() { ::testing::UnitTest::GetInstance()->listeners().Append(new Afresh); }
