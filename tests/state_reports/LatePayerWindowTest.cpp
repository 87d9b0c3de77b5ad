/*
 * Drives the frmREPrintIneligibleAct1Report window through the ReportWindowTest fixture. The
 * fixture supplies the window, a district database, a log of scripted prompts, the recorded print
 * jobs and helpers for pressing buttons and finding controls. The tests check the window's
 * geometry, tab order and Esc. Print prints and closes, while Preview stays open and can be run
 * again, with the preview's own Print sending the same list to paper. They also cover a missing
 * letter printer, a missing installment date and integrity stops on both paths. A last test prints
 * through the PDF printer and reads the text back with pdftotext.
 */
#include <QLabel>
#include <QRegularExpression>

#include "adjustments/BillHistory.h"
#include "platform/Printers.h"
#include "reports/ReportWindowTest.h"
#include "shell/PrinterChoice.h"
#include "shell/Form.h"
#include "shell/frmPrintPreview.h"
#include "state_reports/LatePayerFixture.h"
#include "state_reports/frmREPrintIneligibleAct1Report.h"
#include "support/PdfFiles.h"

namespace {

using LatePayerWindow = ReportWindowTest<frmREPrintIneligibleAct1Report>;

// These progress labels and boxes are hidden when the window opens and are visible after a preview
// run.
const char* const kProgress[] = {"lblControl", "txtControl",  "lblMap",  "txtMap3", "lblMapDash1",
                                 "txtMap4",    "lblMapDash2", "txtMap5", "lblName", "txtName"};

// Notes what the progress boxes show whenever a message box is up.
struct WatchingPrompter : ScriptedPrompter {
  QPointer<frmREPrintIneligibleAct1Report>* window = nullptr;
  QStringList shownAtMessage;
  MsgAnswer message(const MessageRequest& r) override {
    if (window && *window) shownAtMessage << (*window)->txtControl->text() + " " + (*window)->txtName->text();
    return ScriptedPrompter::message(r);
  }
};

}  // namespace

TEST_F(LatePayerWindow, OpensWithOnlyItsThreeButtons) {
  EXPECT_EQ(window->windowTitle(), "Print Ineligible Act 1 List");
  EXPECT_EQ(window->objectName(), "frmREPrintIneligibleAct1Report");
  // The geometry is given in twips and converted by Form::Twips.
  EXPECT_EQ(C<QPushButton>("cmdPrintPreview")->geometry(), Form::Twips(240, 840, 1140, 390));
  EXPECT_EQ(C<QPushButton>("cmdPrint")->geometry(), Form::Twips(1680, 840, 1140, 390));
  EXPECT_EQ(C<QPushButton>("cmdExit")->geometry(), Form::Twips(3120, 840, 1140, 390));
  EXPECT_EQ(C<QPushButton>("cmdPrintPreview")->text(), "Pre&view");
  EXPECT_EQ(C<QPushButton>("cmdPrintPreview")->toolTip(), "Print Report");
  EXPECT_EQ(C("txtName")->geometry(), Form::Twips(840, 2520, 3255, 285));
  for (const char* name : kProgress) EXPECT_FALSE(C<QWidget>(name)->isVisible()) << name;
  // The progress boxes are disabled, so only the three buttons take part in the tab order.
  for (const char* box : {"txtControl", "txtMap3", "txtMap4", "txtMap5", "txtName"}) EXPECT_FALSE(C(box)->isEnabled());
  // Tab order: Print, Preview, Exit.
  C<QPushButton>("cmdPrint")->setFocus();
  QTest::keyClick(C<QPushButton>("cmdPrint"), Qt::Key_Tab);
  EXPECT_EQ(Focus(), "cmdPrintPreview");
  QTest::keyClick(C<QPushButton>("cmdPrintPreview"), Qt::Key_Tab);
  EXPECT_EQ(Focus(), "cmdExit");
  // Esc is Exit.
  QTest::keyClick(window, Qt::Key_Escape);
  // Closing goes through deferred deletion, so posted deletes are flushed before the QPointer is
  // checked for null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(LatePayerWindow, PrintsTheListAndCloses) {
  // With the fixture's data, this change gives 4 eligible and 1 installment payer, which is 25%,
  // and 1 late of 1, which is 100%.
  db().exec("UPDATE TCMaster SET HFFlag = 'A' WHERE BillNo IN ('    1', '    2', '   12')");
  Press("cmdPrint");
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text, "Printing Complete.");
  EXPECT_EQ(prompts.log[0].request.title, "Print Receipt Report");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::None);
  ASSERT_EQ(jobs.size(), 1u);
  const QStringList printed = Printed();
  for (const char* text : {"District 25-0", "Page: 1", "2019-2020 Fiscal Year", "  123", "000223", "JOHNSON MARY E",
                           "Total Eligible Act 1 H/F Properties: ", " 4 ", "25%", " 1 ", "100%"})
    EXPECT_TRUE(printed.contains(text)) << text;
  EXPECT_EQ(jobs[0].pages, 1);
  EXPECT_TRUE(window.isNull());
}

