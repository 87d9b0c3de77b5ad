/*
 * Tests how the printer-selection window stores the Letter and Receipt assignments in
 * tbl_Printers, and how ChoosePrinter, openPrintJob and PrintForm use those rows. Each test builds
 * a TestDistrict and records message boxes with ScriptedPrompter. Most open frmSelectPrinter
 * through ShowTaskWindow, press cmdOK_Click, and check both the prompts shown and the rows
 * PrinterRows reads back. Print output is caught either by a factory set with setPrintJobFactory,
 * reset to empty at the end so later tests get the default jobs, or as PDF files written to the
 * folder named in TAXCOLL_PRINT_DIR.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Printers.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/frmMessage.h"
#include "shell/frmSelectPrinter.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// Gives each assignment as "Type=Device", ordered by PrinterType so Letter comes before Receipt:
// rows (Letter, PDF) and (Receipt, PDF) give {"Letter=PDF", "Receipt=PDF"}, and an empty table
// gives an empty list.
QStringList PrinterRows(Db& db) {
  QStringList rows;
  for (const Row& r : db.query("SELECT PrinterType, DeviceName FROM tbl_Printers ORDER BY PrinterType"))
    rows << r.text("PrinterType") + "=" + r.text("DeviceName");
  return rows;
}

frmSelectPrinter* OpenWindow() {
  // qobject_cast gives null when the window shown is not a frmSelectPrinter; the failure is
  // recorded but null is still returned, so callers must not assume a window.
  auto* w = qobject_cast<frmSelectPrinter*>(ShowTaskWindow("frmSelectPrinter"));
  EXPECT_NE(w, nullptr);
  return w;
}

// A name not in the list makes findText return -1, which leaves the box with no current item and
// empty current text.
void Choose(QComboBox* box, const QString& name) { box->setCurrentIndex(box->findText(name)); }

// A recorded job that leaves its record behind when the job ends.
struct KeptJob : RecordingSurface {
  explicit KeptJob(std::optional<RecordingSurface>& out) : out_(out) {}
  // Copies the recorded part into out_ as the job is destroyed, so the test can inspect it after
  // the factory's unique_ptr is gone; out_ must outlive the job.
  ~KeptJob() override { out_ = static_cast<const RecordingSurface&>(*this); }
  std::optional<RecordingSurface>& out_;
};

bool WaitMessageAtRest() {
  frmMessage* m = ExistingWaitMessage();
  // At rest means no wait message exists, or it is hidden and shows kWaitSearching again.
  return !m || (!m->isVisible() && m->lblMessage->text() == kWaitSearching);
}

}  // namespace

TEST(PrinterAssignment, NewDatabaseAsksForBothPrintersBeforeWriting) {
  TestDistrict district(TestDistrict::Contents::Schema);
  ScriptedPrompter prompts;
  frmSelectPrinter* w = OpenWindow();
  QPointer<QWidget> open(w);
  EXPECT_EQ(w->cboLetter->currentText(), "");
  EXPECT_EQ(w->cboReceipt->currentText(), "");
  EXPECT_EQ(w->cboLetter->findText(kPdfPrinterName), w->cboLetter->count() - 1);

  // The first OK has neither printer chosen, the second has only Letter, so the two messages
  // arrive in Letter-then-Receipt order and nothing is written.
  w->cmdOK_Click();
  Choose(w->cboLetter, kPdfPrinterName);
  w->cmdOK_Click();
  ASSERT_EQ(prompts.texts(), QStringList({"Letter Printer Must Be Specified", "Receipt Printer Must Be Specified"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Select Printers", "Select Printers"}));
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Exclamation);
  EXPECT_TRUE(PrinterRows(district.db()).isEmpty());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(WaitMessageAtRest());

  // Every print action of a new database reports its missing printer and prints nothing.
  prompts.clear();
  EXPECT_FALSE(ChoosePrinter(district.db(), PrinterRole::Letter, kNoLetterSizePrinter));
  EXPECT_FALSE(ChoosePrinter(district.db(), PrinterRole::Receipt, kNoReceiptPrinter));
  ASSERT_EQ(prompts.texts(), QStringList({"There is currently no LETTER size printer assigned.",
                                          "There is currently no receipt printer assigned."}));
  EXPECT_EQ(prompts.titles(), QStringList({"Printer Error", "Printer Error"}));
  EXPECT_EQ(prompts.log[1].request.icon, MsgIcon::Critical);

  prompts.clear();
  Choose(w->cboReceipt, kPdfPrinterName);
  w->cmdOK_Click();
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_EQ(PrinterRows(district.db()), QStringList({"Letter=PDF", "Receipt=PDF"}));
  // The window is deleted later, so deferred deletes are flushed before QPointer open can read
  // null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull());
  EXPECT_TRUE(WaitMessageAtRest());
}

TEST(PrinterAssignment, StoredNamesShowAndComeBackUnchangedAndTypingDoesNothing) {
  TestDistrict district;
  const QString gone = "Clerk's LaserJet (removed)";
  district.db().exec("UPDATE tbl_Printers SET DeviceName = ? WHERE PrinterType = 'Receipt'", {gone});
  ScriptedPrompter prompts;
  frmSelectPrinter* w = OpenWindow();
  EXPECT_EQ(w->cboLetter->currentText(), "PDF");
  EXPECT_EQ(w->cboReceipt->currentText(), gone);
  // Keys typed into the combo's line edit must not replace the stored choice.
  QTest::keyClicks(w->cboLetter->lineEdit(), "Typed");
  EXPECT_EQ(w->cboLetter->currentText(), "PDF");
  w->cmdOK_Click();
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_EQ(PrinterRows(district.db()), QStringList({"Letter=PDF", "Receipt=" + gone}));

  // The choice: an installed printer becomes current; a missing one leaves the current printer.
  SetCurrentPrinter("Somewhere Else");
  EXPECT_TRUE(ChoosePrinter(district.db(), PrinterRole::Letter, kNoLetterSizePrinter));
  EXPECT_EQ(CurrentPrinter(), "PDF");
  EXPECT_TRUE(ChoosePrinter(district.db(), PrinterRole::Receipt, kNoReceiptPrinter));
  EXPECT_EQ(CurrentPrinter(), "PDF");
  EXPECT_TRUE(prompts.log.empty());
}

TEST(PrinterAssignment, BothRowsAreReplacedTogetherOrNotAtAll) {
  TestDistrict district;
  Db& db = district.db();
  // The trigger aborts only the Receipt insert, so finding the Letter row unchanged shows both
  // rows are written in one transaction.
  db.exec(
      "CREATE TRIGGER fail_receipt BEFORE INSERT ON tbl_Printers WHEN NEW.PrinterType = 'Receipt' "
      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  EXPECT_THROW(StorePrinterAssignment(db, {"Front Desk", "Counter"}), DbError);
  EXPECT_EQ(PrinterRows(db), QStringList({"Letter=PDF", "Receipt=PDF"}));

  ScriptedPrompter prompts;
  frmSelectPrinter* w = OpenWindow();
  w->cmdOK_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.texts()[0], "The printers could not be assigned. Nothing was changed.\n\ndisk I/O error");
  EXPECT_EQ(PrinterRows(db), QStringList({"Letter=PDF", "Receipt=PDF"}));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(WaitMessageAtRest());
  w->close();

  db.exec("DROP TRIGGER fail_receipt");
  StorePrinterAssignment(db, {"Front Desk", "Counter"});
  EXPECT_EQ(PrinterRows(db), QStringList({"Letter=Front Desk", "Receipt=Counter"}));
}

TEST(PrinterAssignment, JobsPrintOnTheAssignedPrinter) {
  TestDistrict district;
  QTemporaryDir out;
  qputenv("TAXCOLL_PRINT_DIR", out.path().toUtf8());
  InstallPrinterJobs();
  // Setting another current printer first shows that opening the job is what switches the current
  // printer to the assigned one.
  SetCurrentPrinter("Somewhere Else");
  auto job = openPrintJob(PrinterRole::Receipt, "Receipt 201904150001");
  EXPECT_EQ(CurrentPrinter(), "PDF");
  job->print("RECEIPT");
  job->endDoc();
  setDefaultPrintJobFactory({});
  qunsetenv("TAXCOLL_PRINT_DIR");
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"Receipt 201904150001 2019-04-15 10.30.00.pdf"});
}

TEST(PrintScreen, WindowImageOnTheLetterPrinter) {
  TestDistrict district;
  ScriptedPrompter prompts;
  std::optional<RecordingSurface> recorded;
  setPrintJobFactory([&](PrinterRole role, const QString&) -> std::unique_ptr<Surface> {
    EXPECT_EQ(role, PrinterRole::Letter);
    return std::make_unique<KeptJob>(recorded);
  });
  QWidget window;
  window.setWindowTitle("Query Taxpayers");
  window.resize(600, 400);
  EXPECT_TRUE(PrintForm(&window, PageOrientation::Landscape));
  ASSERT_TRUE(recorded);
  ASSERT_EQ(recorded->images.size(), 1u);
  EXPECT_EQ(recorded->orientation(), PageOrientation::Landscape);
  // Each window pixel becomes 15 units on the page, so 600 by 400 pixels gives 9000 by 6000.
  EXPECT_EQ(recorded->images[0].width, 600 * 15);
  EXPECT_EQ(recorded->images[0].height, 400 * 15);
  EXPECT_TRUE(recorded->finished);

  // Without a letter printer: the message, and nothing printed.
  district.db().exec("DELETE FROM tbl_Printers");
  recorded.reset();
  EXPECT_FALSE(PrintForm(&window, std::nullopt));
  EXPECT_FALSE(recorded);
  EXPECT_EQ(prompts.texts(), QStringList{"There is currently no LETTER size printer assigned."});
  setPrintJobFactory({});
}
