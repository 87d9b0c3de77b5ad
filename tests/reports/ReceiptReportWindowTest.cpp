/*
 * Drives the receipt report window through its widgets and checks what each user step leads to:
 * which option boxes are enabled, where focus moves, which prompts appear, what print jobs are
 * recorded and whether the window closes. The fixture sets the global receipt order and empties
 * TCReceipt before the shared setup runs, so each test starts with no receipts and adds only the
 * ones it needs. Answers to input prompts are queued before the button that asks for them is
 * pressed, and are used in the order they were queued.
 */
#include <QRadioButton>

#include "reports/ReportTestSupport.h"
#include "reports/ReportWindowTest.h"
#include "reports/frmREPrintReceiptReport.h"
#include "shell/Globals.h"
#include "shell/frmPrintPreview.h"

namespace {

class ReceiptReportWindow : public ReportWindowTest<frmREPrintReceiptReport> {
 protected:
  void SetUp() override {
    // Both are set before the base SetUp, so everything that setup does already sees the receipt
    // order and an empty receipt table.
    gReceiptReportOrder = "RECN";
    district.db().exec("DELETE FROM TCReceipt");
    ReportWindowTest::SetUp();
  }
};

}  // namespace

// In the starting state the date-entered option is chosen, only its boxes are enabled, and the
// progress box stays hidden until a report has run.
TEST_F(ReceiptReportWindow, OptionsChooseTheBoxesAndTheFocusFollowsTheTyping) {
  EXPECT_TRUE(C<QRadioButton>("optDateEntered")->isChecked());
  EXPECT_TRUE(C("txtStartDateEntered")->isEnabled());
  EXPECT_FALSE(C("txtStartDateCredited")->isEnabled());
  EXPECT_FALSE(C("txtStartRecNum")->isEnabled());
  EXPECT_EQ(Focus(), "txtStartDateEntered");
  EXPECT_FALSE(C("txtRecnum")->isVisible());

  C<QRadioButton>("optDateCredited")->click();
  EXPECT_EQ(Focus(), "txtStartDateCredited");
  Type("txtStartDateCredited", "1/5/2019");
  C<QRadioButton>("optRecNum")->click();
  EXPECT_FALSE(C("txtStartDateCredited")->isEnabled());
  EXPECT_EQ(Focus(), "txtStartRecNum");
  // After a full twelve-digit receipt number, focus is expected to move to the next box, and from
  // the end box to preview.
  Type("txtStartRecNum", "201904150001");
  EXPECT_EQ(Focus(), "txtEndRecNum");
  Type("txtEndRecNum", "201904159999");
  EXPECT_EQ(Focus(), "cmdPrintPreview");
  C<QRadioButton>("optDateCredited")->click();
  EXPECT_EQ(C("txtStartDateCredited")->text(), "1/5/2019");  // kept while disabled
}

