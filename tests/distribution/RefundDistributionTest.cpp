/*
 * Covers refund distribution numbering, per-refund stamping from two desks using a version read
 * beforehand, and the Distribute Refunds window that steps through waiting refunds with Yes, No or
 * Cancel and ends at number 99. Keys are the year followed by a two-digit number, and the highest
 * key already filed decides the next one. SetUp posts one receipt and records three undistributed
 * refunds: two on that receipt and one on receipt 201904150001. keys() lists every refund's
 * DisbNum in receipt and ID order, so each test states its expected outcome as one ordered list in
 * which "201900" marks a refund not distributed.
 */
#include <QLineEdit>
#include <gtest/gtest.h>

#include "Collections.h"
#include "Windows.h"
#include "distribution/Distribution.h"
#include "distribution/frmREDistributeRefunds.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

class RefundDistributionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept in later: the tests compare refund keys and shown fields against this receipt number.
    later = PostReceipt(db, {"    1", QDate(2019, 4, 15), "C", Money::fromCents(3000), Money::fromCents(3000)});
    RecordRefund(db, later, 2, Money::fromCents(1000));
    RecordRefund(db, later, 1, Money::fromCents(1250));
    RecordRefund(db, "201904150001", 1, Money::fromCents(500));
  }
  void TearDown() override { CloseWindow("frmREDistributeRefunds"); }
  QStringList keys() {
    QStringList k;
    // Ordered by RecNum then RecNumID, the same order in which the window presents refunds.
    for (const Row& r : db.query("SELECT DisbNum FROM TCRefund ORDER BY RecNum, RecNumID")) k << r.text("DisbNum");
    return k;
  }
  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompts;
  QString later;
};

TEST_F(RefundDistributionTest, TheNextNumberFollowsTheHighestDistributedRefund) {
  // Nothing distributed yet gives 01. With 02 and 01 filed, the highest (02) gives 03. An empty
  // table starts again at 01.
  EXPECT_EQ(NextRefundDistributionKey(db), "201901");
  db.exec("UPDATE TCRefund SET DisbNum = '201902' WHERE RecNumID = 2");
  db.exec("UPDATE TCRefund SET DisbNum = '201901' WHERE RecNum = '201904150001'");
  EXPECT_EQ(NextRefundDistributionKey(db), "201903");
  db.exec("DELETE FROM TCRefund");
  EXPECT_EQ(NextRefundDistributionKey(db), "201901");
}

// Two desks distribute refunds at once. A number belongs to the desk that
// files the first refund under it: desk A's pass goes on under 01 after desk B
// opened on 02; a refund desk A took meanwhile keeps A's key, and desk B's
// stamp of it is refused in words; a refund still waiting goes under 02.
TEST_F(RefundDistributionTest, EachDeskFilesUnderItsOwnNumberAndARefundOnlyOnce) {
  Db deskA(QStringLiteral("desk A"));
  ASSERT_TRUE(deskA.open(district.path()));
  const Rows waiting = UndistributedRefunds(db);
  ASSERT_EQ(waiting.size(), 3u);
  // StampRefund updates seen when it files a refund, so each desk's version carries over from one
  // refund to the next.
  auto stamp = [&](Db& desk, const Row& refund, RefundDistributionVersion& seen) {
    StampRefund(desk, refund.text("RecNum"), refund.integer("RecNumID"), seen);
  };
  RefundDistributionVersion atA = ReadRefundDistributionVersion(deskA);
  // Desk A's first stamp takes number 01.
  stamp(deskA, waiting[0], atA);
  RefundDistributionVersion atB = ReadRefundDistributionVersion(db);
  // Desk B reads after A has filed under 01, so it starts at 02 with nothing filed yet.
  EXPECT_EQ(atB, (RefundDistributionVersion{"201902", 0}));
  stamp(deskA, waiting[1], atA);
  // Two refunds filed: A stays on 01 even though B has already opened 02.
  EXPECT_EQ(atA, (RefundDistributionVersion{"201901", 2}));
  try {
    // waiting[1] already carries A's key, so B's stamp must throw.
    stamp(db, waiting[1], atB);
    ADD_FAILURE() << "a refund distributed at another desk was stamped again";
  } catch (const ChangedAtAnotherDesk& e) {
    EXPECT_EQ(e.userText().toStdString(),
              "This refund was distributed or removed at another desk since this window showed it.");
  }
  // The refused stamp files nothing, so B has not yet claimed 02.
  EXPECT_EQ(atB.filed, 0);
  stamp(db, waiting[2], atB);
  // Receipt order: 201904150001 and later/1 went under A's 01, and later/2 under B's 02.
  EXPECT_EQ(keys(), (QStringList{"201901", "201901", "201902"}));
  // Both connections end with no open transaction, even after the throw.
  EXPECT_EQ(deskA.transactionDepth(), 0);
  EXPECT_EQ(db.transactionDepth(), 0);
}

