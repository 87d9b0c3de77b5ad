/*
 * Drives the void-receipt window through its named controls and checks its look-up, its checks at
 * Accept, and what a void writes to the database. A receipt is typed in, and the window warns
 * about its refunds, fills its boxes and enables Accept. Accept then checks the reason and the
 * void date before writing anything. A successful void adds a TCVoidReceipt row, clears the bill's
 * pay flags and removes refunds that are not distributed; distributed ones are kept. The last
 * tests cover the hand-off from the inquiry by name, an adjusted bill missing its adjustment rows,
 * and a void made at a second connection to the same file between look-up and Accept.
 */
#include <QLabel>

#include "corrections/Receipts.h"
#include "corrections/WindowTest.h"
#include "corrections/ReceiptVoid.h"
#include "corrections/frmREVoidReceipt.h"
#include "shell/Globals.h"

namespace {

class VoidWindow : public WindowTest<frmREVoidReceipt> {
 protected:
  void SetUp() override { open(); }
  // Joins bill "   27"'s three pay flags with SQLite's || into one string: "DDD" while paid, three
  // spaces once the void has cleared them.
  QString Flags() {
    return db()
        .queryOne("SELECT CPayFlag || TPayFlag || SPayFlag AS f FROM TCMaster WHERE BillNo = '   27'")
        ->text("f");
  }
};

}  // namespace

TEST_F(VoidWindow, SetUpShowsTheOfficesLines) {
  EXPECT_EQ(C<QLabel>("lblTDisbnum")->text(), "Township Distribution #:");
  EXPECT_EQ(C<QLabel>("lblTwp")->text(), "Township:");
  EXPECT_EQ(C<QLabel>("lblC1Face")->text(), "CO DEBT:");  // the county row's debt name
  EXPECT_EQ(C<QLabel>("lblSch1Face")->text(), "SCH DEBT:");
  EXPECT_EQ(C<QLabel>("lblSpecFace1")->text(), "HYDRANT:");  // TaxKey order
  EXPECT_EQ(C<QLabel>("lblSpecFace2")->text(), "ST LIGHT:");
  EXPECT_TRUE(C("txtSpecFace3")->isHidden());
  EXPECT_FALSE(C("txtLibrary")->isHidden());
  EXPECT_FALSE(Enabled("cmdAccept"));
}

TEST_F(VoidWindow, TypedReceiptIsShownCheckedAtAcceptAndVoided) {
  // This refund is removed by the void and only warned of with an exclamation; the refund in the
  // inquiry test, with another distribution number, is kept and warned of as critical.
  InsertRefund(db(), "201904150001", 1, "201900", 2500);
  C("txtRecnum")->setFocus();
  QTest::keyClicks(C("txtRecnum"), "201904150001");
  // The twelfth character looks the receipt up; the move to the reason box looks it up again.
  ASSERT_FALSE(prompts.log.empty());
  // Each look-up warns alike, so every logged message is checked, however many look-ups ran.
  for (const auto& asked : prompts.log) {
    EXPECT_EQ(asked.request.text, kRefundsRemovedText);
    EXPECT_EQ(asked.request.icon, MsgIcon::Exclamation);
    EXPECT_EQ(asked.request.title, "Void Receipt");
  }
  EXPECT_TRUE(C("txtReason")->hasFocus());
  EXPECT_EQ(Text("txtBillNo"), "   27");
  EXPECT_EQ(Text("txtAdjNo"), "0");
  EXPECT_EQ(Text("txtDate"), "4/15/2019");
  EXPECT_EQ(Text("txtVDate"), "4/15/2019");
  EXPECT_EQ(Text("txtChecknum"), "2231");
  EXPECT_EQ(Text("txtCounty"), "$305.76");
  EXPECT_EQ(Text("txtCTotal"), "$349.86");
  EXPECT_EQ(Text("txtTTotal"), "$102.90");
  EXPECT_EQ(Text("txtSTotal"), "$1,026.06");
  EXPECT_EQ(Text("txtTotal"), "$1,478.82");
  EXPECT_EQ(Text("txtAmount"), "$1,478.82");
  EXPECT_EQ(Text("txtSpecFace1"), "$0.00");
  EXPECT_TRUE(Enabled("cmdAccept"));

  // Accept checks the reason, then the void date, and writes nothing until both hold.
  prompts.clear();
  // The first press finds no reason; with the reason given, the second finds "02/30/2019", a date
  // that does not exist, and returns the focus to the date box.
  Press("cmdAccept");
  C("txtVDate")->setText("02/30/2019");
  C("txtReason")->setText("POSTED TO WRONG BILL");
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Reason must be specified", "Invalid Date Voided"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Enter Reason", "Void Receipt"}));
  EXPECT_TRUE(C("txtVDate")->hasFocus());
  // Neither refused Accept wrote a void row or changed the flags.
  EXPECT_EQ(Count("SELECT count(*) FROM TCVoidReceipt"), 0);
  EXPECT_EQ(Flags(), "DDD");

  prompts.clear();
  C("txtVDate")->setText("4/12/2019");
  gQueryReceiptsOpen = true;  // no inquiry window in this program: nothing to refresh
  Press("cmdAccept");
  // The flag is reset at once so later tests see its default.
  gQueryReceiptsOpen = false;
  EXPECT_EQ(prompts.texts(), QStringList({"Receipt Voided"}));
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::None);
  // The void date is stored as "2019-04-12" although it is typed and shown as "4/12/2019".
  EXPECT_EQ(db().queryOne("SELECT VDate FROM TCVoidReceipt")->text("VDate"), "2019-04-12");
  EXPECT_EQ(db().queryOne("SELECT Reason FROM TCVoidReceipt")->text("Reason"), "POSTED TO WRONG BILL");
  EXPECT_EQ(Count("SELECT count(*) FROM TCRefund"), 0);
  EXPECT_EQ(Flags(), "   ");
  EXPECT_TRUE(Text("txtRecnum").isEmpty());
  EXPECT_TRUE(Text("txtCounty").isEmpty());
  EXPECT_FALSE(Enabled("cmdAccept"));

  prompts.clear();
  // Typing the voided number again is refused with the stored void date, and the box is emptied.
  Type("txtRecnum", "201904150001", false);
  EXPECT_EQ(prompts.texts().value(0), "Receipt Has Already Been Voided on 4/12/2019");
  EXPECT_TRUE(Text("txtRecnum").isEmpty());
}

