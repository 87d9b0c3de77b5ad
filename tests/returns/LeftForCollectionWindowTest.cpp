// The Print Left For Collection Report window, driven by its buttons.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "adjustments/BillHistory.h"
#include "db/Db.h"
#include "returns/ReturnsFixture.h"
#include "returns/frmREPrintLeftForCollectionReport.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/frmPrintPreview.h"
#include "support/PreviewStepsForTest.h"

namespace {

// Each test starts with two bills in district 25, ward 0. Bill 101 has county amounts and the
// control it would get by default. Bill 102 has SPayFlag 'I', a School amount of 3000 split across
// three Payment columns of 1000, and CPayFlag and TPayFlag set to 'F'.
class LeftForCollectionWindowTest : public ReturnsTest {
 protected:
  void SetUp() override {
    bill("  101", {{"County", 1000}, {"PCounty", 1100}, {"Name", "SMITH JOHN"}, {"Control", "000101"}});
    bill("  102", {{"SPayFlag", "I"},
                   {"School", 3000},
                   {"Payment1", 1000},
                   {"Payment2", 1000},
                   {"Payment3", 1000},
                   {"PenPayment2", 1100},
                   {"PenPayment3", 1100},
                   {"CPayFlag", "F"},
                   {"TPayFlag", "F"},
                   {"Name", "JONES MARY"}});
  }
  // Deletes either task window that is still open, so the next test's open() and
  // ExistingTaskWindow lookups find no window left over from this one.
  void TearDown() override {
    for (const char* name : {"frmREPrintLeftForCollectionReport", "frmPrintPreview"})
      if (QWidget* w = ExistingTaskWindow(QString::fromLatin1(name))) delete w;
  }
  // The QPointer becomes null if the window is deleted, which closed() relies on to tell a deleted
  // window from a hidden one.
  QPointer<frmREPrintLeftForCollectionReport> open() {
    ShowTaskWindow(QStringLiteral("frmREPrintLeftForCollectionReport"));
    return TaskWindowAs<frmREPrintLeftForCollectionReport>(QStringLiteral("frmREPrintLeftForCollectionReport"));
  }
  // QPushButton::click emits clicked synchronously, so whatever the handler prints, prompts or
  // closes is already recorded when press returns.
  void press(QWidget* w, const char* button) { w->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }
  bool closed(QPointer<frmREPrintLeftForCollectionReport>& w) {
    // Flushes pending deleteLater calls so that a window closed by deletion is actually gone; a
    // window counts as closed whether it was deleted or only hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull() || !w->isVisible();
  }
  // For the test's lifetime, every print job the window opens is captured here instead of reaching
  // a printer.
  RecordedJobs printed;
};

// Only the three buttons show on opening; the lookup labels and boxes stay hidden until a report
// runs.
TEST_F(LeftForCollectionWindowTest, OpensWithItsButtonsAndHiddenProgress) {
  auto w = open();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Print Left For Collection Report");
  for (const char* b : {"cmdPrintPreview", "cmdPrint", "cmdExit"})
    EXPECT_TRUE(w->findChild<QPushButton*>(b)->isVisible()) << b;
  for (const char* c : {"lblControl", "txtControl", "lblMap", "txtMap3", "lblMapDash1", "txtMap4", "lblMapDash2",
                        "txtMap5", "lblName", "txtName"})
    EXPECT_FALSE(w->findChild<QWidget*>(c)->isVisible()) << c;
  EXPECT_EQ(w->findChild<QLineEdit*>("txtName")->maxLength(), 30);
  press(w, "cmdExit");
  EXPECT_TRUE(closed(w));
}

// Print from the window itself yields one finished portrait job holding both bills, one completion
// message, and a closed window.
TEST_F(LeftForCollectionWindowTest, PrintsTheWholeReportAndCloses) {
  auto w = open();
  press(w, "cmdPrint");
  ASSERT_EQ(printed.jobs.size(), 1u);
  const RecordingSurface& job = printed.jobs[0];
  EXPECT_TRUE(job.finished);
  EXPECT_FALSE(job.aborted);
  EXPECT_EQ(job.orientation(), PageOrientation::Portrait);
  EXPECT_EQ(job.pages, 5);  // each section's bills, each section's totals, the report's totals
  EXPECT_TRUE(job.find("SMITH JOHN"));
  EXPECT_TRUE(job.find("JONES MARY"));
  EXPECT_EQ(prompter.texts(), QStringList({"Printing Complete."}));
  EXPECT_EQ(prompter.titles(), QStringList({"Print Receipt Report"}));
  EXPECT_TRUE(closed(w));
}

// Removing every Letter-type printer row makes Print stop before opening a job; the window still
// closes after its error.
TEST_F(LeftForCollectionWindowTest, NoLetterPrinterPrintsNothing) {
  db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  auto w = open();
  press(w, "cmdPrint");
  EXPECT_TRUE(printed.jobs.empty());
  EXPECT_EQ(prompter.texts(), QStringList({"There is currently no LETTER size printer assigned."}));
  EXPECT_EQ(prompter.titles(), QStringList({"Printer Error"}));
  EXPECT_TRUE(closed(w));
}

// The deleted row matches the district and ward the fixture gives every bill, so the report stops
// before opening a job, and its single message names the table.
TEST_F(LeftForCollectionWindowTest, MissingMunicipalityRowPrintsNothing) {
  db().exec("DELETE FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'");
  auto w = open();
  press(w, "cmdPrint");
  EXPECT_TRUE(printed.jobs.empty());
  ASSERT_EQ(prompter.texts().size(), 1);
  EXPECT_TRUE(prompter.texts()[0].contains("tbl_Twpboro"));
  EXPECT_TRUE(closed(w));
}

// Bill 103 carries AdjFlag 'A' with the same pay flags as bill 102; the job is opened and then
// aborted rather than finished.
TEST_F(LeftForCollectionWindowTest, IntegrityStopAbandonsThePrintJob) {
  bill("  103", {{"AdjFlag", "A"}, {"CPayFlag", "F"}, {"TPayFlag", "F"}, {"SPayFlag", "I"}});
  auto w = open();
  press(w, "cmdPrint");
  ASSERT_EQ(printed.jobs.size(), 1u);
  EXPECT_TRUE(printed.jobs[0].aborted);
  EXPECT_EQ(prompter.texts(), QStringList({kIncompleteAdjustmentText}));
  EXPECT_EQ(prompter.titles(), QStringList({"Database Integrity Error"}));
  EXPECT_TRUE(closed(w));
}

// Bill 102 gets a five-character Map3 so the test can check how the map box shows it after the
// preview.
TEST_F(LeftForCollectionWindowTest, PreviewThenPrintFromThePreview) {
  db().exec("UPDATE TCMaster SET Map3 = '25-01' WHERE BillNo = '  102'");
  auto w = open();
  press(w, "cmdPrintPreview");
  auto* preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->lblCallerCaption->text(), " ***  Print Left For Collection Report  *** ");
  EXPECT_DOUBLE_EQ(preview->surface()->pageWidth(), 15120 * 1.4);  // the wide preview
  // The preview keeps the window as its caller, so its own Print can run this window's report.
  EXPECT_EQ(gPreviewCaller, w.data());
  EXPECT_EQ(preview->surface()->pageCount(), 5);
  EXPECT_EQ(gPageNumber, 5);
  EXPECT_TRUE(printed.jobs.empty());
  EXPECT_TRUE(prompter.log.empty());
  EXPECT_FALSE(closed(w));
  EXPECT_TRUE(w->findChild<QWidget*>("txtName")->isVisible());
  EXPECT_EQ(w->findChild<QLineEdit*>("txtName")->text(), "JONES MARY");  // the last bill read
  // The map box takes four characters typed, and shows the five of the bill whole.
  EXPECT_EQ(w->findChild<QLineEdit*>("txtMap3")->text(), "25-01");