// Desk B opens Distribute Refunds on 01; desk A opens it too, distributes the
// first refund and declines the second, which ends its distribution 01. Desk B
// then distributes the second refund: it is refused (never filed under the 01
// desk A completed), the window stays and shows 02, and the press after puts
// the refund into 02.
TEST_F(RefundDistributionTest, ANumberCompletedAtAnotherDeskIsRefusedAndTheNextIsShown) {
  db.exec("DELETE FROM TCRefund WHERE RecNum = ? AND RecNumID = 2", {later});  // two refunds
  auto atB = OpenWindow<frmREDistributeRefunds>("frmREDistributeRefunds");
  // The window proposes its number when it opens, before desk A takes 01.
  EXPECT_EQ(Find<QLineEdit>(atB, "txtDisbNum")->text(), "01");

  Db deskA(QStringLiteral("desk A"));
  ASSERT_TRUE(deskA.open(district.path()));
  RefundDistributionVersion atA = ReadRefundDistributionVersion(deskA);
  const Rows waiting = UndistributedRefunds(deskA);
  ASSERT_EQ(waiting.size(), 2u);
  StampRefund(deskA, waiting[0].text("RecNum"), waiting[0].integer("RecNumID"), atA);  // Yes; No to the second
  const QString second = waiting[1].text("RecNum");

  // Yes to distribute, then Ok to acknowledge the refusal.
  prompts.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
  atB->cmDistributeRefunds_Click();
  EXPECT_EQ(prompts.texts(),
            (QStringList{"Do you want to distribute this refund?",
                         "The refund could not be distributed. Nothing of it was written.\n\nRefund Distribution # 01 "
                         "was taken at another desk since this window showed it. The window now shows the next number; "
                         "press DISTRIBUTE REFUNDS again to distribute the refunds still waiting."}));
  EXPECT_EQ(prompts.log[1].request.icon, MsgIcon::Exclamation);
  // The first refund has A's 01, and the second is still undistributed.
  EXPECT_EQ(keys(), (QStringList{"201901", "201900"}));
  ASSERT_FALSE(Closed(atB));
  EXPECT_EQ(Find<QLineEdit>(atB, "txtDisbNum")->text(), "02");
  // After the refusal no refund is shown; the next press starts again from the first refund still
  // waiting.
  EXPECT_EQ(Find<QLineEdit>(atB, "txtRecnum")->text(), "");

  prompts.clear();
  prompts.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
  atB->cmDistributeRefunds_Click();
  EXPECT_EQ(prompts.texts(),
            (QStringList{"Do you want to distribute this refund?", "Refund Distributed in Refund Distribution # 02.",
                         "There are no more refunds to distribute."}));
  EXPECT_EQ(db.scalar("SELECT DisbNum FROM TCRefund WHERE RecNum = ?", {second}).toString(), "201902");
  EXPECT_EQ(keys(), (QStringList{"201901", "201902"}));
  EXPECT_TRUE(Closed(atB));
}

// Refund distribution 99 is the last of the year: the window refuses to go on
// and stamps nothing.
TEST_F(RefundDistributionTest, AfterNumber99NothingIsDistributed) {
  // The highest key is now the year's 99, so no next key exists and the window's number box stays
  // blank.
  db.exec("UPDATE TCRefund SET DisbNum = '201999' WHERE RecNumID = 2");
  EXPECT_EQ(NextRefundDistributionKey(db), "");
  const QStringList before = keys();
  auto w = OpenWindow<frmREDistributeRefunds>("frmREDistributeRefunds");
  EXPECT_EQ(Find<QLineEdit>(w, "txtDisbNum")->text(), "");
  w->cmDistributeRefunds_Click();
  EXPECT_EQ(prompts.texts(),
            QStringList{"Refund Distribution has reached the last distribution number, 99, for this tax year."});
  EXPECT_EQ(keys(), before);
}

