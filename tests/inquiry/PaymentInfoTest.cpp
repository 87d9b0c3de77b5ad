/*
 * Checks the payment text BuildPaymentInfo builds for a bill from a test district's receipts,
 * refunds, voids and refunds of paid bills, and when ShowPaymentInformation shows it. Each test
 * opens a fresh TestDistrict, may insert rows into its database, and compares the whole text
 * against lines joined by Lines, so every line ending and blank line counts. Amounts are stored in
 * cents and printed in dollars.
 */
#include <gtest/gtest.h>

#include "InquiryFixture.h"
#include "inquiry/PaymentInfo.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"
#include "shell/Globals.h"

// Cases name only the criteria they type; the rest stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Lines joined the way the history ends them: LF then CR.
QString Lines(std::initializer_list<const char*> lines) {
  QString text;
  // Every line gets the LF CR pair, the last one too, so {"a", ""} gives "a\n\r\n\r" and the
  // expected text always ends in a line end.
  for (const char* l : lines) text += QString::fromUtf8(l) + QStringLiteral("\n\r");
  return text;
}

}  // namespace

TEST(PaymentInfo, ReceiptPayingEveryBodyAtDiscount) {
  TestDistrict district;
  // The bill number is passed padded with blanks to five characters. The total is the sum of the
  // three portions: 349.86 + 102.90 + 1,026.06 = 1,478.82.
  EXPECT_EQ(BuildPaymentInfo(district.db(), "   27"),
            Lines({"The COUNTY portion of this bill has been paid in full at DISCOUNT.",
                   "          Paid By: SMITH ROBERT E & LINDA K", "          Receipt #: 201904150001 - Check #: 2231",
                   "          Date Credited: 04/15/2019 - Amount Paid: $349.86", "",
                   "The TOWNSHIP portion of this bill has been paid in full at DISCOUNT.",
                   "          Paid By: SMITH ROBERT E & LINDA K", "          Receipt #: 201904150001 - Check #: 2231",
                   "          Date Credited: 04/15/2019 - Amount Paid: $102.90", "",
                   "The SCHOOL portion of this bill has been paid in full at DISCOUNT.",
                   "          Paid By: SMITH ROBERT E & LINDA K", "          Receipt #: 201904150001 - Check #: 2231",
                   "          Date Credited: 04/15/2019 - Amount Paid: $1,026.06", "", "TOTAL PAID: $1,478.82"}));
  // Another municipal word, and none for an unknown flag (two blanks in a row).
  EXPECT_TRUE(BuildPaymentInfo(district.db(), "   27", "B").contains("The BOROUGH portion"));
  EXPECT_TRUE(BuildPaymentInfo(district.db(), "   27", "Z").contains("The  portion of this bill"));
}

TEST(PaymentInfo, InstallmentsCountOnlyThePaidInstallments) {
  TestDistrict district;
  // County items count whatever the county flag; the school items do not count
  // under installments, only the installments paid (1 at penalty, 3 at face).
  TestReceipt r{"201909030010", "    3", "000103", "KOVACH STEPHEN & ANNA", "25-02", "004", "00102", "2019-09-03"};
  r.payor = "KOVACH ANNA";
  r.checkNum = "CASH";
  // The "I" flag puts the school portion under installments, so the 99999 school amount appears
  // nowhere in the text.
  r.sFlag = "I";
  r.pay1 = "P";
  r.pay3 = "F";
  r.county = 1000;
  r.school = 99999;
  // Installment 1 has the "P" flag, so its line adds the penalty: 10000 + 500 cents gives $105.00
  // at PENALTY.
  r.payment1 = 10000;
  r.penPayment1 = 500;
  r.payment3 = 8000;
  InsertReceipt(district.db(), r);
  // Only installments 1 and 3 carry flags and lines, and the total is $105.00 + $80.00 = $195.00.
  EXPECT_EQ(BuildPaymentInfo(district.db(), "    3"),
            Lines({"The SCHOOL PAYMENT #1 portion of this bill has been paid at PENALTY.",
                   "          Paid By: KOVACH ANNA", "          Receipt #: 201909030010 - Check #: CASH",
                   "          Date Credited: 09/03/2019 - Amount Paid: $105.00", "",
                   "The SCHOOL PAYMENT #3 portion of this bill has been paid at FACE.",
                   "          Paid By: KOVACH ANNA", "          Receipt #: 201909030010 - Check #: CASH",
                   "          Date Credited: 09/03/2019 - Amount Paid: $80.00", "", "TOTAL PAID: $195.00"}));
}