  // Previewing again starts afresh.
  press(w, "cmdPrintPreview");
  // The preview is looked up again after the second press, and a count of 5 rather than 10 shows
  // the earlier pages were discarded.
  preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview"));
  EXPECT_EQ(preview->surface()->pageCount(), 5);

  // Print in the preview runs the printed report, then both windows close.
  preview->cmdPrint->click();
  ASSERT_EQ(printed.jobs.size(), 1u);
  EXPECT_TRUE(printed.jobs[0].finished);
  EXPECT_EQ(prompter.texts(), QStringList({"Printing Complete."}));
  EXPECT_TRUE(closed(w));

  // The same document as the window's own Print.
  auto again = open();
  press(again, "cmdPrint");
  ASSERT_EQ(printed.jobs.size(), 2u);
  EXPECT_EQ(printed.jobs[1].allText(), printed.jobs[0].allText());
  EXPECT_EQ(printed.jobs[1].pages, printed.jobs[0].pages);
}

// Bill 099 is read before the flagged bill 103; its page stays in the preview after the stop,
// while the window closes and no print job is opened.
TEST_F(LeftForCollectionWindowTest, PreviewIntegrityStopKeepsThePagesDrawn) {
  bill("  099", {{"County", 700}, {"Name", "BEFORE THE STOP"}});
  bill("  103", {{"AdjFlag", "A"}, {"County", 100}});
  auto w = open();
  press(w, "cmdPrintPreview");
  EXPECT_EQ(prompter.texts(), QStringList({kIncompleteAdjustmentText}));
  EXPECT_TRUE(closed(w));
  auto* preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->surface()->pageCount(), 1);
  EXPECT_TRUE(printed.jobs.empty());
}

