/*
 * Drives the reprint-receipt window through its named controls against a test district's database
 * and checks what it shows, prints and says. Each test opens a fresh window in SetUp and looks a
 * receipt up by typing its number. It then reads labels and boxes, presses buttons or counts print
 * jobs. Answers for prompts are queued on prompts before the press that asks for them, and
 * prompts.log keeps every message in the order it was shown. The tests cover the shown receipt,
 * the copies prompt and its cancelling, an unknown number, and the letter-printer check on
 * printing the screen.
 */
#include <QComboBox>
#include <QLabel>

#include "corrections/Receipts.h"
#include "corrections/WindowTest.h"
#include "corrections/ReceiptVoid.h"
#include "corrections/frmREReprintReceipt.h"

namespace {

class ReprintWindow : public WindowTest<frmREReprintReceipt> {
 protected:
  void SetUp() override { open(); }
  // Types the number without the closing Tab, so any look-up the tests see comes from the typing
  // alone; after it the focus is already on cmdPrint.
  void LookUp(const char* recnum) { Type("txtRecnum", recnum, false); }
};

}  // namespace

TEST_F(ReprintWindow, ShowsTheReceiptAsPostedWithTheOfficesMunicipality) {
  // Gives the receipt a county distribution number before the look-up, so the distribution box has
  // a value to show ("201901").
  db().exec("UPDATE TCReceipt SET CDisbNum = '201901' WHERE Recnum = '201904150001'");
  // Before a look-up the label reads "Township:"; loading the receipt sets the shorter "Twp:", so
  // both texts are checked around the look-up.
  EXPECT_EQ(C<QLabel>("lblTwp")->text(), "Township:");
  EXPECT_FALSE(Enabled("cmdPrint"));
  LookUp("201904150001");
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_TRUE(C<QWidget>("cmdPrint")->hasFocus());
  EXPECT_FALSE(Enabled("cmdQuery"));
  EXPECT_EQ(C<QLabel>("lblTwpBoro")->text(), "MOUNT PLEASANT TWP");  // the office's row, not the first
  EXPECT_EQ(C<QLabel>("lblTwp")->text(), "Twp:");
  EXPECT_EQ(C<QLabel>("lblSpecFace1")->text(), "HYDRANT:");  // the office's special taxes only
  EXPECT_TRUE(C("txtSpecFace3")->isHidden());
  // Each of the three pay flags reads "D", so the three concatenated compare as "DDD".
  EXPECT_EQ(Text("txtCPayFlag") + Text("txtTPayFlag") + Text("txtSPayFlag"), "DDD");
  EXPECT_EQ(Text("txtName"), "SMITH ROBERT E & LINDA K");
  EXPECT_EQ(Text("txtDesc2"), "2 STY FR DWG GAR");
  EXPECT_EQ(Text("txtAssLand"), "14200");
  EXPECT_EQ(Text("txtPAddr1"), "418 COLLEGE AVE");
  EXPECT_EQ(C<QComboBox>("cboPState")->currentText(), "PA");
  EXPECT_EQ(Text("txtCDisbnum"), "201901");
  EXPECT_EQ(Text("txtCounty"), "$305.76");
  EXPECT_EQ(Text("txtSpecFace1"), "$.00");
  // The total equals the amount paid, both $1,478.82.
  EXPECT_EQ(Text("txtTotal"), "$1,478.82");
  EXPECT_EQ(Text("txtAmount"), "$1,478.82");
}