TEST(PaymentInfo, RefundOverageVoidAndRefundOfThePaidBill) {
  TestDistrict district;
  Db& db = district.db();
  TestReceipt paid{"201905020010", "   12", "000112", "MILLER DAVID W", "25-02", "006", "00007", "2019-05-02"};
  paid.cFlag = "F";
  paid.county = 15600;
  // The overage of 250 and the refund of 1000 cents come back as the $2.50 and $10.00 lines under
  // the county portion.
  paid.overage = 250;
  paid.refund = 1000;
  InsertReceipt(db, paid);
  InsertRefund(db, "201905020010", "   12", "MILLER DAVID W", "RD 2 BOX 340", "", "ACME", "OVERPAYMENT", 1000);
  TestReceipt voided{"201905020011", "   12", "000112", "MILLER DAVID W", "25-02", "006", "00007", "2019-05-02"};
  voided.tFlag = "F";
  voided.twp = 5250;
  InsertReceipt(db, voided);
  // Voiding the second receipt keeps its portion listed and adds the voided-on and reason lines
  // after it. The void date prints without leading zeros, unlike the date credited.
  InsertVoid(db, "201905020011", "2019-05-03", "WRONG BILL");
  InsertRefundPaid(db, "   12", "2019-06-01", 1234);
  // The total of $168.50 equals 156.00 + 10.00 + 2.50. The voided township payment's $52.50 is not
  // in it, and the refund of the paid bill comes after the total.
  EXPECT_EQ(BuildPaymentInfo(db, "   12"), Lines({"The COUNTY portion of this bill has been paid in full at FACE.",
                                                  "          Paid By: PAYOR",
                                                  "          Receipt #: 201905020010 - Check #: 100",
                                                  "          Date Credited: 05/02/2019 - Amount Paid: $156.00",
                                                  "",
                                                  "There was a refund of $10.00 issued to:",
                                                  "          MILLER DAVID W",
                                                  "          RD 2 BOX 340",
                                                  "          ACME, PA.  15666",
                                                  "          OVERPAYMENT",
                                                  "",
                                                  "There was an overage/underage of $2.50",
                                                  "",
                                                  "The TOWNSHIP portion of this bill has been paid in full at FACE.",
                                                  "          Paid By: PAYOR",
                                                  "          Receipt #: 201905020011 - Check #: 100",
                                                  "          Date Credited: 05/02/2019 - Amount Paid: $52.50",
                                                  "",
                                                  "RECEIPT # 201905020011 WAS VOIDED ON 5/3/2019.",
                                                  "REASON: WRONG BILL",
                                                  "",
                                                  "TOTAL PAID: $168.50",
                                                  "",
                                                  "There was a refund on a previously paid bill of $12.34"}));
}

TEST(PaymentInfo, EmptyOnlyWithoutReceiptsAndRefunds) {
  TestDistrict district;
  Db& db = district.db();
  // A bill with no receipts and no refunds gives an empty string, not a lone total.
  EXPECT_EQ(BuildPaymentInfo(db, "    2"), "");
  // Only a refund of the paid bill: an empty line first, no total.
  InsertRefundPaid(db, "    1", "2019-06-01", 50);
  // Amounts under a dollar print with no leading zero: 50 cents is "$.50".
  EXPECT_EQ(BuildPaymentInfo(db, "    1"), Lines({"", "There was a refund on a previously paid bill of $.50"}));
  // A refund whose payee row is gone (deleted by a void) keeps its amount line.
  TestReceipt r{"201905060020", "  200", "000400", "BAKER SUSAN M", "25-06", "001", "00044", "2019-05-06"};
  r.refund = 500;
  InsertReceipt(db, r);
  // The refund amount alone makes the total here, $5.00, so refunds count toward TOTAL PAID.
  EXPECT_EQ(BuildPaymentInfo(db, "  200"), Lines({"There was a refund of $5.00 issued to:", "", "TOTAL PAID: $5.00"}));
}

TEST(PaymentInfo, ShownOnlyWhenNotBlank) {
  TestDistrict district;
  ScriptedPrompter prompts;
  // A text of blanks only is not shown: the call returns false and no prompt is logged.
  EXPECT_FALSE(ShowPaymentInformation("  "));
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_TRUE(ShowPaymentInformation("TOTAL PAID: $.00"));
  ASSERT_EQ(prompts.log.size(), 1u);
  // The dialog is titled "Payment Information", has no icon, and leaves the shown text in
  // gPaymentInfoText.
  EXPECT_EQ(prompts.log[0].request.title, "Payment Information");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::None);
  EXPECT_EQ(gPaymentInfoText, "TOTAL PAID: $.00");
}