TEST_F(RefundDistributionTest, StepsThroughTheRefundsInReceiptOrderAndStampsTheConfirmedOnes) {
  // An older refund already in 02 makes the window propose 03, and this row is not shown because
  // it is distributed.
  db.exec(
      "INSERT INTO TCRefund (RecNum, RecNumID, Refund, DisbNum, RDate) VALUES ('201901020001', 1, 100, "
      "'201902', '2019-01-02')");
  auto w = OpenWindow<frmREDistributeRefunds>("frmREDistributeRefunds");
  EXPECT_EQ(Find<QLineEdit>(w, "txtDisbNum")->text(), "03");

  // Each question is answered while the refund it asks about is shown.
  QStringList shown;
  // Records the shown refund at each Yes/No/Cancel question, proving the fields update before the
  // question is asked rather than after.
  struct Recorder : ScriptedPrompter {
    QWidget* window = nullptr;
    QStringList* shown = nullptr;
    MsgAnswer message(const MessageRequest& r) override {
      if (r.buttons == MsgButtons::YesNoCancel)
        *shown << Find<QLineEdit>(window, "txtRecnum")->text() + "/" + Find<QLineEdit>(window, "txtRecNumID")->text() +
                      " " + Find<QLineEdit>(window, "txtRefund")->text();
      return ScriptedPrompter::message(r);
    }
  } recorder;
  recorder.window = w;
  recorder.shown = &shown;
  // Yes then Ok for the first refund, No then Ok for the second, Yes then Ok for the third; the
  // closing message takes no queued answer.
  recorder.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok).answer(MsgAnswer::No).answer(MsgAnswer::Ok);
  recorder.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
  w->cmDistributeRefunds_Click();

  // Amounts of 500, 1250 and 1000 cents show as 5, 12.5 and 10.
  EXPECT_EQ(shown, (QStringList{"201904150001/1 5", later + "/1 12.5", later + "/2 10"}));
  EXPECT_EQ(recorder.texts(),
            (QStringList{"Do you want to distribute this refund?", "Refund Distributed in Refund Distribution # 03.",
                         "Do you want to distribute this refund?", "Refund NOT Distributed!",
                         "Do you want to distribute this refund?", "Refund Distributed in Refund Distribution # 03.",
                         "There are no more refunds to distribute."}));
  EXPECT_EQ(recorder.log[0].request.title, "Distribute Refunds");
  EXPECT_EQ(recorder.log[3].request.icon, MsgIcon::Exclamation);
  // In receipt order: the older 02, the first confirmed 03, the declined later/1 left
  // undistributed, and later/2 in 03.
  EXPECT_EQ(keys(), (QStringList{"201902", "201903", "201900", "201903"}));
  EXPECT_TRUE(Closed(w));
}

TEST_F(RefundDistributionTest, CancelKeepsTheRefundsAlreadyConfirmedAndClosesTheWindow) {
  auto w = OpenWindow<frmREDistributeRefunds>("frmREDistributeRefunds");
  EXPECT_EQ(Find<QLineEdit>(w, "txtDisbNum")->text(), "01");
  // Cancel at the second refund keeps the first one's stamp, and the run ends there.
  prompts.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok).answer(MsgAnswer::Cancel);
  w->cmDistributeRefunds_Click();
  EXPECT_EQ(prompts.texts().last(), "Refund Distribution CANCELLED!");
  EXPECT_EQ(keys(), (QStringList{"201901", "201900", "201900"}));
  EXPECT_TRUE(Closed(w));

  // Refusing every refund leaves the number free for the next opening.
  db.exec("DELETE FROM TCRefund WHERE DisbNum = '201901'");
  prompts.clear();
  w = OpenWindow<frmREDistributeRefunds>("frmREDistributeRefunds");
  EXPECT_EQ(Find<QLineEdit>(w, "txtDisbNum")->text(), "01");
  // Declining every refund files nothing, so 01 is still the next key.
  prompts.answer(MsgAnswer::No).answer(MsgAnswer::Ok).answer(MsgAnswer::No);
  w->cmDistributeRefunds_Click();
  EXPECT_EQ(prompts.texts().last(), "There are no more refunds to distribute.");
  EXPECT_EQ(NextRefundDistributionKey(db), "201901");
}

}  // namespace
