#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "db/Db.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

const char* const kInUse =
    "The tax collector data file is in use by another program. Nothing was changed; please try again in a "
    "moment.";

// Another program holding the file locked for writing, so that not even a
// read gets through, for as long as the object lives (or until release()).
class ForeignLock {
 public:
  explicit ForeignLock(const QString& path) {
    EXPECT_TRUE(db_.open(path));
    db_.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    db_.exec(QStringLiteral("UPDATE tbl_District SET District = District"));
  }
  ~ForeignLock() { release(); }
  void release() {
    if (db_.isOpen()) db_.exec(QStringLiteral("ROLLBACK"));
    db_.close();
  }

 private:
  Db db_;
};

class DatabaseLock : public ::testing::Test {
 protected:
  DatabaseLock() {
    // The program waits a moment for a lock; the test does not wait long.
    district.db().setBusyTimeout(20);
    main.show();
    QApplication::setActiveWindow(&main);
  }
  ~DatabaseLock() override { CloseTaskWindowsExcept(); }

  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main{district.db()};
};

}  // namespace

// A window whose load finds the file locked says so and stays closed; once
// the lock is gone it opens as usual.
TEST_F(DatabaseLock, AWindowLoadTellsTheFileIsInUseAndOpensLater) {
  for (const char* name : {"frmREReceivePayment", "frmREDistributeReceipts", "frmREAddressChange",
                           "frmREVoidReceipt", "frmREAdjustTaxBill"}) {
    SCOPED_TRACE(name);
    {
      ForeignLock lock(district.path());
      prompts.clear();
      EXPECT_EQ(ShowTaskWindow(QString::fromLatin1(name)), nullptr);
      EXPECT_EQ(prompts.texts(), QStringList{kInUse});
      EXPECT_EQ(ExistingTaskWindow(QString::fromLatin1(name)), nullptr);
    }
    prompts.clear();
    EXPECT_NE(ShowTaskWindow(QString::fromLatin1(name)), nullptr);
    EXPECT_EQ(prompts.texts(), QStringList());
  }
}

// A bill looked up while another program holds the file: the message, the
// number kept, and the same look-up works once the lock is gone.
TEST_F(DatabaseLock, ABillLookUpTellsTheFileIsInUseAndWorksAgainAfter) {
  QWidget* pay = ShowTaskWindow(QStringLiteral("frmREReceivePayment"));
  ASSERT_NE(pay, nullptr);
  auto* bill = pay->findChild<QLineEdit*>(QStringLiteral("txtBillNo"));
  {
    ForeignLock lock(district.path());
    bill->setFocus();
    QTest::keyClicks(bill, QStringLiteral("1"));
    QTest::keyClick(bill, Qt::Key_Tab);
    EXPECT_EQ(prompts.texts(), QStringList{kInUse});
    EXPECT_TRUE(bill->isEnabled());
    EXPECT_EQ(bill->text(), QStringLiteral("    1"));
  }
  prompts.clear();
  bill->setFocus();
  QTest::keyClick(bill, Qt::Key_Tab);
  EXPECT_EQ(prompts.texts(), QStringList());
  EXPECT_EQ(pay->findChild<QLineEdit*>(QStringLiteral("txtName"))->text(), QStringLiteral("ANDERSON JOHN R & MARY L"));
  EXPECT_FALSE(bill->isEnabled());
}

// Any other handler that meets the lock ends with the message, not the program.
TEST_F(DatabaseLock, AnyHandlerMeetingTheLockEndsWithTheMessage) {
  QWidget* comments = ShowTaskWindow(QStringLiteral("frmREQueryTC"));
  ASSERT_NE(comments, nullptr);
  auto* search = comments->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
  ASSERT_NE(search, nullptr);
  ForeignLock lock(district.path());
  QTest::mouseClick(search, Qt::LeftButton);
  EXPECT_EQ(prompts.texts(), QStringList{kInUse});
}