// A long report is counted on in steps after the click: the preview shows
// its first pages at once, the rest follow from the event loop; an integrity
// stop met in a later step still closes the window with its message.
TEST_F(LeftForCollectionWindowTest, LongPreviewIsCountedOnAfterTheClick) {
  // The first step draws one page with no delays, so the rest of the report is drawn only as the
  // event loop runs.
  PreviewStepsForTest steps({.firstStepPages = 1, .firstStepMs = 0, .stepMs = 0});
  auto w = open();
  press(w, "cmdPrintPreview");
  auto* preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->surface()->pageCount(), 1);
  EXPECT_FALSE(preview->surface()->ended());
  // The loop is capped at 100 passes so the test fails instead of hanging if the surface never
  // ends.
  for (int i = 0; i < 100 && !preview->surface()->ended(); ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(preview->surface()->ended());
  EXPECT_EQ(preview->surface()->pageCount(), 5);
  EXPECT_EQ(gPageNumber, 5);
  EXPECT_TRUE(prompter.log.empty());
  EXPECT_FALSE(closed(w));

  // The flagged bill is read in the installment section, on the third page.
  bill("  103", {{"AdjFlag", "A"}, {"CPayFlag", "F"}, {"TPayFlag", "F"}, {"SPayFlag", "I"}});
  // Previewing again restarts at one page; the integrity message appears only once later steps
  // reach the flagged bill.
  press(w, "cmdPrintPreview");
  EXPECT_EQ(preview->surface()->pageCount(), 1);
  EXPECT_TRUE(prompter.log.empty());
  for (int i = 0; i < 100 && !closed(w); ++i) QCoreApplication::processEvents();
  EXPECT_EQ(prompter.texts(), QStringList({kIncompleteAdjustmentText}));
  EXPECT_TRUE(closed(w));
  // Pages drawn before the stop stay in the preview: two full pages plus the third, where the
  // flagged bill was read.
  EXPECT_EQ(preview->surface()->pageCount(), 3);
  EXPECT_TRUE(preview->surface()->ended());
}

}  // namespace
