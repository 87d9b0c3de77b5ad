#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "InquiryFixture.h"
#include "inquiry/frmREQueryIndividual.h"
#include "inquiry/frmREQueryReceipts.h"
#include "inquiry/frmREQueryTC.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/PrintedJobs.h"
#include "support/ScriptedPrompter.h"

namespace {

void Type(QWidget* w, const char* box, const QString& text) { Form::Control<QLineEdit>(w, box)->setText(text); }
QString Box(QWidget* w, const char* box) { return Form::Control<QLineEdit>(w, box)->text(); }

void CloseAll() {
  CloseTaskWindowsExcept();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(ReceiptInquiry, MessagesAndTheRefreshAfterAVoid) {
  TestDistrict district;
  ScriptedPrompter prompts;
  auto* w = qobject_cast<frmREQueryReceipts*>(ShowTaskWindow("frmREQueryReceipts"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(gQueryReceiptsOpen);
  EXPECT_TRUE(Form::Control<QRadioButton>(w, "optRecnum")->isChecked());

  Form::Control<QRadioButton>(w, "optDate")->setChecked(true);
  Type(w, "txtDate", "");
  w->cmdSearch_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"Invalid Date"}));
  EXPECT_EQ(w->searchList(), nullptr);

  Type(w, "txtDate", "8/1/2019");
  w->cmdSearch_Click();
  ASSERT_TRUE(w->searchList()->current());
  EXPECT_EQ(w->searchList()->current()->text("RecNum"), "201908200002");
  EXPECT_FALSE(Form::Control<QPushButton>(w, "cmdSearch")->isEnabled());

  // The void window voids the receipt and asks the open inquiry to re-query.
  InsertVoid(district.db(), "201908200002", "2019-08-21", "NSF CHECK");
  w->Query_ReQuery();
  EXPECT_EQ(w->searchList()->current()->text("VDate"), "2019-08-21");

  // Clear Screen keeps the date type; a map typed in full that is on no receipt.
  w->cmdClearScreen_Click();
  EXPECT_TRUE(Form::Control<QGroupBox>(w, "fraDate")->isEnabled());
  Form::Control<QRadioButton>(w, "optMap")->setChecked(true);
  Type(w, "txtMap3", "25-03");
  Type(w, "txtMap4", "010");
  Type(w, "txtMap5", "00022");
  prompts.clear();
  w->cmdSearch_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"This map number is NOT an exact match of what you have entered in the map "
                                          "number criteria field."}));
  EXPECT_EQ(w->searchList()->current()->text("RecNum"), "201908200002");

  // No letter printer: the window stays open and nothing prints.
  district.db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  PrintedJobs jobs;
  prompts.clear();
  w->cmdPrintScreen_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"There is currently no LETTER size printer assigned."}));
  EXPECT_TRUE(jobs.jobs.empty());
  EXPECT_TRUE(w->isVisible());

  // An empty receipt file.
  district.db().exec("DELETE FROM TCReceipt");
  w->cmdClearScreen_Click();
  prompts.clear();
  w->cmdSearch_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"There are no receipts in the receipts file."}));
  EXPECT_TRUE(Form::Control<QPushButton>(w, "cmdSearch")->isEnabled());
  CloseAll();
  EXPECT_FALSE(gQueryReceiptsOpen);
}

TEST(IndividualInquiry, EndsOfTheFileAndTheShownBill) {
  TestDistrict district;
  ScriptedPrompter prompts;
  auto* w = qobject_cast<frmREQueryIndividual*>(ShowTaskWindow("frmREQueryIndividual"));
  ASSERT_NE(w, nullptr);
  Type(w, "txtName", "ZZZ");
  w->cmdSearch_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"You have reached the beginning of the file"}));
  EXPECT_EQ(Box(w, "txtBillNo"), "     ");

  // An adjusted bill shows its last adjustment with the first-issued bill's flags.
  w->cmdClearScreen_Click();
  Form::Control<QRadioButton>(w, "optBill")->setChecked(true);
  Type(w, "txtBillNo", "145");
  Form::Control<QRadioButton>(w, "optFace")->setChecked(true);
  prompts.clear();
  w->cmdSearch_Click();
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_EQ(Box(w, "txtPBillNo"), "  145");
  EXPECT_EQ(Box(w, "txtAdjFlag"), "A");
  EXPECT_EQ(Box(w, "txtCounty"), "$176.80");
  EXPECT_EQ(Box(w, "txtCTotal"), "$202.30");
  Form::Control<QRadioButton>(w, "optPenalty")->setChecked(true);
  EXPECT_EQ(Box(w, "txtCounty"), "$194.48");

  // An unpaid bill has no history to show.
  w->cmdPaymentInfo_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"There Has Been No Payment Made On This Account."}));
  // The result starts at the typed bill: back from it is the beginning.
  prompts.clear();
  w->cmdBackward_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"You have reached the beginning of the file"}));
  EXPECT_EQ(Box(w, "txtPBillNo"), "  145");
  w->cmdForward_Click();
  EXPECT_EQ(Box(w, "txtPBillNo"), "  145");

  // A paid bill shows its history.
  w->cmdClearScreen_Click();
  Form::Control<QRadioButton>(w, "optBill")->setChecked(true);
  Type(w, "txtBillNo", "27");
  w->cmdSearch_Click();
  prompts.clear();
  w->cmdPaymentInfo_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.title, "Payment Information");
  CloseAll();
}

// The grid of Query Taxpayers on a list whose first estimate of where the
// name stands is far off: it shows the bill found as its current row, keeps it
// there when the scroll bar is taken to the top (the list learns its true
// start), and the arrow buttons page from it.
TEST(QueryTaxpayers, GridStandsOnTheBillFoundWhileTheListLearnsItsPlace) {
  TestDistrict district;
  AddManyBills(district.db());
  auto* w = qobject_cast<frmREQueryTC*>(ShowTaskWindow("frmREQueryTC"));
  ASSERT_NE(w, nullptr);
  auto* grid = Form::Control<QTableView>(w, "dtgMasterList");
  auto name = [&](int row) { return grid->model()->index(row, 2).data().toString(); };
  Type(w, "txtName", "zed 0300");
  w->cmdSearch_Click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(grid->currentIndex().isValid());
  EXPECT_EQ(name(grid->currentIndex().row()), "ZED 0300");

  grid->verticalScrollBar()->setValue(0);
  grid->viewport()->grab();  // drawn: the top rows are read
  QCoreApplication::processEvents();
  EXPECT_EQ(name(0), "ANDERSON JOHN R & MARY L");
  EXPECT_EQ(name(grid->currentIndex().row()), "ZED 0300");
  EXPECT_EQ(grid->currentIndex().row(), w->searchList()->position());
  EXPECT_EQ(grid->currentIndex().row(), 11 + 1 + 2 + 300 + 1);  // the district, GARCIA, KOWALSKI twice, ZED 0100 again

  w->cmdForward_Click();
  EXPECT_EQ(name(grid->currentIndex().row()), "ZED 0550");
  w->cmdForward_Click();
  EXPECT_FALSE(grid->currentIndex().isValid());
  EXPECT_TRUE(w->searchList()->pastEnd());
  w->cmdBackward_Click();
  EXPECT_EQ(grid->currentIndex().row(), grid->model()->rowCount() - 250);
  EXPECT_EQ(grid->model()->rowCount(), 615);
  CloseAll();
}