// A bad end date stops the run before any preview or job is made, yet the start date has already
// been checked and rewritten as 01/05/2019.
TEST_F(ReceiptReportWindow, SelectionChecksStopTheRun) {
  C<QRadioButton>("optDateCredited")->click();
  Type("txtStartDateCredited", "1/5/2019");
  Type("txtEndDateCredited", "13/45/2019");
  C<QPushButton>("cmdPrintPreview")->click();
  EXPECT_EQ(prompts.texts(), QStringList({"End Date Must Be A Valid Date"}));
  EXPECT_EQ(C("txtStartDateCredited")->text(), "01/05/2019");
  EXPECT_EQ(Focus(), "txtEndDateCredited");
  EXPECT_EQ(ExistingTaskWindow("frmPrintPreview"), nullptr);

  prompts.clear();
  C<QRadioButton>("optRecNum")->click();
  // This start number has eleven digits, one short of the twelve used elsewhere, so it is rejected
  // and the prompt title names the box to fix.
  Type("txtStartRecNum", "20190415001");
  Type("txtEndRecNum", "201904159999");
  C<QPushButton>("cmdPrint")->click();
  EXPECT_EQ(prompts.texts(), QStringList({"Start Receipt Number Must Be A Valid Receipt Number"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Enter Start Receipt Number"}));
  EXPECT_EQ(Focus(), "txtStartRecNum");
  EXPECT_TRUE(jobs.empty());
}

// Each row is one print run on a single receipt; a row that closes the window makes the next pass
// reopen it.
TEST_F(ReceiptReportWindow, CopiesQuestion) {
  AddReceipt(district.db(), {"201904150005", "2019-04-15", "   27", 0, {{"County", 10000}}});
  struct Case {
    QStringList answers;  // typed into the copies box; an empty text cancels
    int jobs;
    int copies;
    QStringList messages;
    bool closed;
  } cases[] = {
      {{"2"}, 1, 2, {"Printing Complete."}, true},
      {{"0"}, 0, 0, {}, true},  // nothing printed: no word of completion
      {{"ten", "10", "2.5"},
       1,
       2,
       {"Number Of Receipts Must Be Numeric.", "Invalid Number Of Receipts. Number must be between 0 and 9.",
        "Printing Complete."},
       true},
      {{""},
       0,
       0,
       {"Are you sure you want to cancel the printing of this report?", "Distribution Report NOT printed."},
       false},
  };
  for (const auto& c : cases) {
    if (!window) open();
    jobs.clear();
    prompts.clear();
    Type("txtStartDateEntered", "04/15/2019");
    Type("txtEndDateEntered", "04/15/2019");
    // In the third row "ten" fails the numeric check, "10" fails the 0 to 9 range, and "2.5" is
    // accepted as 2 copies, giving one job with two grand totals.
    for (const QString& a : c.answers) {
      if (a.isEmpty())
        prompts.cancelInput();
      else
        prompts.type(a);
    }
    Press("cmdPrint");
    QStringList messages;
    // Only prompts that are not input boxes count as messages, so the copies questions themselves
    // are left out.
    for (const auto& asked : prompts.log)
      if (!asked.isInput) messages << asked.request.text;
    EXPECT_EQ(messages, c.messages) << c.answers.join(",").toStdString();
    ASSERT_EQ(int(jobs.size()), c.jobs);
    if (c.jobs) {
      EXPECT_EQ(jobs[0].texts.filter("Tax Collector Real Estate Receipt Report Grand Totals").size(), c.copies);
      // One copy of this one-receipt report takes three pages, so two copies give six pages.
      EXPECT_EQ(jobs[0].pages, 3 * c.copies);
    }
    EXPECT_EQ(window.isNull(), c.closed);
  }
}

TEST_F(ReceiptReportWindow, PreviewDrawsTheCopyThePrinterPrints) {
  // Thirty receipts, numbered 201904150001 to 201904150030 through the zero-padded argument, make
  // the report run past three pages.
  for (int n = 1; n <= 30; ++n)
    AddReceipt(district.db(),
               {QString("2019041500%1").arg(n, 2, 10, QChar('0')), "2019-04-15", "   27", 0, {{"County", 10000 + n}}});
  Type("txtStartDateEntered", "4/15/2019");
  Type("txtEndDateEntered", "4/15/2019");
  C<QPushButton>("cmdPrintPreview")->click();
  auto* preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview"));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(gPreviewCaller, window.data());
  EXPECT_EQ(preview->lblCallerCaption->text(), " ***  Print Receipt Report  *** ");
  const int previewPages = preview->surface()->pageCount();
  EXPECT_DOUBLE_EQ(preview->surface()->pageWidth(), 15120 * 1.4);  // the wide preview
  EXPECT_GT(previewPages, 3);
  // The progress boxes show the last receipt listed.
  EXPECT_TRUE(C("txtRecnum")->isVisible());
  EXPECT_EQ(C("txtRecnum")->text(), "201904150030");
  ASSERT_FALSE(window.isNull());  // the report stays open behind the preview

  // The preview's Print runs the report's print with the same selection.
  prompts.type("1");
  preview->cmdPrint->click();
  // Deferred deletes are flushed so that window.isNull() shows that the report closed after
  // printing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(jobs.size(), 1u);
  // The printed job must have exactly as many pages as the preview drew.
  EXPECT_EQ(jobs[0].pages, previewPages);
  EXPECT_FALSE(jobs[0].texts.filter("Transactions From 04/15/2019 To 04/15/2019").isEmpty());
  EXPECT_TRUE(window.isNull());
}

TEST_F(ReceiptReportWindow, TheHeadingsFollowTheLatestOrder) {
  AddReceipt(district.db(), {"201904150005", "2019-04-15"});
  gReceiptReportOrder = "DATE";  // the menu item chosen after the window opened
  Type("txtStartDateEntered", "04/15/2019");
  Type("txtEndDateEntered", "04/15/2019");
  prompts.type("1");
  C<QPushButton>("cmdPrint")->click();
  ASSERT_EQ(jobs.size(), 1u);
  // One copy has three pages here as well, so the heading is expected once per page.
  EXPECT_EQ(jobs[0].texts.filter("Date Credited Order").size(), 3);
}