TEST_F(ReprintWindow, PrintsDuplicatesAndSaysSoOnlyWhenPrinted) {
  // The printed jobs and texts are counted across the whole test; prompts.clear() does not reset
  // them, so the later checks compare running totals.
  PrintedTexts printed;
  LookUp("201904150001");
  // The copies answer is queued before the press, because pressing Print asks for it at once.
  prompts.type("2");
  Press("cmdPrint");
  EXPECT_EQ(printed.jobs, 1);
  // Two copies go out as one job, and each copy carries the heading, so the heading is counted
  // twice.
  EXPECT_EQ(printed.texts.count("DUPLICATE RECEIPT"), 2);
  EXPECT_FALSE(printed.texts.join("\n").contains("VOIDED"));
  EXPECT_EQ(prompts.texts(), QStringList({"Enter the number of receipts to print:", "Receipt Printed"}));
  EXPECT_EQ(prompts.log[1].request.title, "Reprint Receipt");
  EXPECT_TRUE(Text("txtRecnum").isEmpty());
  EXPECT_FALSE(Enabled("cmdPrint"));

  // Nought copies: nothing printed and nothing said; the screen is cleared.
  prompts.clear();
  LookUp("201904150001");
  prompts.type("0");
  Press("cmdPrint");
  EXPECT_EQ(printed.jobs, 1);
  EXPECT_EQ(prompts.texts(), QStringList({"Enter the number of receipts to print:"}));
  EXPECT_TRUE(Text("txtRecnum").isEmpty());

  // A voided receipt is reprinted like any other and carries its void date.
  VoidReceipt(db(), {"201904150001", QDate(2019, 4, 15), "WRONG BILL"}, ReadVoidVersion(db(), "201904150001"), "2019",
              QDate(2019, 4, 15));
  prompts.clear();
  LookUp("201904150001");
  prompts.type("1");
  Press("cmdPrint");
  EXPECT_EQ(printed.jobs, 2);
  EXPECT_TRUE(printed.texts.contains("VOIDED 04/15/2019"));

  // Without a receipt printer: its message, no "Receipt Printed", the receipt stays.
  db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Receipt'");
  prompts.clear();
  LookUp("201908200002");
  prompts.type("1");
  Press("cmdPrint");
  EXPECT_EQ(printed.jobs, 2);
  EXPECT_EQ(prompts.texts(),
            QStringList({"Enter the number of receipts to print:", "There is currently no receipt printer assigned."}));
  EXPECT_EQ(Text("txtRecnum"), "201908200002");
  EXPECT_TRUE(Enabled("cmdPrint"));
}

TEST_F(ReprintWindow, CancelledPromptKeepsTheReceipt) {
  LookUp("201908200002");
  // Inputs and answers are used in order: cancel, then "No" keeps asking; "ABC" is refused as not
  // numeric (Ok); "10" is refused as outside 0 to 9 (Ok); cancel again, then "Yes" stops, with
  // "Receipt NOT printed." as the last message.
  prompts.cancelInput().type("ABC").type("10").cancelInput();
  prompts.answer(MsgAnswer::No).answer(MsgAnswer::Ok).answer(MsgAnswer::Ok).answer(MsgAnswer::Yes);
  Press("cmdPrint");
  EXPECT_EQ(
      prompts.texts(),
      QStringList(
          {"Enter the number of receipts to print:", "Are you sure you want to cancel the printing of this receipt?",
           "Enter the number of receipts to print:", "Number Of Receipts Must Be Numeric.",
           "Enter the number of receipts to print:", "Invalid Number Of Receipts. Number must be between 0 and 9.",
           "Enter the number of receipts to print:", "Are you sure you want to cancel the printing of this receipt?",
           "Receipt NOT printed."}));
  EXPECT_EQ(Text("txtRecnum"), "201908200002");
  EXPECT_EQ(Text("txtSchool"), "$266.12");
  EXPECT_TRUE(Enabled("cmdPrint"));
}

TEST_F(ReprintWindow, UnknownNumberAndInquiryHandOff) {
  // Eleven characters, then Tab: the look-up runs on leaving the box, the message is titled "Void
  // Receipt", and the box is emptied.
  Type("txtRecnum", "20190820000");
  EXPECT_EQ(prompts.texts(), QStringList({"Receipt Number Not On File"}));
  EXPECT_EQ(prompts.log[0].request.title, "Void Receipt");
  EXPECT_TRUE(Text("txtRecnum").isEmpty());
  EXPECT_TRUE(Enabled("cmdQuery"));

  prompts.clear();
  // The handlers are called by name, as another window would call them: setText alone does not
  // look anything up, and txtRecnum_LostFocus does.
  QMetaObject::invokeMethod(window.get(), "cmdClearScreen_Click");
  C("txtRecnum")->setText("201908200002");
  QMetaObject::invokeMethod(window.get(), "txtRecnum_LostFocus");
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_EQ(Text("txtChecknum"), "CASH");
  EXPECT_EQ(Text("txtSTotal"), "$266.12");
  EXPECT_EQ(Text("txtCTotal"), "$.00");
  EXPECT_TRUE(Enabled("cmdPrint"));
}

TEST_F(ReprintWindow, PrintScreenNeedsALetterPrinter) {
  PrintedTexts printed;
  // With a letter printer assigned, printing the screen adds one job; after its row is deleted, a
  // second press adds none and says why under "Printer Error".
  Press("cmdPrintScreen");
  EXPECT_EQ(printed.jobs, 1);
  db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  Press("cmdPrintScreen");
  EXPECT_EQ(printed.jobs, 1);
  EXPECT_EQ(prompts.texts(), QStringList({"There is currently no LETTER size printer assigned."}));
  EXPECT_EQ(prompts.titles(), QStringList({"Printer Error"}));
}