TEST_F(LatePayerWindow, PreviewStaysOpenForAnotherRunAndThePreviewsPrint) {
  PayByInstallments(db(), "  146", " ", " ", "F");
  Press("cmdPrintPreview");
  EXPECT_TRUE(prompts.log.empty());
  ASSERT_FALSE(window.isNull());
  for (const char* name : kProgress) EXPECT_TRUE(C<QWidget>(name)->isVisible()) << name;
  // After the run, the progress boxes still hold the last bill gathered, 346, under the bill's own
  // name.
  EXPECT_EQ(C("txtControl")->text(), "000346");  // the last bill listed
  EXPECT_EQ(C("txtName")->text(), "YOUNG WILLIAM & KAREN");
  auto* preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview"));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->lblCallerCaption->text(), " ***  Print Ineligible Act 1 List  *** ");
  EXPECT_EQ(preview->surface()->pageCount(), 1);
  EXPECT_EQ(preview->surface()->orientation(), PageOrientation::Portrait);
  // A second preview redraws the same surface instead of adding to it, so the page count stays 1.
  Press("cmdPrintPreview");  // again, from the same state
  EXPECT_EQ(preview->surface()->pageCount(), 1);
  EXPECT_TRUE(jobs.empty());
  // The preview's Print prints the same list on paper and closes the report.
  preview->cmdPrint_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(Printed().contains("GARCIA LUIS A"));
  EXPECT_TRUE(Printed().contains("JOHNSON MARY E"));
  EXPECT_TRUE(window.isNull());
}

TEST_F(LatePayerWindow, WithoutALetterPrinterNothingIsPrinted) {
  db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  Press("cmdPrint");
  ASSERT_EQ(prompts.log.size(), 1u);
  // Without a letter printer, the message is shown and no job is made, and the window still
  // closes.
  EXPECT_EQ(prompts.log[0].request.text, "There is currently no LETTER size printer assigned.");
  EXPECT_EQ(prompts.log[0].request.title, "Printer Error");
  EXPECT_TRUE(jobs.empty());
  EXPECT_TRUE(window.isNull());
}

TEST_F(LatePayerWindow, AMissingInstallmentDateIsSaidAndTheWindowStays) {
  db().exec("UPDATE Millfile SET LatePayment3Date = NULL WHERE District = '25' AND Ward = '0'");
  for (const char* button : {"cmdPrint", "cmdPrintPreview"}) {
    // The prompt log is cleared for each button so that each one is checked for exactly one
    // message.
    prompts.clear();
    Press(button);
    ASSERT_EQ(prompts.log.size(), 1u) << button;
    EXPECT_TRUE(prompts.log[0].request.text.contains("(LatePayment3Date)"))
        << prompts.log[0].request.text.toStdString();
    EXPECT_EQ(prompts.log[0].request.title, "Print Ineligible Act 1 List");
    EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Critical);
    ASSERT_FALSE(window.isNull());
    // The run never starts, so the progress boxes stay hidden and the window stays open for
    // another try.
    EXPECT_FALSE(C<QWidget>("txtControl")->isVisible());
  }
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(ExistingTaskWindow("frmPrintPreview"), nullptr);
}

