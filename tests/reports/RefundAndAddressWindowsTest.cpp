/*
 * Runs the address-change, refund and paid-refund report windows through the shared report window
 * fixture, one alias per window. Each test types dates, picks options, presses Print or Preview
 * and then checks the prompts, printed text, recorded jobs, focus and whether the window closed.
 * The tests pin down the order of checks in each window: date validity before any data is read,
 * the month-or-range rule before printing, and the printer check after the month has filled in the
 * dates.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "reports/ReportWindowTest.h"
#include "reports/frmREPrintAddressReport.h"
#include "reports/frmREPrintPaidRefunds.h"
#include "reports/frmREPrintRefunds.h"

namespace {

using AddressWindow = ReportWindowTest<frmREPrintAddressReport>;
using RefundsWindow = ReportWindowTest<frmREPrintRefunds>;
using PaidRefundsWindow = ReportWindowTest<frmREPrintPaidRefunds>;

}  // namespace

// Both paths show the same message, but Preview leaves the window open and still opens a preview,
// while Print closes the window without a job.
TEST_F(AddressWindow, EmptyRangeClosesThePrintRunAndKeepsThePreview) {
  EXPECT_EQ(Focus(), "txtStartDate");
  Type("txtStartDate", "1/5/2019");
  Type("txtEndDate", "1/31/2019");
  Press("cmdPrintPreview");
  EXPECT_EQ(prompts.texts(), QStringList({"There are no address changes made in this date range."}));
  EXPECT_EQ(C("txtStartDate")->text(), "01/05/2019");
  EXPECT_FALSE(window.isNull());
  EXPECT_NE(ExistingTaskWindow("frmPrintPreview"), nullptr);
  prompts.clear();
  Press("cmdPrint");
  EXPECT_EQ(prompts.texts(), QStringList({"There are no address changes made in this date range."}));
  EXPECT_TRUE(jobs.empty());
  EXPECT_TRUE(window.isNull());
}

TEST_F(AddressWindow, PrintsTheChangesOfTheRange) {
  Type("txtStartDate", "04/01/2019");
  EXPECT_EQ(Focus(), "txtEndDate");  // ten characters move on
  Type("txtEndDate", "06/30/2019");
  EXPECT_EQ(Focus(), "cmdPrint");
  // Bill order and the reportable filter together leave a single change line, and the heading
  // shows the bill order.
  C<QRadioButton>("optBill")->click();
  C<QCheckBox>("chkReportable")->click();
  Press("cmdPrint");
  EXPECT_EQ(prompts.texts(), QStringList({"Printing complete."}));
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_EQ(Printed().filter("Change #: ").size(), 1);  // only change 2 of bill 146 is reportable
  EXPECT_EQ(Printed().filter("Bill Nummber Order").size(), 1);
  EXPECT_TRUE(window.isNull());
}

TEST_F(RefundsWindow, MonthOrDatesButNotBoth) {
  C<QComboBox>("cboMonth")->setCurrentIndex(3);  // April
  // A start date of only blanks counts as empty, so the month alone picks the report and April
  // finds nothing.
  Type("txtStartDate", " ");
  Press("cmdPrint");  // blanks count as empty: April has no distributions
  EXPECT_EQ(prompts.texts(), QStringList({"There are no Distributions for this month"}));
  prompts.clear();
  Type("txtStartDate", "4/1/2019");
  Press("cmdPrint");
  // Once a start date is also given next to the month, the run is refused.
  EXPECT_EQ(prompts.texts(), QStringList({"Either Month or Date Range must be selected, but not both."}));
  prompts.clear();
  Press("cmdClearMonth");
  Press("cmdPrintPreview");  // inert
  EXPECT_TRUE(prompts.texts().isEmpty());
  Type("txtEndDate", "4/30/2019");
  Press("cmdPrint");
  EXPECT_EQ(prompts.texts(), QStringList({"Printing Complete"}));
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(Printed().contains("04/01/2019 TO 04/30/2019"));
  EXPECT_TRUE(window.isNull());
}

// Choosing May fills the boxes from tbl_DisbDates: the start is the April row's deposit date
// (04/10/2019) and the end is the May row's disbursement date (05/09/2019). With no letter
// printer, the run stops after that and the window stays open.
TEST_F(RefundsWindow, TheMonthPathWritesItsDatesIntoTheBoxes) {
  db().exec(
      "INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES "
      "(1, '2019-04-09', '2019-04-10', 'C', 'R'), (2, '2019-05-09', '2019-05-10', 'C', 'R')");
  db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  C<QComboBox>("cboMonth")->setCurrentIndex(4);  // May
  Press("cmdPrint");
  EXPECT_EQ(prompts.texts(), QStringList({"There is currently no LETTER size printer assigned."}));
  EXPECT_EQ(C("txtStartDate")->text(), "04/10/2019");
  EXPECT_EQ(C("txtEndDate")->text(), "05/09/2019");
  EXPECT_FALSE(window.isNull());
}

// April has no 31st, so the end date fails before anything is read, and unlike the receipt window
// the start date keeps its typed form.
TEST_F(PaidRefundsWindow, DatesAreCheckedBeforeAnythingIsRead) {
  Type("txtStartDate", "4/1/2019");
  Type("txtEndDate", "4/31/2019");
  Press("cmdPrint");
  EXPECT_EQ(prompts.texts(), QStringList({"End Date Must Be A Valid Date"}));
  EXPECT_EQ(Focus(), "txtEndDate");
  EXPECT_EQ(C("txtStartDate")->text(), "4/1/2019");  // as typed
  prompts.clear();
  Type("txtEndDate", "4/30/2019");
  Press("cmdPrint");
  // A valid range with no paid refunds shows this message and still closes the window.
  EXPECT_EQ(prompts.texts(), QStringList({"There are no refunds to print."}));
  EXPECT_EQ(prompts.titles(), QStringList({"Print Distributed Refunds"}));
  EXPECT_TRUE(jobs.empty());
  EXPECT_TRUE(window.isNull());
}

TEST_F(PaidRefundsWindow, PrintsTheRefundsOfTheRange) {
  // The stored refund of 1500 prints as $15.00, so the amount is held in cents.
  db().exec(
      "INSERT INTO TCRefundPaid (Control, BillNo, AdjNo, RecNum, RecNumID, Name, Desc1, Refund, School, RDate) "
      "VALUES ('000223', '  123', 1, '201904150001', 1, 'JOHNSON MARY E', 'LOWERED', 1500, 1500, '2019-04-30')");
  Type("txtStartDate", "4/1/2019");
  Type("txtEndDate", "4/30/2019");
  Press("cmdPrint");
  EXPECT_EQ(prompts.texts(), QStringList({"Printing Complete"}));
  EXPECT_EQ(jobs.size(), 1u);
  // The heading repeats the dates exactly as they were typed.
  EXPECT_TRUE(Printed().contains("Transactions From 4/1/2019 To 4/30/2019"));
  EXPECT_TRUE(Printed().contains("Total Refund Amount: $15.00"));
  EXPECT_TRUE(window.isNull());
}