TEST_F(VoidWindow, ShortOrUnknownNumbersAndTheStar) {
  // A "*" alone is cleared from the box without a message.
  Type("txtRecnum", "*", false);
  EXPECT_TRUE(Text("txtRecnum").isEmpty());
  Type("txtRecnum", "20190415000");  // eleven characters, then Tab
  EXPECT_EQ(prompts.texts(), QStringList({"Receipt Number Not On File"}));
  EXPECT_EQ(prompts.log[0].request.title, "Void Receipt");
  EXPECT_TRUE(Text("txtRecnum").isEmpty());
  EXPECT_FALSE(Enabled("cmdAccept"));

  // Leaving a blank box says nothing; a bad void date is refused when the box is left.
  prompts.clear();
  Type("txtRecnum", "   ");
  EXPECT_TRUE(prompts.log.empty());
  // Month 13 is refused when the box is left, and the focus is sent back to it.
  Type("txtVDate", "13/01/2019");
  EXPECT_EQ(prompts.texts(), QStringList({"Invalid Date Voided"}));
  EXPECT_TRUE(C("txtVDate")->hasFocus());
}

TEST_F(VoidWindow, InquiryHandOffByName) {
  InsertRefund(db(), "201908200002", 1, "201901", 2500);
  // gFromQuery is true only while the window is cleared and the number is set; moving the focus to
  // the reason box is what runs the look-up.
  gFromQuery = true;
  QMetaObject::invokeMethod(window.get(), "cmdClearScreen_Click");
  C("txtRecnum")->setText("201908200002");
  C("txtReason")->setFocus();
  gFromQuery = false;
  EXPECT_EQ(prompts.texts().value(0), kDistributedRefundsText);
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Critical);
  EXPECT_EQ(Text("txtName"), "JOHNSON MARY E");
  EXPECT_EQ(Text("txtSchool"), "$266.12");
  EXPECT_TRUE(Enabled("cmdAccept"));

  C("txtReason")->setText("DUPLICATE POSTING");
  // Accept is called by name; the distributed refund survives, and bill "  123"'s SPayFlag and
  // Pay1Flag are both cleared to a space.
  QMetaObject::invokeMethod(window.get(), "cmdAccept_Click");
  EXPECT_EQ(prompts.texts().last(), "Receipt Voided");
  EXPECT_EQ(Count("SELECT count(*) FROM TCRefund"), 1);  // distributed: kept
  EXPECT_EQ(db().queryOne("SELECT SPayFlag || Pay1Flag AS f FROM TCMaster WHERE BillNo = '  123'")->text("f"), "  ");
}

TEST_F(VoidWindow, AdjustedBillWithoutItsRowsClosesTheWindow) {
  // The bill is flagged adjusted with no TCAdjust rows, so the look-up reports a database
  // integrity error and the window closes.
  db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '  123'");
  Type("txtRecnum", "201908200002", false);
  EXPECT_EQ(prompts.texts(), QStringList({kVoidIncompleteAdjustmentText}));
  EXPECT_EQ(prompts.log[0].request.title, "Database Integrity Error");
  EXPECT_FALSE(window->isVisible());
}

// The receipt on screen is voided at another desk before Accept: the void is
// refused in words (never the void table's key), nothing more is written, and
// the receipt looked up again shows it voided.
TEST_F(VoidWindow, AReceiptVoidedAtAnotherDeskIsRefusedAndShownAsItNowIs) {
  C("txtRecnum")->setFocus();
  QTest::keyClicks(C("txtRecnum"), "201904150001");
  C("txtReason")->setText("POSTED TO WRONG BILL");
  {
    // A second connection to the same file stands for the other desk; it looks the receipt up and
    // voids it with that version, and it closes at the end of the block, before Accept is pressed
    // here.
    Db otherDesk(QStringLiteral("desk B"));
    ASSERT_TRUE(otherDesk.open(district.path()));
    const ReceiptToVoid found = LookUpReceiptToVoid(otherDesk, "201904150001", "2019");
    VoidReceipt(otherDesk, {"201904150001", QDate(2019, 4, 12), "DUPLICATE"}, found.version, "2019",
                QDate(2019, 4, 12));
  }
  prompts.clear();
  Press("cmdAccept");
  const QStringList said = prompts.texts();
  ASSERT_EQ(said.size(), 2);
  EXPECT_EQ(said[0],
            "The receipt could not be voided. Nothing was changed.\n\nThis bill was changed at another desk since you "
            "looked it up. Look it up again.");
  // After the refusal the window looks the receipt up again, finds the other desk's void dated
  // 4/12/2019, and empties the box; only that desk's row, with reason "DUPLICATE", is in the void
  // table.
  EXPECT_EQ(said[1], "Receipt Has Already Been Voided on 4/12/2019");
  EXPECT_EQ(Count("SELECT count(*) FROM TCVoidReceipt"), 1);
  EXPECT_EQ(db().queryOne("SELECT Reason FROM TCVoidReceipt")->text("Reason"), "DUPLICATE");
  EXPECT_EQ(Text("txtRecnum"), "");
}