TEST_F(LatePayerWindow, AnIntegrityStopPrintsNothingAndCloses) {
  WatchingPrompter watching;
  watching.window = &window;
  PayByInstallments(db(), "  146", " ", " ", "F");
  db().exec("DELETE FROM TCAddress WHERE BillNo = '  146'");
  Press("cmdPrint");
  ASSERT_EQ(watching.log.size(), 1u);
  EXPECT_EQ(watching.log[0].request.text, kIncompleteAddressChangeText);
  EXPECT_EQ(watching.log[0].request.title, "Database Integrity Error");
  EXPECT_EQ(watching.log[0].request.icon, MsgIcon::Critical);
  // Exactly one entry is recorded: the message came while bill 346 was still shown in the progress
  // boxes.
  EXPECT_EQ(watching.shownAtMessage, QStringList({"000346 YOUNG WILLIAM & KAREN"}));
  EXPECT_TRUE(jobs.empty());  // no half list reaches the printer
  EXPECT_TRUE(window.isNull());
}

TEST_F(LatePayerWindow, AnIntegrityStopKeepsThePreviewAndCloses) {
  WatchingPrompter watching;
  // Here watching.window is left unset, so only the message log is used.
  PayByInstallments(db(), "  146", " ", " ", "F");
  db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '  146'");
  Press("cmdPrintPreview");
  ASSERT_EQ(watching.log.size(), 1u);
  EXPECT_EQ(watching.log[0].request.text, kIncompleteAdjustmentText);
  EXPECT_TRUE(window.isNull());
  auto* preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview"));
  ASSERT_NE(preview, nullptr);
  // The preview keeps what was drawn before the stop and stays open after the report window
  // closes.
  EXPECT_EQ(preview->surface()->pageCount(), 1);  // bill 123 listed before the stop
}

// The list as the office prints it on the built-in PDF printer, read back.
TEST_F(LatePayerWindow, PrintsThroughThePdfPrinter) {
  PrintDir out;
  // With the job factory cleared and printer jobs installed, Print writes one PDF into out.
  setPrintJobFactory({});
  InstallPrinterJobs();
  PayByInstallments(db(), "  146", " ", " ", "F");
  db().exec("UPDATE TCMaster SET HFFlag = 'A' WHERE BillNo IN ('    1', '    2', '   12')");
  Press("cmdPrint");
  EXPECT_EQ(prompts.texts(), QStringList({"Printing Complete."}));
  ASSERT_EQ(out.files().size(), 1u);
  const auto text = PdfText(out.path(out.files().value(0)), {"-layout"});
  // The content check is skipped, not failed, when the tool to read the PDF is missing.
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  // -layout keeps the columns apart with runs of spaces, so the patterns join fields with \s+.
  auto has = [&](const char* pattern) { return text->contains(QRegularExpression(QString::fromLatin1(pattern))); };
  EXPECT_TRUE(has("District 25-0\\s+School Installment Late Payer Report\\s+Page: 1"));
  EXPECT_TRUE(has("MOUNT PLEASANT TWP\\s+\\(Denial Of Priveleges For Next Year\\)\\s+2019-2020 Fiscal Year"));
  EXPECT_TRUE(has("123\\s+000223\\s+JOHNSON MARY E"));
  EXPECT_TRUE(has("146\\s+000346\\s+GARCIA LUIS A"));
  // 4 eligible with 2 paying by installment gives 50%, and 2 late of 2 gives 100%.
  EXPECT_TRUE(has("Total Eligible Act 1 H/F Properties:\\s+4\\s+Number Paying By Installment:\\s+2"));
  EXPECT_TRUE(has("% Using Installments:\\s+50%"));
  EXPECT_TRUE(has("Total Late Payers:\\s+2\\s+% Late Payers:\\s+100%"));
}
