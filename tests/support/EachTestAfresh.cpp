#include "support/EachTestAfresh.h"

#include <gtest/gtest.h>

#include "platform/JournalAccess.h"
#include "platform/JournalQuestion.h"
#include "platform/KeptJournals.h"
#include "shell/DamagedFileGuard.h"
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
  }
};

}  // namespace

void BeginEachTestAfresh() { ::testing::UnitTest::GetInstance()->listeners().Append(new Afresh); }
