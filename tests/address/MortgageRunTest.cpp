/*
 * Runs the mortgage import end to end through frmREMortgageCompanies::ImportMortgageDiskette
 * against a test district. The payment file is written into a temporary folder named by
 * TAXCOLL_IMPORT_DIR. SetUp replaces the wait for the disk file with a plain existence check, and
 * replaces print jobs with recording surfaces while logging each printer role asked for; TearDown
 * puts all three back. The tests check the run's messages, the receipts written, and what the list
 * of payments not posted printed. That includes runs that stop early, a printer that will not
 * open, and a database locked by another connection.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "address/frmREMortgageCompanies.h"
#include "platform/PrintJobs.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// This is the first message of every run; a Cancel answer to it ends the run with nothing written.
const QString kStart =
    "Enter the diskette from the mortgage company. Make sure the disk is not write-protected. (If you look at the "
    "back of the diskette, the lever in the upper left hand corner should be down so that the hole is closed.)";

// Keeps what a print job drew after the job has ended.
struct KeptJob : RecordingSurface {
  // The factory in SetUp sets this to the fixture's printed surface before it hands out the job.
  // The job itself is destroyed by the printing code, so finish() copies the texts, pages and
  // orientation into a surface that outlives it.
  RecordingSurface* kept = nullptr;
  void finish() override {
    RecordingSurface::finish();
    kept->texts = texts;
    kept->pages = pages;
    kept->finished = true;
    kept->setOrientation(orientation());
  }
};

class MortgageRun : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("TAXCOLL_IMPORT_DIR", importDir.path().toUtf8());
    // The wait returns at once with whether the file exists, so a run with no file fails instead
    // of waiting.
    SetDiskFileWaiter([](const QString& path) { return QFile::exists(path); });
    // Every job asked for is logged by role, so a run that prints nothing leaves roles empty.
    setPrintJobFactory([this](PrinterRole role, const QString&) -> std::unique_ptr<Surface> {
      roles.push_back(role);
      auto job = std::make_unique<KeptJob>();
      job->kept = &printed;
      return job;
    });
  }
  void TearDown() override {
    // The factory and waiter are cleared before the variable, leaving later tests to the defaults.
    setPrintJobFactory({});
    SetDiskFileWaiter({});
    qunsetenv("TAXCOLL_IMPORT_DIR");
  }
  void writeFile(const QByteArray& data) {
    QFile f(QDir(importDir.path()).filePath("Taxcoll.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  void run() {
    // Each run uses a fresh window, and the import is called directly rather than started by
    // showing the window.
    frmREMortgageCompanies window;
    window.ImportMortgageDiskette();
  }
  Db& db() { return district.db(); }

  TestDistrict district;
  ScriptedPrompter prompter;
  QTemporaryDir importDir;
  RecordingSurface printed;
  std::vector<PrinterRole> roles;
};

// The fields are joined exactly as given, so the caller supplies the fixed widths: control 6, bill
// 5, amount as 9 digits in cents, check 6, then the payor.
QByteArray Rec(const char* control, const char* bill, const char* amount, const char* check, const char* payor) {
  return QByteArray(control) + bill + amount + check + payor + "\r\n";
}

}  // namespace

TEST_F(MortgageRun, PostsMatchingRecordsAndListsTheOthers) {
  // Five lines are written. Bill 1 at face and bill 12 at discount are posted. Bill 2 is one cent
  // under its face of 325.72, bill 999 is not on file, and the fourth line's amount field holds a
  // space, so those three are listed.
  writeFile(Rec("000101", "00001", "000038886", "004711", "FIRST BANK") +  // face
            Rec("000102", "    2", "000032571", "004712", "FIRST BANK") +  // a cent short
            Rec("000999", "  999", "000001000", "004713", "O'HARA TRUST") + "000112   120001 2345004714FIRST BANK\r\n" +
            Rec("000112", "   12", "000024843", "004715", "FIRST BANK"));  // discount
  run();
  EXPECT_EQ(prompter.texts(), (QStringList{kStart, "Update Complete"}));
  EXPECT_EQ(prompter.titles(), (QStringList{"Update From Mortgage Company", "Update From Mortgage Companies"}));
  // These are the receipts after the two the district starts with, in number order, each with its
  // county and municipal flags: F for face, D for discount.
  EXPECT_EQ(
      db().scalar("SELECT group_concat(BillNo || CPayFlag || TPayFlag, ',') FROM "
                  "(SELECT * FROM TCReceipt WHERE Recnum LIKE '20190415%' AND Recnum > '201904150002' ORDER BY Recnum)")
          .toString(),
      "    1FF,   12DD");

  ASSERT_EQ(roles, std::vector{PrinterRole::Letter});
  EXPECT_TRUE(printed.finished);
  EXPECT_EQ(printed.orientation(), PageOrientation::Landscape);
  // The list holds the heading plus one line for each of the three records not posted.
  ASSERT_EQ(printed.texts.size(), 4u);
  EXPECT_EQ(printed.texts[0].text, kNotPostedHeading);
  EXPECT_EQ(printed.texts[0].font, (SurfaceFont{"Courier New", 9, true, false, false, false}));
  // Columns 1 to 6 hold the control and columns 21 to 33 the amount right-justified; the garbled
  // amount at index 3 is printed as read.
  EXPECT_EQ(printed.texts[1].text.mid(1, 6) + printed.texts[1].text.mid(21, 13), "000102      $325.71");
  EXPECT_EQ(printed.texts[2].text.mid(39, 12), "O'HARA TRUST");
  EXPECT_EQ(printed.texts[3].text.mid(21, 13), "    0001 2345");
  // Lines go down the page in file order.
  EXPECT_LT(printed.texts[1].y, printed.texts[2].y);
}

TEST_F(MortgageRun, NothingListedPrintsNothing) {
  // An empty file posts nothing and asks for no printer.
  writeFile("");
  run();
  EXPECT_EQ(prompter.texts(), (QStringList{kStart, "Update Complete"}));
  EXPECT_TRUE(roles.empty());
}

TEST_F(MortgageRun, EndsEarlyWithoutWritingAnything) {
  // Each case stops before any posting, so the receipt count stays at the district's two and no
  // print job is asked for.
  struct Case {
    MsgAnswer start;
    bool letterPrinter;
    bool file;
    QString message;
  } cases[] = {
      {MsgAnswer::Cancel, true, true, "UPDATE ABORTED!"},
      {MsgAnswer::Ok, false, true, "There is currently no LETTER size printer assigned."},
      {MsgAnswer::Ok, true, false, "Disk File From Mortgage Company Cannot Be Read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    prompter.clear();
    // The file and the letter printer row are reset on each pass, so one case cannot carry into
    // the next.
    QFile::remove(QDir(importDir.path()).filePath("Taxcoll.txt"));
    if (c.file) writeFile(Rec("000101", "    1", "000038886", "004711", "FIRST BANK"));
    db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
    if (c.letterPrinter) db().exec("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES ('Letter', 'PDF')");
    prompter.answer(c.start);
    run();
    EXPECT_EQ(prompter.texts(), (QStringList{kStart, c.message}));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM TCReceipt").toInt(), 2);
    EXPECT_TRUE(roles.empty());
  }
}

// The payments posted stand whatever becomes of the list of those not posted:
// a list the printer refused is shown instead, before the run's end.
TEST_F(MortgageRun, AListThatCannotBePrintedIsShownWithThePaymentsKept) {
  // Every job here reports that it does not open, so the list cannot be printed.
  setPrintJobFactory([](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    auto job = std::make_unique<RecordingSurface>();
    job->opens = false;
    return job;
  });
  writeFile(Rec("000101", "00001", "000038886", "004711", "FIRST BANK") +
            Rec("000999", "  999", "000001000", "004713", "O'HARA TRUST"));
  run();
  // Three messages come out: the start message, the list shown as a message instead of printed,
  // and the end message.
  ASSERT_EQ(prompter.texts().size(), 3);
  EXPECT_EQ(prompter.texts()[1],
            "The list of the payments not posted could not be printed. These payments were not "
            "posted:\n\n" +
                kNotPostedHeading + "\n" +
                NotPostedLine(ReadDiskRecords(Rec("000999", "  999", "000001000", "004713", "O'HARA TRUST"))[0]));
  EXPECT_EQ(prompter.texts()[2], "Update Complete");
  // Bill 1 is still marked paid at face although its list failed.
  EXPECT_EQ(db().scalar("SELECT CPayFlag FROM TCMaster WHERE BillNo = '    1'").toString(), "F");
}

// A run the file's lock stops before it posts anything says so and closes its
// window, which has nothing left to do.
TEST_F(MortgageRun, ARunStoppedByTheLockClosesItsWindow) {
  writeFile(Rec("000101", "00001", "000038886", "004711", "FIRST BANK"));
  // A 20 ms busy timeout keeps the wait on the lock short.
  db().setBusyTimeout(20);
  frmREMortgageCompanies window;
  Db other;
  ASSERT_TRUE(other.open(district.path()));
  // The other connection holds an exclusive transaction with a write pending while the window is
  // shown and events run, and it is released only afterwards.
  other.exec("BEGIN EXCLUSIVE");
  other.exec("UPDATE tbl_District SET District = District");
  window.show();
  QCoreApplication::processEvents();
  other.exec("ROLLBACK");
  EXPECT_EQ(prompter.texts().last(),
            "The mortgage company payments could not be imported. The tax collector data "
            "file is in use by another program. Nothing was changed; please try again in a "
            "moment.");
  // The window has hidden itself and no receipt was added.
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TCReceipt").toInt(), 2);
}

TEST_F(MortgageRun, RenFileRunsFromTheFolderAboveTheProgramAndTheWaitSeesItsFile) {
  QTemporaryDir install;
  // The layout is install/bin, with RenFile.sh one level above bin.
  QDir(install.path()).mkpath("bin");
  QFile script(QDir(install.path()).filePath("RenFile.sh"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes under a temporary name and then renames it, so Taxcoll.txt appears only when
  // complete.
  script.write("printf 'x' > Taxcoll.tmp && mv Taxcoll.tmp Taxcoll.txt\n");
  script.close();
  const QString file = DiskFilePath();
  EXPECT_EQ(file, QDir(importDir.path()).filePath("Taxcoll.txt"));
  // The import folder's parent holds no RenFile.sh, so nothing starts.
  EXPECT_FALSE(StartRenFile(importDir.path()));  // no RenFile.sh above the folder
  ASSERT_TRUE(StartRenFile(QDir(install.path()).filePath("bin")));
  // The wait ends true once the script's file is there.
  EXPECT_TRUE(WaitForDiskFile(file));
}
