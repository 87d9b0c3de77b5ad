/*
 * Drives the Distribute Receipts and Reverse Distribution windows against a test district
 * database, and checks the proposed numbers and dates, focus and key handling, each message's
 * text, title and icon, and the rows written or left alone. Each fixture builds a fresh
 * TestDistrict, opens its window with OpenWindow and closes it in TearDown, so no window carries
 * over into the next test. Messages go to a ScriptedPrompter: its log records every request, and
 * answers are queued before the click that asks for them. The tests about another desk open a
 * second Db on the same district path and change the data between the window opening and the
 * button press.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "Collections.h"
#include "Windows.h"
#include "distribution/frmREDistributeReceipts.h"
#include "distribution/frmREDistributeReceiptsReversal.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// The window proposes 04/15/2019 as today's date for every body, so kApril15 is the district's
// today; receipts and distributions dated on it fall inside a run that reaches today.
const QDate kApril15(2019, 4, 15);
const QDate kApril16(2019, 4, 16);

// Reads a line edit found by its object name; every helper here addresses controls by name rather
// than by pointer.
QString Text(QWidget* w, const char* box) { return Find<QLineEdit>(w, box)->text(); }
// Sets the text the way the program would, not by keystrokes, so handlers that react only to
// typing stay quiet (the focus test below relies on this).
void Type(QWidget* w, const char* box, const QString& text) { Find<QLineEdit>(w, box)->setText(text); }
// setChecked fires the toggled handlers only when the state actually changes, so ticking an
// already ticked box does nothing.
void Tick(QWidget* w, const char* box, bool on = true) { Find<QCheckBox>(w, box)->setChecked(on); }
int Count(Db& db, const QString& sql) { return db.scalar(sql).toInt(); }

// Number n gets DisbDate 2019-03-(10+n) and DepositDate 2019-03-(11+n); for example n = 2 gives
// 2019-03-12 and 2019-03-13, read back below as 03/12/2019 and 03/13/2019. n must stay at 20 or
// below to keep the day valid.
void AddDistributionDates(Db& db, const QString& cts, std::initializer_list<int> numbers) {
  for (int n : numbers)
    db.exec("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES (?, ?, ?, ?, 'RE')",
            {n, QString("2019-03-%1").arg(10 + n), QString("2019-03-%1").arg(11 + n), cts});
}

class DistributeReceiptsWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseWindow("frmREDistributeReceipts"); }
  // Declared before db, because db's initializer calls district.db() and members are constructed
  // in declaration order.
  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompts;
};

// County has 01 and 02, so it shows 02 as previous and proposes 03; School has only 09 and
// proposes 10. The township row has DisbType 'PC', not 'RE', so the township shows no previous
// number and starts at 01.
TEST_F(DistributeReceiptsWindowTest, ProposesTheNextNumberAndTodayForEachBody) {
  AddDistributionDates(db, "C", {1, 2});
  AddDistributionDates(db, "S", {9});
  db.exec(
      "INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES "
      "(7, '2019-04-01', '2019-04-01', 'T', 'PC')");
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  EXPECT_EQ(w->windowTitle(), "Distribute Receipts");
  EXPECT_EQ(Text(w, "txtCPrevDisbNum"), "02");
  EXPECT_EQ(Text(w, "txtCDisbNum"), "03");
  EXPECT_EQ(Text(w, "txtCPrevDisbDate"), "03/12/2019");
  EXPECT_EQ(Text(w, "txtCPrevDepositDate"), "03/13/2019");
  EXPECT_EQ(Text(w, "txtSPrevDisbNum"), "09");
  EXPECT_EQ(Text(w, "txtSDisbNum"), "10");
  EXPECT_EQ(Text(w, "txtTPrevDisbNum"), "");
  EXPECT_EQ(Text(w, "txtTDisbNum"), "01");
  for (const char* box : {"txtCDisbDate", "txtCDepositDate", "txtTDisbDate", "txtSDepositDate"})
    EXPECT_EQ(Text(w, box), "04/15/2019") << box;
  // Three bodies offered: none ticked, frames enabled until a tick changes.
  EXPECT_FALSE(Find<QCheckBox>(w, "chkCounty")->isChecked());
  // A frame starts enabled; only a change of its tick sets it, so ticking on and then off leaves
  // the township frame disabled.
  EXPECT_TRUE(Find<QGroupBox>(w, "fraTwp")->isEnabled());
  Tick(w, "chkTwp");
  Tick(w, "chkTwp", false);
  EXPECT_FALSE(Find<QGroupBox>(w, "fraTwp")->isEnabled());
  // Opening and ticking never prompt.
  EXPECT_TRUE(prompts.log.empty());
}

// With these mill rates zeroed, the school is the only body still offered: it is ticked and
// enabled, and the county frame and township box are hidden.
TEST_F(DistributeReceiptsWindowTest, AnOfficeCollectingForOneBodyHasItTickedOnActivation) {
  db.exec("UPDATE Millfile SET SMR = 0, S1MR = 0 WHERE District = '00'");
  db.exec("UPDATE Millfile SET LMR = 0, TMR = 0 WHERE District = '25'");
  db.exec("UPDATE Spectax SET Mill = 0");
  // Ticked as the window first opens, before any further activation.
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  EXPECT_TRUE(Find<QCheckBox>(w, "chkSchool")->isChecked());
  EXPECT_TRUE(Find<QGroupBox>(w, "fraSchool")->isEnabled());
  EXPECT_TRUE(Find<QGroupBox>(w, "fraCounty")->isHidden());
  EXPECT_TRUE(Find<QCheckBox>(w, "chkTwp")->isHidden());
  Tick(w, "chkSchool", false);
  EXPECT_FALSE(Find<QGroupBox>(w, "fraSchool")->isEnabled());
  // Reactivating ticks the single body again even after the user unticked it.
  w->Form_Activate();
  EXPECT_TRUE(Find<QGroupBox>(w, "fraSchool")->isEnabled());
}

TEST_F(DistributeReceiptsWindowTest, ACompleteDateMovesToTheNumberBox) {
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  QApplication::setActiveWindow(w);
  auto* date = Find<QLineEdit>(w, "txtTDisbDate");
  date->setFocus();
  // Text set by the program leaves focus in place even though the date is complete.
  date->setText("04/16/2019");  // a date the program puts in moves nothing
  EXPECT_EQ(QApplication::focusWidget(), date);
  date->selectAll();
  // Nine typed characters make an incomplete date, so focus stays.
  QTest::keyClicks(date, "04/16/201");
  EXPECT_EQ(QApplication::focusWidget(), date);
  // The tenth character completes the date and focus jumps to the number box of the same body.
  QTest::keyClicks(date, "9");
  EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>(w, "txtTDisbNum"));
}

TEST_F(DistributeReceiptsWindowTest, EnterDistributesAndEscCancels) {
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  QApplication::setActiveWindow(w);
  Tick(w, "chkCounty");
  Find<QLineEdit>(w, "txtCDisbDate")->setFocus();
  // Return from a date box acts as the Distribute button; with the county ticked and the proposed
  // dates, the run completes and the window closes.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(prompts.texts(), QStringList{"Distibution Complete."});
  EXPECT_TRUE(Closed(w));

  w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  QApplication::setActiveWindow(w);
  Find<QLineEdit>(w, "txtSDisbNum")->setFocus();
  // Escape closes without distributing. The log still holds only the completion message from the
  // first window, because the prompter is shared across both openings.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(Closed(w));
  EXPECT_EQ(prompts.log.size(), 1u);
}

TEST_F(DistributeReceiptsWindowTest, AFailedCheckWritesNothingForAnyBody) {
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  Tick(w, "chkCounty");
  Tick(w, "chkSchool");
  // Typed without a leading zero; after the failed check the box reads "01", so the number is
  // reformatted before the dates are checked.
  Type(w, "txtCDisbNum", "1");
  // April has 30 days, so the school deposit date is invalid. Every ticked body is validated
  // before any is written, which is why the valid county leaves no rows either.
  Type(w, "txtSDepositDate", "04/31/2019");
  w->cmdDistribute_Click();
  EXPECT_EQ(prompts.texts(), QStringList{"School Deposit Date Must Be A Valid Date"});
  EXPECT_EQ(prompts.log[0].request.title, "Enter Deposit Date");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Exclamation);
  EXPECT_EQ(Text(w, "txtCDisbNum"), "01");
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution") + Count(db, "SELECT count(*) FROM tbl_DisbDates"), 0);
  EXPECT_FALSE(Closed(w));
}

TEST_F(DistributeReceiptsWindowTest, DistributesTheTickedBodiesAndCloses) {
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  Tick(w, "chkCounty");
  Tick(w, "chkTwp");
  // A township date of 04/14 is before any township receipt, so that body only reports there is
  // nothing to distribute. The county still runs under key 201901 (year followed by the two-digit
  // number), and only the county gets a tbl_DisbDates row.
  Type(w, "txtTDisbDate", "04/14/2019");
  w->cmdDistribute_Click();
  ASSERT_EQ(prompts.log.size(), 2u);
  EXPECT_EQ(prompts.log[0].request.text,
            "There are no TOWNSHIP/BOROUGH/CITY receipts available to be distributed up to 04/14/2019. You may have "
            "already distributed these receipts in a prior distribution or there simply may not be any receipts to "
            "distribute.");
  EXPECT_EQ(prompts.log[0].request.title, "Distribute Receiepts");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Information);
  EXPECT_EQ(prompts.log[1].request.text, "Distibution Complete.");
  EXPECT_EQ(prompts.log[1].request.title, "Distribute Receipts");
  EXPECT_TRUE(Closed(w));
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution WHERE CDisbNum = '201901'"), 1);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM tbl_DisbDates"), 1);
}

// A run that distributes nothing never says it is complete: with no body
// ticked it is refused, and where each ticked body has nothing to distribute
// each says so; the window stays open and nothing is written.
TEST_F(DistributeReceiptsWindowTest, ARunThatDistributesNothingIsNeverComplete) {
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  QApplication::setActiveWindow(w);
  Find<QLineEdit>(w, "txtCDisbDate")->setFocus();
  // Return with no body ticked is refused, and focus goes to the first body's checkbox.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(prompts.texts(), QStringList{"There are no Distributions selected."});
  EXPECT_EQ(prompts.log[0].request.title, "Distribute Receipts");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Exclamation);
  EXPECT_FALSE(Closed(w));
  EXPECT_EQ(QApplication::focusWidget(), Find<QCheckBox>(w, "chkCounty"));

  prompts.clear();
  Tick(w, "chkTwp");
  Type(w, "txtTDisbDate", "04/14/2019");
  // Focus is on chkCounty here; Return still presses Distribute. The township, which has nothing
  // up to 04/14, sends focus back to its own date box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_TRUE(prompts.log[0].request.text.startsWith("There are no TOWNSHIP/BOROUGH/CITY receipts available"));
  EXPECT_FALSE(Closed(w));
  EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>(w, "txtTDisbDate"));
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution") + Count(db, "SELECT count(*) FROM tbl_DisbDates"), 0);
}

TEST_F(DistributeReceiptsWindowTest, AFailureRollsBackItsBodyKeepsTheEarlierOnesAndLeavesTheWindowOpen) {
  // The trigger aborts only the township row for this receipt, so the failure happens partway
  // through a run that goes county, township, school. The county commits, the township rolls back,
  // and the school is not attempted.
  const QString receipt = PostReceipt(db, {"    2", kApril15, "CTS"});
  db.exec("CREATE TRIGGER failing BEFORE INSERT ON TCDistribution WHEN NEW.CTS = 'T' AND NEW.Recnum = '" + receipt +
          "' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  for (const char* box : {"chkCounty", "chkTwp", "chkSchool"}) Tick(w, box);
  w->cmdDistribute_Click();

  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text,
            "The Twp/Boro/City distribution could not be completed; distributions completed before it are kept. "
            "Nothing of it was written.\n\ndisk I/O error");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Critical);
  EXPECT_FALSE(Closed(w));
  // The county is whole; the municipality and the school are untouched.
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution WHERE CTS = 'C'"), 2);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution WHERE CTS <> 'C'"), 0);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCReceipt WHERE trim(TDisbNum) <> '' OR trim(SDisbNum) <> ''"), 0);
  EXPECT_EQ(db.scalar("SELECT group_concat(CTS) FROM tbl_DisbDates").toString(), "C");
  ExpectDistributionsBalance(db);
  // The finished body is shown as it now stands and no longer ticked.
  EXPECT_FALSE(Find<QCheckBox>(w, "chkCounty")->isChecked());
  EXPECT_EQ(Text(w, "txtCPrevDisbNum"), "01");

  db.exec("DROP TRIGGER failing");
  prompts.clear();
  // With the trigger gone, the same press distributes the township and school that are still
  // ticked; the sorted bodies then read C, S, T.
  w->cmdDistribute_Click();
  EXPECT_EQ(prompts.texts(), QStringList{"Distibution Complete."});
  EXPECT_EQ(db.scalar("SELECT group_concat(CTS, '') FROM (SELECT CTS FROM tbl_DisbDates ORDER BY CTS)").toString(),
            "CST");
  ExpectDistributionsBalance(db);
}

// The county was distributed at another desk while the window was open: its
// distribution is refused with nothing written and the window shows the last
// distribution as it now is, proposing the next number.
TEST_F(DistributeReceiptsWindowTest, ABodyDistributedAtAnotherDeskIsRefusedAndShownAsItNowIs) {
  auto w = OpenWindow<frmREDistributeReceipts>("frmREDistributeReceipts");
  Tick(w, "chkCounty");
  // The number the window proposed before the other desk acted.
  EXPECT_EQ(Text(w, "txtCDisbNum"), "01");
  Db otherDesk(QStringLiteral("desk B"));
  ASSERT_TRUE(otherDesk.open(district.path()));
  // Desk B takes county number 1 with the version it has just read, which makes the window's read
  // version stale.
  DistributeBody(otherDesk, {Body::County, 1, kApril15, kApril15}, ReadDistributionVersion(otherDesk, Body::County));
  // Row count taken after desk B wrote, so the comparison below catches only rows this window
  // writes.
  const int rows = Count(db, "SELECT count(*) FROM TCDistribution");
  w->cmdDistribute_Click();
  EXPECT_EQ(prompts.texts(), QStringList{QString("The County distribution could not be completed. Nothing of it was "
                                                 "written.\n\n") +
                                         kDistributionChangedAtAnotherDesk});
  EXPECT_FALSE(Closed(w));
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution"), rows);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM tbl_DisbDates"), 1);
  // After the refusal the window reloads: 01 is now the previous number, and 02 is proposed.
  EXPECT_EQ(Text(w, "txtCPrevDisbNum"), "01");
  EXPECT_EQ(Text(w, "txtCDisbNum"), "02");
}

class ReversalWindowTest : public ::testing::Test {
 protected:
  // County and school each get distribution 1 on April 15 and, after a new receipt, distribution 2
  // on April 16. The township is never distributed, so it has nothing to reverse.
  void SetUp() override {
    for (Body body : {Body::County, Body::School})
      DistributeBody(db, {body, 1, kApril15, kApril15}, ReadDistributionVersion(db, body));
    PostReceipt(db, {"    1", kApril16, "CTS"});
    for (Body body : {Body::County, Body::School})
      DistributeBody(db, {body, 2, kApril16, kApril16}, ReadDistributionVersion(db, body));
  }
  void TearDown() override { CloseWindow("frmREDistributeReceiptsReversal"); }
  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompts;
  const QString warning = "Make sure you have a good backup of your data before reversing any distributions!";
};

TEST_F(ReversalWindowTest, WarnsAtLoadAndShowsTheLastDistributionOfEachBody) {
  auto w = OpenWindow<frmREDistributeReceiptsReversal>("frmREDistributeReceiptsReversal");
  // The backup warning is the only prompt on opening.
  ASSERT_EQ(prompts.texts(), QStringList{warning});
  EXPECT_EQ(prompts.log[0].request.title, "Reverse Distribution");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Exclamation);
  EXPECT_EQ(Text(w, "txtCPrevDisbNum"), "02");
  EXPECT_EQ(Text(w, "txtCPrevDisbDate"), "04/16/2019");
  // No township distribution exists, so its box shows but cannot be ticked.
  EXPECT_EQ(Text(w, "txtTPrevDisbNum"), "");
  EXPECT_FALSE(Find<QCheckBox>(w, "chkTwp")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>(w, "chkTwp")->isVisibleTo(w));
  EXPECT_TRUE(Find<QCheckBox>(w, "chkSchool")->isEnabled());
}

TEST_F(ReversalWindowTest, AsksForEveryBodyBeforeReversingAny) {
  auto w = OpenWindow<frmREDistributeReceiptsReversal>("frmREDistributeReceiptsReversal");
  prompts.clear();
  w->cmdDistribute_Click();
  // With nothing ticked the click is refused before any question.
  EXPECT_EQ(prompts.texts(), QStringList{"There are no Distrtibutions selected."});
  EXPECT_EQ(prompts.log[0].request.title, "Reverse Distibution");

  Tick(w, "chkCounty");
  Tick(w, "chkSchool");
  prompts.clear();
  // Yes for the county and No for the school. Every body is asked before any is reversed, so one
  // No cancels the whole run and all four distribution dates remain.
  prompts.answer(MsgAnswer::Yes).answer(MsgAnswer::No);
  w->cmdDistribute_Click();
  EXPECT_EQ(prompts.texts(), (QStringList{"Are you sure that you want to REVERSE the last County Distribution?",
                                          "Are you sure that you want to REVERSE the last School Distribution?",
                                          "Reverse Distribution has ben canceled!"}));
  EXPECT_EQ(prompts.log[0].request.buttons, MsgButtons::YesNo);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM tbl_DisbDates"), 4);
  EXPECT_FALSE(Closed(w));

  prompts.clear();
  // No answers are queued this time, and the click runs through to completion, reversing number 2
  // for both bodies.
  w->cmdDistribute_Click();
  EXPECT_EQ(prompts.texts().last(), "Distibution Reversal Complete.");
  EXPECT_TRUE(Closed(w));
  EXPECT_EQ(Count(db, "SELECT count(*) FROM tbl_DisbDates WHERE Disbnum = 2"), 0);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution WHERE CDisbNum = '201902' OR SDisbNum = '201902'"), 0);
  // The April 16 receipt has its county number cleared but keeps its pay flag, so it is waiting to
  // be distributed again.
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCReceipt WHERE trim(CDisbNum) = '' AND trim(CPayFlag) <> ''"), 1);
  ExpectDistributionsBalance(db);

  // The next opening shows the new last distribution.
  w = OpenWindow<frmREDistributeReceiptsReversal>("frmREDistributeReceiptsReversal");
  EXPECT_EQ(Text(w, "txtCPrevDisbNum"), "01");
}

// A county distribution reversed at another desk while the window was open:
// this window's reversal is refused with nothing written, and the window stays
// open showing every body as it now is, none ticked.
TEST_F(ReversalWindowTest, AReversalOfADistributionChangedAtAnotherDeskIsRefused) {
  auto w = OpenWindow<frmREDistributeReceiptsReversal>("frmREDistributeReceiptsReversal");
  Tick(w, "chkCounty");
  Db otherDesk(QStringLiteral("desk B"));
  ASSERT_TRUE(otherDesk.open(district.path()));
  // Desk B reverses county number 2 using a version it has just read, which makes the window's
  // version stale.
  ReverseDistribution(otherDesk, Body::County, 2, ReadDistributionVersion(otherDesk, Body::County));
  prompts.clear();
  w->cmdDistribute_Click();
  EXPECT_EQ(prompts.texts(),
            (QStringList{"Are you sure that you want to REVERSE the last County Distribution?",
                         QString("The last County Distribution could not be reversed. It has been left as it "
                                 "was.\n\n") +
                             kDistributionChangedAtAnotherDesk}));
  EXPECT_FALSE(Closed(w));
  // Only desk B's reversal happened: county number 1 remains and the window now shows it as the
  // last.
  EXPECT_EQ(Count(db, "SELECT count(*) FROM tbl_DisbDates WHERE CTS = 'C'"), 1);
  EXPECT_EQ(Text(w, "txtCPrevDisbNum"), "01");
  EXPECT_FALSE(Find<QCheckBox>(w, "chkCounty")->isChecked());
}

}  // namespace
