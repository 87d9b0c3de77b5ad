#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "UtilitiesSupport.h"
#include "platform/Clock.h"
#include "platform/PainterSurface.h"
#include "platform/PartFiles.h"
#include "platform/PrintJobs.h"
#include "platform/Printers.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "support/BillChanges.h"
#include "support/District.h"
#include "support/PdfFiles.h"
#include "support/PlantedLinks.h"
#include "support/ReceiptBuilder.h"
#include "support/ScriptedPrompter.h"
#include "utilities/DatabaseFile.h"
#include "utilities/Verification.h"

namespace {

class VerificationTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllTaskWindows(); }
  TestDistrict district;
  ScriptedPrompter prompter;
  PrintedJobs printed;
  Db& db = district.db();

  void exec(const QString& sql, const QVariantList& params = {}) { db.exec(sql, params); }
  // Runs the data check whose findings job opens or not and whose commit the
  // disk refuses or not; `atPrint` looks at the files as the job opens.
  VerifyOutcome verifyEndingAs(bool printerOpens, bool commitRefused, const std::function<void()>& atPrint) {
    setPrintJobFactory([&](PrinterRole, const QString&) {
      atPrint();
      auto job = std::make_unique<RecordingSurface>();
      job->opens = printerOpens;
      return job;
    });
    SetFileFaultHook([&](const QString& step) {
      if (commitRefused && step == QLatin1String("repairs-commit"))
        throw DbError(QStringLiteral("disk I/O error"), QStringLiteral("COMMIT"));
    });
    const VerifyOutcome outcome = RunVerification(nullptr, QStringLiteral("frmVerifyData"));
    SetFileFaultHook({});
    setPrintJobFactory({});
    return outcome;
  }
  QString flag(const QString& bill, const QString& column) {
    return db.scalar(QStringLiteral("SELECT %1 FROM TCMaster WHERE BillNo = ?").arg(column), {bill}).toString();
  }
  void countyReceipt(const QString& bill, const QString& recnum) {
    ReceiptBuilder(recnum)
        .set("BillNo", bill)
        .received("2019-05-01")
        .set("County", 100)
        .flags("F", " ", " ")
        .insert(db);
  }
  void voidReceipt(const QString& bill, const QString& recnum) {
    ReceiptBuilder(recnum)
        .set("BillNo", bill)
        .received("2019-05-01")
        .set("VDate", "2019-05-02")
        .set("SysDate", "2019-05-02")
        .insertVoid(db);
  }
};

QStringList finding(const QString& line, const QString& action) {
  return {line, QStringLiteral("Status: REPAIRED"), action};
}

struct LastCounts : VerifyProgress {
  VerifyCounts counts;
  void counted(const VerifyCounts& c) override { counts = c; }
};

TEST_F(VerificationTest, ACleanDistrictPrintsNothingAndIsCompactedAndReopened) {
  LastCounts progress;
  const QString before = DataDump(db);
  EXPECT_EQ(RunVerification(&progress, QStringLiteral("frmVerifyData")), VerifyOutcome::Completed);
  EXPECT_TRUE(printed.jobs.empty());
  EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(kVerifyCompleted)});
  EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("Verify Data Integrity")});
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(DataDump(gConnection), before);
  const VerifyCounts& c = progress.counts;
  EXPECT_EQ(c.bills, 11);
  EXPECT_EQ(c.adjustments, 1);
  EXPECT_EQ(c.addresses, 1);
  EXPECT_EQ(c.receipts, 2);  // bills 27 and 123
  EXPECT_EQ(c.receiptsCrossRef, 1);
  EXPECT_EQ(c.adjustmentsCrossRef, 2);
  EXPECT_EQ(c.distributions, 2);
  EXPECT_EQ(c.adjCorrected + c.addrCorrected + c.recCorrected + c.adjCrossRefCorrected, 0);
  EXPECT_EQ(c.tables,
            gConnection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt());
}

TEST_F(VerificationTest, FlagsWithoutTheirRowsAreClearedAndPrintedAsFindings) {
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
  exec(QStringLiteral("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    2'"));
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'a' WHERE BillNo = '    3'"));
  exec(
      QStringLiteral("UPDATE TCMaster SET CPayFlag = 'D', TPayFlag = 'F', SPayFlag = 'I', Pay1Flag = 'F' "
                     "WHERE BillNo = '   12'"));
  exec(QStringLiteral("UPDATE TCMaster SET CPayFlag = 'X' WHERE BillNo = '  200'"));
  // A voided county receipt still stands in the receipts: its bill is no incomplete receipt.
  countyReceipt(QStringLiteral("    2"), QStringLiteral("201905010009"));
  voidReceipt(QStringLiteral("    2"), QStringLiteral("201905010009"));
  exec(QStringLiteral("UPDATE TCMaster SET CPayFlag = 'F' WHERE BillNo = '    2'"));

  DataVerification v(db);
  ASSERT_TRUE(v.prepare());
  ASSERT_TRUE(v.repairAndCrossCheck());

  ASSERT_EQ(printed.jobs.size(), 1u);
  const PrintedJobs::Job& job = printed.jobs[0];
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.orientation, PageOrientation::Landscape);
  QStringList expected;
  expected << finding(QStringLiteral("Bill #     1 has an incomplete ADJUSTMENT."),
                      QStringLiteral("Action required by user: Re-enter the adjustment."))
           << finding(QStringLiteral("Real Estate Bill #     2 has an incomplete ADDRESS CHANGE."),
                      QStringLiteral("Action required by user: Re-enter the address change."))
           << finding(QStringLiteral("Real Estate Bill #    12 has an incomplete COUNTY RECEIPT."),
                      QStringLiteral("Action required by user: Re-enter the county receipt."))
           << finding(QStringLiteral("Real Estate Bill #    12 has an incomplete TOWNSHIP RECEIPT."),
                      QStringLiteral("Action required by user: Re-enter the township receipt."))
           << finding(QStringLiteral("Real Estate Bill #    12 has an incomplete SCHOOL RECEIPT."),
                      QStringLiteral("Action required by user: Re-enter the school receipt."));
  EXPECT_EQ(job.lines(), expected);
  for (const auto& t : job.texts) {
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.font, (SurfaceFont{QStringLiteral("Courier New"), 8, true, false, false, false}));
  }
  // Four lines a finding: the next finding starts four line heights below.
  EXPECT_NEAR(job.texts[3].y - job.texts[0].y, 4 * (job.texts[1].y - job.texts[0].y), 0.01);

  const VerifyCounts& c = v.counts();
  EXPECT_EQ(c.bills, 11);
  EXPECT_EQ(c.adjustments, 2);
  EXPECT_EQ(c.adjCorrected, 1);
  EXPECT_EQ(c.addresses, 2);
  EXPECT_EQ(c.addrCorrected, 1);
  EXPECT_EQ(c.receipts, 5);  // 2, 12, 27, 123, 200
  EXPECT_EQ(c.recCorrected, 3);

  EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral(" "));
  EXPECT_EQ(flag(QStringLiteral("    2"), QStringLiteral("CAddrFlag")), QStringLiteral(" "));
  EXPECT_EQ(flag(QStringLiteral("    2"), QStringLiteral("CPayFlag")), QStringLiteral("F"));
  EXPECT_EQ(flag(QStringLiteral("    3"), QStringLiteral("AdjFlag")), QStringLiteral("a"));
  for (const char* column : {"CPayFlag", "TPayFlag", "SPayFlag"})
    EXPECT_EQ(flag(QStringLiteral("   12"), QString::fromLatin1(column)), QStringLiteral(" "));
  EXPECT_EQ(flag(QStringLiteral("   12"), QStringLiteral("Pay1Flag")), QStringLiteral("F"));
  EXPECT_EQ(flag(QStringLiteral("  200"), QStringLiteral("CPayFlag")), QStringLiteral("X"));
  EXPECT_EQ(flag(QStringLiteral("   27"), QStringLiteral("CPayFlag")), QStringLiteral("D"));
}

TEST_F(VerificationTest, TheMunicipalFindingNamesTheKindOfMunicipality) {
  const std::pair<const char*, const char*> kinds[] = {
      {"B", "Borough"}, {"C", "City"}, {"", "City"}, {"T", "Township"}};
  for (const auto& [bt, word] : kinds) {
    SCOPED_TRACE(bt);
    exec(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = ? WHERE District = '25' AND Ward = '0'"),
         {QString::fromLatin1(bt)});
    exec(QStringLiteral("UPDATE TCMaster SET TPayFlag = 'F' WHERE BillNo = '    1'"));
    DataVerification v(db);
    ASSERT_TRUE(v.prepare());
    ASSERT_TRUE(v.repairAndCrossCheck());
    const QString w = QString::fromLatin1(word);
    EXPECT_EQ(printed.jobs.back().lines(),
              finding(QStringLiteral("Real Estate Bill #     1 has an incomplete %1 RECEIPT.").arg(w.toUpper()),
                      QStringLiteral("Action required by user: Re-enter the %1 receipt.").arg(w.toLower())));
  }
}

TEST_F(VerificationTest, FindingsRunOnToANewPageInsteadOfPastTheBottom) {
  for (int i = 0; i < 80; ++i)
    exec(QStringLiteral("INSERT INTO TCMaster (BillNo, Control, CAddrFlag) VALUES (?, ?, 'A')"),
         {QStringLiteral("B%1").arg(i, 4, 10, QChar('0')), QStringLiteral("C%1").arg(i)});
  DataVerification v(db);
  ASSERT_TRUE(v.prepare());
  ASSERT_TRUE(v.repairAndCrossCheck());
  const PrintedJobs::Job& job = printed.jobs.at(0);
  EXPECT_EQ(job.texts.size(), 240u);
  EXPECT_GE(job.pages, 2);
  const double lineHeight = job.texts[1].y - job.texts[0].y;
  for (const auto& t : job.texts) EXPECT_LE(t.y + lineHeight, job.pageHeight) << t.text.toStdString();
  EXPECT_EQ(job.texts.back().page, job.pages);
}

TEST_F(VerificationTest, CountyReceiptsAreHeldAgainstTheBillsCountyFlag) {
  // L a live county receipt, V a voided one, in receipt-number order.
  const std::tuple<const char*, bool, bool> cases[] = {
      {"L", true, false},  {"L", false, true},   {"V", true, false},   {"V", false, false}, {"LL", true, true},
      {"LL", false, true}, {"LV", true, false},  {"LV", false, true},  {"VL", true, false}, {"VL", false, true},
      {"VV", true, false}, {"LLV", true, false}, {"LLV", false, true}, {"VLL", true, true},
  };
  const QString bill = QStringLiteral("    1");
  const QString mismatch = QStringLiteral("Receipts for Bill #     1 do not match. Call Support.");
  for (const auto& [receipts, flagSet, reported] : cases) {
    SCOPED_TRACE(std::string(receipts) + (flagSet ? " set" : " not set"));
    exec(QStringLiteral("DELETE FROM TCReceipt WHERE BillNo = ?"), {bill});
    exec(QStringLiteral("DELETE FROM TCVoidReceipt WHERE BillNo = ?"), {bill});
    exec(QStringLiteral("UPDATE TCMaster SET CPayFlag = ? WHERE BillNo = ?"),
         {flagSet ? QStringLiteral("F") : QStringLiteral(" "), bill});
    const QString kinds = QString::fromLatin1(receipts);
    for (int i = 0; i < kinds.size(); ++i) {
      const QString recnum = QStringLiteral("2019050100%1").arg(i + 1, 2, 10, QChar('0'));
      countyReceipt(bill, recnum);
      if (kinds[i] == 'V') voidReceipt(bill, recnum);
    }
    // A receipt that pays only the school is no county receipt.
    ReceiptBuilder("201905019999")
        .set("BillNo", bill)
        .received("2019-05-01")
        .set("CPayFlag", " ")
        .set("SPayFlag", "F")
        .insert(db);
    DataVerification v(db);
    v.checkReceiptsCrossRef();
    EXPECT_EQ(v.messagesKept().count(mismatch), reported ? int(kinds.size()) : 0);
    EXPECT_EQ(v.messagesKept().size(), reported ? kinds.size() : 0);
    EXPECT_EQ(v.counts().receiptsCrossRef, int(kinds.size()) + 1);  // and bill 27's
  }

  countyReceipt(QStringLiteral("99999"), QStringLiteral("201905020001"));
  countyReceipt(QStringLiteral("99999"), QStringLiteral("201905020002"));
  exec(QStringLiteral("DELETE FROM TCReceipt WHERE BillNo = ?"), {bill});
  DataVerification v(db);
  v.checkReceiptsCrossRef();
  EXPECT_EQ(v.messagesKept(),
            QStringList{QStringLiteral("Receipts for Bill # 99999 have no bill in the duplicate. Call Support.")});
}

TEST_F(VerificationTest, AdjustmentRowsOfUnmarkedBillsGoAndAdjustedBillsAreHeldAgainstTheirReceipt) {
  auto adjustment = [&](const QString& bill, int no) {
    exec(QStringLiteral("INSERT INTO TCAdjust (BillNo, AdjNo, County, AdjDate) VALUES (?, ?, 500, '2019-05-01')"),
         {bill, no});
  };
  adjustment(QStringLiteral("    1"), 1);
  adjustment(QStringLiteral("    1"), 2);
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'a' WHERE BillNo = '    3'"));
  adjustment(QStringLiteral("    3"), 1);
  adjustment(QStringLiteral("88888"), 1);
  // Bill 145's latest county receipt pays its current (second) adjusted amounts ...
  exec(
      QStringLiteral("INSERT INTO TCReceipt (BillNo, Recnum, RDate, County, Library, C1Face, Twp, CPayFlag, "
                     "TPayFlag, SPayFlag) SELECT BillNo, '201905010001', '2019-05-01', County, Library, C1Face, "
                     "Twp + 1, 'F', ' ', ' ' FROM TCAdjust WHERE BillNo = '  145' AND AdjNo = 2"));
  DataVerification v(db);
  ASSERT_TRUE(v.prepare());
  v.checkAdjustmentsCrossRef();

  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TCAdjust WHERE BillNo = '    1'")).toInt(), 0);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TCAdjust WHERE BillNo = '    3'")).toInt(), 1);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TCAdjust WHERE BillNo = '88888'")).toInt(), 1);
  const std::pair<QString, QString> one{QStringLiteral("Real Estate Bill #     1 has an incomplete ADJUSTMENT."),
                                        QStringLiteral("Action required by user: Re-enter the adjustment.")};
  EXPECT_EQ(v.findingsKept(), (std::vector{one, one}));
  EXPECT_EQ(v.counts().adjustmentsCrossRef, 6);
  EXPECT_EQ(v.counts().adjCrossRefCorrected, 2);
  // ... the municipal amount differs, but the receipt did not pay the municipality.
  EXPECT_EQ(
      v.messagesKept(),
      QStringList{QStringLiteral("Adjustment rows for Bill # 88888 have no bill in the duplicate. Call Support.")});

  // A later county receipt with another county amount: reported once per adjustment row.
  ReceiptBuilder("201905010002")
      .set("BillNo", "  145")
      .received("2019-05-01")
      .set("County", 1)
      .set("CPayFlag", "F")
      .insert(db);
  DataVerification again(db);
  again.checkAdjustmentsCrossRef();
  const QString mismatch = QStringLiteral("RE Receipts for Bill #   145 do not match adjusted amounts. Call Support.");
  EXPECT_EQ(again.messagesKept().count(mismatch), 2);
}

TEST_F(VerificationTest, DistributedReceiptsAreHeldAgainstTheirDistributionRow) {
  exec(QStringLiteral("UPDATE TCReceipt SET CDisbNum = '201901' WHERE Recnum = '201904150001'"));
  DataVerification v(db);
  v.checkDistributions();
  EXPECT_EQ(v.counts().distributions, 2);
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_EQ(prompter.log[0].request.text, QStringLiteral("Real Estate Distribution Record for Receipt # 201904150001 "
                                                         "can not be found in the Distribution File. Call Support."));
  EXPECT_EQ(prompter.log[0].request.title, QStringLiteral("Verify Data"));
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Exclamation);

  const QString copy = QStringLiteral(
      "INSERT INTO TCDistribution (CTS, BillNo, Recnum, County, Library, C1Face, CPayFlag, CDisbNum) "
      "SELECT 'C', BillNo, Recnum, County + ?, Library, C1Face, CPayFlag, CDisbNum FROM TCReceipt "
      "WHERE Recnum = '201904150001'");
  const QString mismatch =
      QStringLiteral("RE Receipts for Bill #    27 do not match distribution amounts. Call Support.");
  for (int difference : {0, 1}) {
    SCOPED_TRACE(difference);
    exec(QStringLiteral("DELETE FROM TCDistribution"));
    exec(copy, {difference});
    prompter.clear();
    DataVerification check(db);
    check.checkDistributions();
    EXPECT_EQ(prompter.texts(), difference ? QStringList{mismatch} : QStringList());
  }
}

TEST_F(VerificationTest, NullsAreFilledByTheirColumnsTypes) {
  // Text gets '', Long and Double get 0; Integer, Currency and dates keep their nulls.
  exec(
      QStringLiteral("CREATE TABLE Extra (Name TEXT, Amount MONEY, Rate DOUBLE, Count INTEGER, Total LONG, "
                     "Paid DATE, Gen_Id TEXT, Kept TEXT NOT NULL DEFAULT 'k')"));
  exec(
      QStringLiteral("INSERT INTO Extra (Name, Amount, Rate, Count, Total, Paid, Gen_Id) "
                     "VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
  exec(QStringLiteral("INSERT INTO Extra (Name, Amount, Count) VALUES ('SMITH', 150, 3)"));
  exec(QStringLiteral("CREATE TABLE \"Odd Table\" (\"Owner Name\" TEXT)"));
  exec(QStringLiteral("INSERT INTO \"Odd Table\" VALUES (NULL)"));
  exec(QStringLiteral("CREATE TABLE MSysObjects (Name TEXT)"));
  exec(QStringLiteral("INSERT INTO MSysObjects VALUES (NULL)"));
  const int tables = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt();
  int columns = 0;
  for (const Row& t : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
    columns += db.columns(t.text(QStringLiteral("name"))).size();

  LastCounts progress;
  DataVerification v(db, &progress);
  QString error;
  ASSERT_TRUE(v.fillNullColumns(&error)) << error.toStdString();
  EXPECT_EQ(DataDump(db).section(QStringLiteral("[Extra]\n"), 1).section('[', 0, 0),
            QStringLiteral("|<null>|0|<null>|0|<null>|<null>|k\nSMITH|150|0|3|0|<null>|<null>|k\n"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT \"Owner Name\" FROM \"Odd Table\"")).toString(), QString());
  EXPECT_FALSE(db.scalar(QStringLiteral("SELECT \"Owner Name\" FROM \"Odd Table\"")).isNull());
  EXPECT_TRUE(db.scalar(QStringLiteral("SELECT Name FROM MSysObjects")).isNull());
  EXPECT_EQ(progress.counts.tables, tables - 1);
  EXPECT_EQ(progress.counts.columns, columns - 1 - 1);  // MSysObjects.Name, Extra.Gen_Id
}

// A file whose columns allow nulls (as a converted file may come): each of the
// district's columns is filled by the type it had in the original file, which
// the declared SQLite type cannot tell (Integer and Long are both INTEGER).
TEST(VerificationNulls, AFileWhoseColumnsAllowNullsIsFilledByTheOriginalTypes) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("nullable.db"));
  Db::create(path);
  {
    Db make(QStringLiteral("nullable-schema"));
    ASSERT_TRUE(make.open(path));
    make.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    make.exec(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, 'NOT NULL', '') WHERE type = 'table'"));
    make.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
  }
  Db db(QStringLiteral("nullable"));
  ASSERT_TRUE(db.open(path));
  db.exec(
      QStringLiteral("INSERT INTO TCMaster (BillNo, Name, Assland, AssTotal, MVLand, County) "
                     "VALUES ('    1', NULL, NULL, NULL, NULL, NULL)"));
  db.exec(
      QStringLiteral("INSERT INTO TCAdjust (BillNo, AdjNo, AssTotal, Reason, AdjDate) "
                     "VALUES ('    1', NULL, NULL, NULL, NULL)"));
  db.exec(
      QStringLiteral("INSERT INTO Millfile (District, Ward, TaxYear, SMR, SD, MailDate) "
                     "VALUES ('00', '0', '2019', NULL, NULL, NULL)"));
  DataVerification v(db);
  QString error;
  ASSERT_TRUE(v.fillNullColumns(&error)) << error.toStdString();

  struct Case {
    const char* table;
    const char* column;
    QVariant value;  // null: the null stays
  } cases[] = {
      {"TCMaster", "AssTotal", 0}, {"TCMaster", "Assland", 0},  // long
      {"TCMaster", "MVLand", 0},                                // number of the county's data
      {"TCMaster", "Name", ""},    {"TCAdjust", "Reason", ""},  // text
      {"Millfile", "SMR", 0},                                   // double
      {"TCMaster", "County", {}},                               // currency
      {"TCAdjust", "AdjNo", {}},   {"Millfile", "SD", {}},      // integer
      {"TCAdjust", "AdjDate", {}}, {"Millfile", "MailDate", {}},
  };
  for (const Case& c : cases) {
    const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM %2").arg(c.column, c.table));
    EXPECT_EQ(v.isNull(), c.value.isNull()) << c.table << "." << c.column;
    if (!c.value.isNull()) {
      EXPECT_EQ(v.toString(), c.value.toString()) << c.table << "." << c.column;
    }
  }
}

struct FaultAt {
  explicit FaultAt(const QString& step) {
    SetFileFaultHook([step](const QString& at) {
      if (at == step) throw std::runtime_error("the disk is full");
    });
  }
  ~FaultAt() { SetFileFaultHook({}); }
};

// Another copy of the program on the same file: it posts in a thread of its
// own, on a connection of its own, each posting in one transaction, waiting
// for the file as a desk waits.
class OtherDesk {
 public:
  OtherDesk(QString path, std::vector<std::function<void(Db&)>> postings)
      : path_(std::move(path)), postings_(std::move(postings)) {}
  ~OtherDesk() { finished(); }
  void start() {
    thread_.reset(QThread::create([this] {
      Db db(QStringLiteral("other desk"));
      db.setBusyTimeout(30000);
      if (!db.open(path_, &error)) return;
      try {
        for (const auto& post : postings_) {
          Transaction t(db);
          post(db);
          t.commit();
        }
      } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
      }
    }));
    thread_->start();
  }
  // Whether its postings are done within the time given (all of them, or
  // failed: see error).
  bool finished(int milliseconds = -1) {
    return !thread_ || thread_->wait(milliseconds < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(milliseconds));
  }
  QString error;

 private:
  QString path_;
  std::vector<std::function<void(Db&)>> postings_;
  std::unique_ptr<QThread> thread_;
};

// A payment and an adjustment posted at another desk just after the check has
// read the rows its repairs rest on, and before it reads the bills. The check
// holds the file from its first read to its last repair: the postings wait for
// it, land after it, and each stays whole (its flag and its rows); the check
// repairs nothing and prints nothing.
TEST_F(VerificationTest, PostingsAtAnotherDeskWhileTheCheckRunsAreKeptWhole) {
  const QString paid = QStringLiteral("    1"), adjusted = QStringLiteral("    2");
  OtherDesk other(district.path(), {[&](Db& desk) {
                                      ReceiptBuilder("201904150099")
                                          .set("BillNo", paid)
                                          .received("2019-04-15")
                                          .set("County", 100)
                                          .flags("F", " ", " ")
                                          .insert(desk);
                                      desk.exec(QStringLiteral("UPDATE TCMaster SET CPayFlag = 'F' WHERE BillNo = ?"),
                                                {paid});
                                    },
                                    [&](Db& desk) {
                                      RecordChange(desk, adjusted, 1, QDate(2019, 4, 15), QStringLiteral("A"),
                                                   QStringLiteral("APPEAL"), {{QStringLiteral("County"), 12345}});
                                    }});
  bool postedDuringTheCheck = false;
  struct ResetHook {
    ~ResetHook() { SetFileFaultHook({}); }
  } resetHook;
  SetFileFaultHook([&](const QString& step) {
    if (step != QLatin1String("repair-read")) return;
    other.start();
    postedDuringTheCheck = other.finished(500);
  });
  DataVerification v(db);
  ASSERT_TRUE(v.prepare());
  ASSERT_TRUE(v.repairAndCrossCheck());
  ASSERT_TRUE(other.finished());
  ASSERT_EQ(other.error, QString());

  EXPECT_FALSE(postedDuringTheCheck);
  EXPECT_TRUE(printed.jobs.empty());
  EXPECT_EQ(v.counts().recCorrected + v.counts().adjCorrected + v.counts().adjCrossRefCorrected, 0);
  EXPECT_EQ(flag(paid, QStringLiteral("CPayFlag")), QStringLiteral("F"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TCReceipt WHERE BillNo = ?"), {paid}).toInt(), 1);
  EXPECT_EQ(flag(adjusted, QStringLiteral("AdjFlag")), QStringLiteral("A"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT County FROM TCAdjust WHERE BillNo = ?"), {adjusted}).toInt(), 12345);
}

TEST_F(VerificationTest, TheRunStopsBeforeAnyRepairWithoutALetterPrinterOrTheOfficeRows) {
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
  exec(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'"));
  EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::NotRun);
  EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("There is currently no LETTER size printer assigned.")});
  EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("Printer Error")});

  exec(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES ('Letter', 'PDF')"));
  exec(QStringLiteral("DELETE FROM tbl_District"));
  prompter.clear();
  EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::NotRun);
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Critical);
  EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral("A"));
  EXPECT_TRUE(printed.jobs.empty());
}

TEST_F(VerificationTest, AFailedCompactionIsReportedAndLeavesTheRepairedFileOpen) {
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
  FaultAt fault(QStringLiteral("compact"));
  EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Failed);
  ASSERT_EQ(prompter.log.size(), 1u);
  // The reason as a sentence of its own.
  EXPECT_EQ(prompter.log[0].request.text, QString::fromLatin1(kVerifyFailed) + "\n\nThe disk is full.");
  EXPECT_EQ(prompter.log[0].request.title, QStringLiteral("Verify Data Integrity"));
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral(" "));
  EXPECT_EQ(printed.jobs.size(), 1u);
}

// A file that cannot be written: the run says so in the program's words,
// whether a repair or the filling of the nulls is the first write it meets;
// nothing is printed or written, and the file stays open.
TEST_F(VerificationTest, AReadOnlyFileIsToldInWordsWithNothingPrintedOrWritten) {
  for (const bool finding : {false, true}) {
    SCOPED_TRACE(finding ? "a finding to repair" : "no finding");
    if (finding) exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
    ReadOnlyFile readOnly(db);
    const QByteArray before = FileBytes(district.path());
    prompter.clear();
    EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Failed);
    EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(kVerifyFailed) + "\n\nThe tax collector data file " +
                                            district.path() + " is read-only. Nothing was changed."});
    EXPECT_TRUE(printed.jobs.empty());
    EXPECT_EQ(FileBytes(district.path()), before);
    EXPECT_FALSE(QFileInfo::exists(FindingsNotePath(district.path())));
    ASSERT_TRUE(gConnection.isOpen());
  }
}

// A PDF job of the built-in printer that kills its process as it begins the
// page given (0: never).
class KilledOnPage : public PrinterSurface {
 public:
  KilledOnPage(const QString& documentName, int page) : PrinterSurface(pdfPrinter(documentName)), page_(page) {}

 protected:
  void beginPage(int pageNumber) override {
    if (pageNumber == page_) ::kill(::getpid(), SIGKILL);
    PrinterSurface::beginPage(pageNumber);
  }

 private:
  static std::unique_ptr<QPrinter> pdfPrinter(const QString& documentName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(PdfJobFileName(documentName));
    return printer;
  }
  int page_;
};

// Runs only inside the child process that the next test starts: the whole
// verification, killed at the step named.
TEST(VerificationKilledChild, VerifiesUntilKilled) {
  const QString path = qEnvironmentVariable("TAXCOLL_VERIFY_CHILD_DB");
  if (path.isEmpty()) GTEST_SKIP() << "runs only as the child of VerificationKilled.*";
  const QString step = qEnvironmentVariable("TAXCOLL_VERIFY_CHILD_STEP");
  auto killAt = [step](const char* at) {
    if (step == QLatin1String(at)) ::kill(::getpid(), SIGKILL);
  };
  ASSERT_TRUE(gConnection.open(path));
  ScriptedPrompter prompter;
  Clock::set(QDateTime(QDate(2019, 5, 6), QTime(14, 5, 7)));
  setPrintJobFactory([&](PrinterRole, const QString& documentName) -> std::unique_ptr<Surface> {
    killAt("job opened");
    return std::make_unique<KilledOnPage>(documentName, step == QLatin1String("second page") ? 2 : 0);
  });
  SetPrintJobDoneHook([&](const QString&, const QString&) { killAt("printed"); });
  SetFileFaultHook([&](const QString& at) {
    if (at == QLatin1String("compact")) killAt("compacting");
  });
  RunVerification(nullptr, QStringLiteral("frmVerifyData"));
  ADD_FAILURE() << "not killed at " << step.toStdString();
}

// The verification killed at each of its steps, the office then starting the
// program again: a repair never stands without its findings on paper. Killed
// after its first finding went to the printer and before its repairs are
// written, the next start tells the findings it was printing as not repaired
// (whether their paper came out or not: it does not claim one), and the next
// run finds and repairs them again.
TEST(VerificationKilled, NoRepairStandsWithoutItsFindingsOnPaper) {
  struct Step {
    const char* step;
    bool repaired;
    bool onPaper;
  } steps[] = {
      {"job opened", false, false},   // the findings go to the printer
      {"second page", false, false},  // half of them printed
      {"printed", false, true},       // all of them printed, the repairs not yet written
      {"compacting", true, true},     // the repairs written
  };
  QStringList listed;
  for (int i = 0; i < 20; ++i)
    listed << QStringLiteral("Real Estate Bill # B%1 has an incomplete ADDRESS CHANGE.").arg(i, 4, 10, QChar('0'));
  const QString notRepaired =
      QStringLiteral("The data integrity check of 05/06/2019 2:05 PM was stopped before its repairs were written. "
                     "These findings it was printing were not repaired:\n\n") +
      listed.join(QLatin1Char('\n')) + QStringLiteral("\nand 10 more.\n\nRun the data integrity check again.");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.step);
    TestDistrict district;
    Db& db = district.db();
    // Thirty bills with an address change flagged and never written: two pages of findings.
    for (int i = 0; i < 30; ++i)
      db.exec(QStringLiteral("INSERT INTO TCMaster (BillNo, Control, CAddrFlag) VALUES (?, ?, 'A')"),
              {QStringLiteral("B%1").arg(i, 4, 10, QChar('0')), QStringLiteral("C%1").arg(i)});
    QTemporaryDir paper;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAXCOLL_VERIFY_CHILD_DB"), district.path());
    env.insert(QStringLiteral("TAXCOLL_VERIFY_CHILD_STEP"), QString::fromLatin1(s.step));
    env.insert(QStringLiteral("TAXCOLL_PRINT_DIR"), paper.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=VerificationKilledChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

    // The start-up after the kill removes an unfinished print job.
    const bool hadPrintDir = qEnvironmentVariableIsSet("TAXCOLL_PRINT_DIR");
    const QByteArray printDir = qgetenv("TAXCOLL_PRINT_DIR");
    qputenv("TAXCOLL_PRINT_DIR", paper.path().toLocal8Bit());
    RemoveUnfinishedPdfJobs();
    if (hadPrintDir)
      qputenv("TAXCOLL_PRINT_DIR", printDir);
    else
      qunsetenv("TAXCOLL_PRINT_DIR");
    const QStringList papers = QDir(paper.path()).entryList(QDir::Files | QDir::Hidden);
    const int repaired =
        db.scalar(QStringLiteral("SELECT count(*) FROM TCMaster WHERE BillNo LIKE 'B%' AND CAddrFlag = ' '")).toInt();
    EXPECT_EQ(repaired, s.repaired ? 30 : 0);
    ASSERT_EQ(papers.size(), s.onPaper ? 1 : 0) << papers.join(' ').toStdString();
    if (s.onPaper) {
      EXPECT_TRUE(papers[0].startsWith(QString::fromLatin1(kVerifyTitle))) << papers[0].toStdString();
    }

    // The next start holds the run's note against the file, then removes it.
    const QString note = FindingsNotePath(district.path());
    EXPECT_EQ(QFileInfo::exists(note), !s.repaired);
    ScriptedPrompter prompter;
    RunStartupChecks(db);
    EXPECT_EQ(prompter.texts(), s.repaired ? QStringList() : QStringList{notRepaired});
    EXPECT_EQ(prompter.titles(), s.repaired ? QStringList() : QStringList{QString::fromLatin1(kVerifyTitle)});
    EXPECT_FALSE(QFileInfo::exists(note));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TCMaster WHERE BillNo LIKE 'B%' AND CAddrFlag = ' '"))
                  .toInt(),
              repaired);
  }
}

// Findings that cannot reach the printer take their repairs back: the run
// stops there and says why.
TEST_F(VerificationTest, FindingsThatCannotBePrintedLeaveTheirRepairsUndone) {
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
  setPrintJobFactory([](PrinterRole, const QString&) {
    auto job = std::make_unique<RecordingSurface>();
    job->opens = false;
    return job;
  });
  EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Failed);
  setPrintJobFactory({});
  EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(kVerifyFailed) + QStringLiteral("\n\n") +
                                          QString::fromLatin1(kFindingsNotPrinted)});
  EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral("A"));
}

// The disk refuses the commit after the findings are printed: the repairs are
// taken back, and the screen says the printed findings were not repaired, the
// engine's words a sentence of their own before it.
TEST_F(VerificationTest, ACommitTheDiskRefusesIsToldAsPrintedFindingsNotRepaired) {
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
  SetFileFaultHook([](const QString& step) {
    if (step == QLatin1String("repairs-commit")) throw DbError(QStringLiteral("disk I/O error"), QStringLiteral("COMMIT"));
  });
  EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Failed);
  SetFileFaultHook({});
  EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(kVerifyFailed) +
                                          QStringLiteral("\n\nDisk I/O error. The printed findings were not repaired.")});
  EXPECT_EQ(printed.jobs.size(), 1u);
  EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral("A"));
}

// The findings are noted beside the file before the first is printed, and
// the note goes once their run has ended, whether its repairs were committed
// or taken back (the screen tells those).
TEST_F(VerificationTest, TheFindingsAreNotedBesideTheFileUntilTheirRunEnds) {
  Clock::set(QDateTime(QDate(2019, 5, 6), QTime(14, 5, 7)));
  const QString note = FindingsNotePath(district.path());
  const struct Case {
    const char* what;
    bool printerOpens, commitRefused;
    VerifyOutcome outcome;
    const char* adjFlag;
  } cases[] = {
      {"repairs committed", true, false, VerifyOutcome::Completed, " "},
      {"a print that fails", false, false, VerifyOutcome::Failed, "A"},
      {"a commit the disk refuses", true, true, VerifyOutcome::Failed, "A"},
  };
  // The note names bills: it is as private as the district file, whatever
  // the umask.
  ASSERT_EQ(::chmod(QFile::encodeName(district.path()).constData(), 0600), 0);
  const mode_t umaskBefore = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
    QByteArray noted;
    mode_t noteMode = 0777;
    EXPECT_EQ(verifyEndingAs(c.printerOpens, c.commitRefused,
                             [&] {
                               noted = FileBytes(note);
                               struct stat st {};
                               if (::stat(QFile::encodeName(note).constData(), &st) == 0) noteMode = st.st_mode & 0777;
                             }),
              c.outcome);
    EXPECT_EQ(noted, QByteArray("2019-05-06 14:05:07\nBill #     1 has an incomplete ADJUSTMENT.\n"));
    EXPECT_EQ(noteMode, mode_t(0600));
    EXPECT_FALSE(QFileInfo::exists(note));
    EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QString::fromLatin1(c.adjFlag));
  }
  ::umask(umaskBefore);
  Clock::set({});
}

// Findings whose note cannot be written beside the file are neither printed
// nor repaired, and the screen says why: a link under the note's temporary
// name is left as it is, its target neither changed nor made.
TEST_F(VerificationTest, FindingsWhoseNoteCannotBeWrittenAreNeitherPrintedNorRepaired) {
  const QString note = FindingsNotePath(district.path());
  const QString part = PartName(note);
  QTemporaryDir elsewhere;
  for (const PlantedLink& link : LinksToPlant(district.path(), elsewhere.path())) {
    SCOPED_TRACE(link.what);
    exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
    prompter.clear();
    PlantedAt planted(link, part);
    ASSERT_TRUE(planted.planted());
    EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Failed);
    EXPECT_EQ(prompter.texts(),
              QStringList{QString::fromLatin1(kVerifyFailed) +
                          QStringLiteral("\n\nThe note of the findings, %1, could not be written. %2 is a link to "
                                         "another file, not a file of the program's; it was left as it is and "
                                         "nothing was written through it. ")
                              .arg(note, part) +
                          QString::fromLatin1(kFindingsNotPrinted)});
    EXPECT_TRUE(printed.jobs.empty());
    EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral("A"));
    EXPECT_TRUE(planted.targetUnchanged());
    EXPECT_FALSE(QFileInfo::exists(note));
  }
}

// A run's note is its own. A note a stopped run left (its findings on paper,
// none repaired) stays while a later run prints beside it under another name
// and fails, or commits; that run removes only its own note. The next start
// tells the stopped run's findings the file still holds.
TEST_F(VerificationTest, AStoppedRunsNoteOutlastsTheRunsAfterIt) {
  Clock::set(QDateTime(QDate(2019, 5, 6), QTime(14, 5, 7)));
  const QString note = FindingsNotePath(district.path());
  const QByteArray stopped("2019-05-06 10:00:00\nBill #     1 has an incomplete ADJUSTMENT.\n");
  const QString told = QStringLiteral(
      "The data integrity check of 05/06/2019 10:00 AM was stopped before its repairs were written. These findings "
      "it was printing were not repaired:\n\nBill #     1 has an incomplete ADJUSTMENT.\n\nRun the data integrity "
      "check again.");
  const struct Case {
    const char* what;
    bool printerOpens, commitRefused;
    bool toldAtStart;
  } cases[] = {
      {"a print that fails", false, false, true},
      {"a commit the disk refuses", true, true, true},
      {"repairs committed", true, false, false},
  };
  auto notes = [&] {
    return QDir(district.dir()).entryList({QFileInfo(note).fileName() + QLatin1Char('*')},
                                          QDir::Files | QDir::Hidden, QDir::Name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
    {
      QFile file(note);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(stopped);
    }
    QStringList whilePrinting;
    QByteArray ownNote;
    prompter.clear();
    verifyEndingAs(c.printerOpens, c.commitRefused, [&] {
      whilePrinting = notes();
      ownNote = FileBytes(note + QStringLiteral(".2"));
    });
    const QString name = QFileInfo(note).fileName();
    EXPECT_EQ(whilePrinting, QStringList({name, name + QStringLiteral(".2")}));
    EXPECT_EQ(ownNote, QByteArray("2019-05-06 14:05:07\nBill #     1 has an incomplete ADJUSTMENT.\n"));
    EXPECT_EQ(notes(), QStringList{name});
    EXPECT_EQ(FileBytes(note), stopped);

    prompter.clear();
    RunStartupChecks(db);
    EXPECT_EQ(prompter.texts(), c.toldAtStart ? QStringList{told} : QStringList());
    EXPECT_EQ(notes(), QStringList());
  }
  Clock::set({});
}

// A note is read within bounds, and nothing of it but findings the file still
// holds is ever shown; a line too long for a finding is left out, and the note
// goes once told. What stands under the note's name and is no note a run wrote
// (too large, no date and time first, empty, a link, a pipe, a folder) is told
// as what it is, naming it, and left as it is, also at the start right after
// a check that completed. Another user's note, and one a run at another desk
// holds, are left alone.
TEST_F(VerificationTest, ANoteIsReadWithinBoundsAndWhatIsNoNoteIsToldAsWhatItIs) {
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
  const QString note = FindingsNotePath(district.path());
  const QByteArray finding("Bill #     1 has an incomplete ADJUSTMENT.\n");
  auto noNote = [&](const char* what) {
    return QStringList{QStringLiteral("%1 stands beside the tax collector data file under the name of the data "
                                      "integrity check's note of its findings, but it is %2, not a note the check "
                                      "wrote. It was left as it is.")
                           .arg(note, QString::fromLatin1(what))};
  };
  const QStringList noStamp = noNote("a file that does not begin with the date and time a note begins with");
  const QString listed = QStringLiteral(
      "The data integrity check of 05/06/2019 2:05 PM was stopped before its repairs were written. These findings it "
      "was printing were not repaired:\n\nBill #     1 has an incomplete ADJUSTMENT.\n\nRun the data integrity "
      "check again.");
  QTemporaryDir elsewhere;
  const QString other = elsewhere.filePath(QStringLiteral("another file.txt"));
  const QByteArray otherBytes("a file of the clerk's\n");
  auto write = [&](const QByteArray& bytes, qint64 size = -1) {
    QFile file(note);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(bytes);
    if (size > 0) file.resize(size);
  };
  const struct Case {
    const char* what;
    std::function<void()> make;
    QStringList told;
    bool stays;
  } cases[] = {
      {"a first line of 10 MB", [&] { write(QByteArray(10 << 20, '7') + '\n' + finding); }, noStamp, true},
      {"a first line that is no date", [&] { write("the findings\n" + finding); }, noStamp, true},
      {"a date with more after it", [&] { write("2019-05-06 14:05:07 and then some\n" + finding); }, noStamp, true},
      {"binary bytes", [&] { write(QByteArray("\0\xff\xfe\x01", 4)); }, noStamp, true},
      {"more than any run writes", [&] { write("2019-05-06 14:05:07\n" + finding, qint64(40) << 20); },
       noNote("a file larger than any note the check writes"), true},
      {"an empty file", [&] { write({}); }, noNote("an empty file"), true},
      {"a finding line of 10 MB", [&] { write("2019-05-06 14:05:07\n" + QByteArray(10 << 20, 'B') + '\n' + finding); },
       {listed}, false},
      {"lines of no finding", [&] { write(QByteArray("2019-05-06 14:05:07\n\0\xff\xfe<b>\r\n\n\n", 30)); }, {}, false},
      {"a link to another file",
       [&] {
         QFile file(other);
         if (file.open(QIODevice::WriteOnly)) file.write(otherBytes);
         file.close();
         QFile::link(other, note);
       },
       noNote("a link to another file"), true},
      {"a link that leads nowhere", [&] { QFile::link(elsewhere.filePath(QStringLiteral("gone")), note); },
       noNote("a link to another file"), true},
      {"a pipe", [&] { ::mkfifo(QFile::encodeName(note).constData(), 0644); }, noNote("a pipe"), true},
      {"a folder", [&] { QDir().mkdir(note); }, noNote("a folder"), true},
  };
  auto standing = [&] { return QFileInfo(note).exists() || QFileInfo(note).isSymLink(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    ASSERT_TRUE(standing());
    prompter.clear();
    RunStartupChecks(db);
    EXPECT_EQ(prompter.texts(), c.told);
    EXPECT_EQ(standing(), c.stays);
    if (QFileInfo(note).isDir() && !QFileInfo(note).isSymLink())
      QDir().rmdir(note);
    else
      ::unlink(QFile::encodeName(note).constData());
  }
  EXPECT_EQ(FileBytes(other), otherBytes);
  EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral("A"));

  {
    SCOPED_TRACE("a folder under the note's name after a check that completed");
    ASSERT_TRUE(QDir().mkdir(note));
    prompter.clear();
    EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Completed);
    prompter.clear();
    RunStartupChecks(db);
    EXPECT_EQ(prompter.texts(), noNote("a folder"));
    EXPECT_TRUE(QFileInfo(note).isDir());
    EXPECT_FALSE(QFileInfo::exists(note + QStringLiteral(".2")));
    QDir().rmdir(note);
    exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
  }

  const bool root = ::geteuid() == 0;
  if (root) {
    SCOPED_TRACE("another user's note");
    write("2019-05-06 14:05:07\n" + finding);
    ASSERT_EQ(::chown(QFile::encodeName(note).constData(), 65534, 65534), 0);
    prompter.clear();
    RunStartupChecks(db);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(note));
    QFile::remove(note);
  }

  SCOPED_TRACE("a note a run at another desk holds");
  write("2019-05-06 14:05:07\n" + finding);
  const int held = ::open(QFile::encodeName(note).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  prompter.clear();
  RunStartupChecks(db);
  ::close(held);
  EXPECT_EQ(prompter.texts(), QStringList());
  EXPECT_TRUE(QFileInfo::exists(note));
  if (!root) GTEST_SKIP() << "not tried here: another user's note (planting it needs root)";
}

// The start after a stopped run tells the noted findings the file still holds,
// and no others, once no other desk holds the file; it writes nothing.
TEST_F(VerificationTest, TheStartTellsTheNotedFindingsStillUnrepairedOnceTheFileIsFree) {
  exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
  exec(QStringLiteral("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    2'"));  // found, never noted
  const QString note = FindingsNotePath(district.path());
  QFile file(note);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("2019-05-06 14:05:07\n"
             "Bill #     1 has an incomplete ADJUSTMENT.\n"
             "Real Estate Bill #    12 has an incomplete COUNTY RECEIPT.\n");  // repaired
  file.close();
  {
    SCOPED_TRACE("another desk holds the file");
    Db desk;
    ASSERT_TRUE(desk.open(district.path()));
    Transaction held(desk);
    RunStartupChecks(db);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(note));
  }
  RunStartupChecks(db);
  EXPECT_EQ(prompter.texts(),
            QStringList{QStringLiteral("The data integrity check of 05/06/2019 2:05 PM was stopped before its repairs "
                                       "were written. These findings it was printing were not repaired:\n\n"
                                       "Bill #     1 has an incomplete ADJUSTMENT.\n\n"
                                       "Run the data integrity check again.")});
  EXPECT_FALSE(QFileInfo::exists(note));
  EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral("A"));
  EXPECT_EQ(flag(QStringLiteral("    2"), QStringLiteral("CAddrFlag")), QStringLiteral("A"));
}

// A findings job that fails takes the repairs back and lets the file go before
// the printer's words are shown: another desk posts while the box stands. One
// message gives the printer's words and says that nothing was repaired.
TEST_F(VerificationTest, AFailedFindingsJobLetsTheFileGoBeforeItsMessage) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const bool hadPrintDir = qEnvironmentVariableIsSet("TAXCOLL_PRINT_DIR");
  const QByteArray printDir = qgetenv("TAXCOLL_PRINT_DIR");
  struct Kind {
    const char* what;
    std::function<std::unique_ptr<Surface>(const QString& documentName)> job;
    QString said;
  } kinds[] = {
      {"a folder that cannot be written",
       [&](const QString& documentName) {
         qputenv("TAXCOLL_PRINT_DIR", QFile::encodeName(blocker.fileName()) + "/out");
         auto job = OpenPrinterJob(QString::fromLatin1(kPdfPrinterName), documentName);
         if (hadPrintDir)
           qputenv("TAXCOLL_PRINT_DIR", printDir);
         else
           qunsetenv("TAXCOLL_PRINT_DIR");
         return job;
       },
       QStringLiteral(" could not be opened: its folder %1/out does not exist.").arg(blocker.fileName())},
      {"a full disk",
       [&](const QString& documentName) { return FullDiskPdfJob(dir.filePath(documentName + ".pdf")); },
       QStringLiteral(" could not be written whole (the disk may be full); nothing was printed.")},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    if (kind.what == std::string("a full disk") && !QFileInfo::exists(QStringLiteral("/dev/full"))) continue;
    exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));
    prompter.clear();
    setPrintJobFactory([&](PrinterRole, const QString& documentName) { return kind.job(documentName); });
    // What another desk posting while each box stands reads of the bill; empty
    // when it could not post.
    QStringList atTheBox;
    prompter.whenShown = [&](const MessageRequest&) {
      Db desk;
      desk.setBusyTimeout(20);
      QString flagRead;
      try {
        if (desk.open(district.path())) {
          Transaction posting(desk);
          desk.exec(QStringLiteral("UPDATE TCMaster SET Name = Name WHERE BillNo = '    2'"));
          flagRead = desk.scalar(QStringLiteral("SELECT AdjFlag FROM TCMaster WHERE BillNo = '    1'")).toString();
          posting.commit();
        }
      } catch (const DbError&) {
        flagRead.clear();
      }
      atTheBox << flagRead;
    };
    EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Failed);
    setPrintJobFactory({});
    prompter.whenShown = {};
    EXPECT_EQ(atTheBox, QStringList{QStringLiteral("A")});
    ASSERT_EQ(prompter.log.size(), 1u);
    const QString said = prompter.texts()[0];
    EXPECT_TRUE(said.startsWith(QString::fromLatin1(kVerifyFailed) + QStringLiteral("\n\nPrinting failed: "))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(kind.said + QLatin1Char(' ') + QString::fromLatin1(kFindingsNotPrinted))) << said.toStdString();
    EXPECT_EQ(flag(QStringLiteral("    1"), QStringLiteral("AdjFlag")), QStringLiteral("A"));
  }
}

// A long report at another desk: a read held open on a connection of its own,
// in a thread of its own, until it is told to end, which it does a moment
// later.
class ReaderAtAnotherDesk {
 public:
  explicit ReaderAtAnotherDesk(const QString& path) {
    thread_.reset(QThread::create([this, path] {
      Db desk(QStringLiteral("reading desk"));
      try {
        if (!desk.open(path, &error)) {
          reading_.release();
          return;
        }
        desk.exec(QStringLiteral("BEGIN"));
        desk.scalar(QStringLiteral("SELECT count(*) FROM TCMaster"));
        reading_.release();
        told_.acquire();
        QThread::msleep(200);  // the check waits for the file by now
        ending_ = true;
        desk.exec(QStringLiteral("COMMIT"));
      } catch (const DbError& e) {
        error = e.message();
        reading_.release();
      }
    }));
    thread_->start();
    reading_.acquire();
  }
  ~ReaderAtAnotherDesk() {
    end();
    thread_->wait();
  }
  void end() {
    if (!toldToEnd_) told_.release();
    toldToEnd_ = true;
  }
  // The reader has begun to end its read.
  bool ending() const { return ending_; }
  QString error;

 private:
  QSemaphore reading_, told_;
  std::atomic<bool> ending_{false};
  bool toldToEnd_ = false;
  std::unique_ptr<QThread> thread_;
};

// A long report holds a read at another desk while the check runs. Before it
// prints a finding the check waits for the file as a posting waits: a reader
// that ends within the wait leaves the check to print and repair, with no
// other desk reading between the paper and the commit; one that holds on
// refuses the check, with nothing printed and nothing repaired. Never a paper
// that says more than the file holds.
TEST_F(VerificationTest, AReaderAtAnotherDeskMakesTheCheckWaitOrRefusesIt) {
  const QString bill = QStringLiteral("    1");
  const QStringList adjustmentFinding =
      finding(QStringLiteral("Bill #     1 has an incomplete ADJUSTMENT."),
              QStringLiteral("Action required by user: Re-enter the adjustment."));
  {
    SCOPED_TRACE("the reader ends within the wait");
    exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = ?"), {bill});
    BusyWait wait(db, 30000);
    ReaderAtAnotherDesk reader(district.path());
    ASSERT_EQ(reader.error, QString());
    SetFileFaultHook([&](const QString& step) {
      if (step == QLatin1String("repair-read")) reader.end();
    });
    bool readerEndingAtPaper = false, othersHeldOffAtPaper = false;
    printed.opening = [&] {
      readerEndingAtPaper = reader.ending();
      Db desk;
      desk.setBusyTimeout(0);
      QString why;
      othersHeldOffAtPaper = !desk.open(district.path(), &why) && why.startsWith(QString::fromLatin1(kFileInUse));
    };
    EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Completed);
    SetFileFaultHook({});
    printed.opening = {};
    EXPECT_TRUE(readerEndingAtPaper);
    EXPECT_TRUE(othersHeldOffAtPaper);
    EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(kVerifyCompleted)});
    ASSERT_EQ(printed.jobs.size(), 1u);
    EXPECT_EQ(printed.jobs[0].lines(), adjustmentFinding);
    EXPECT_EQ(flag(bill, QStringLiteral("AdjFlag")), QStringLiteral(" "));
  }
  {
    SCOPED_TRACE("the reader holds on");
    exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = ?"), {bill});
    prompter.clear();
    printed.jobs.clear();
    BusyWait wait(db, 50);
    Db desk;
    ASSERT_TRUE(desk.open(district.path()));
    desk.exec(QStringLiteral("BEGIN"));
    desk.scalar(QStringLiteral("SELECT count(*) FROM TCMaster"));
    EXPECT_EQ(RunVerification(nullptr, QStringLiteral("frmVerifyData")), VerifyOutcome::Failed);
    desk.exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(kVerifyFailed) + QStringLiteral("\n\n") +
                                            QString::fromLatin1(kFileInUse) +
                                            QStringLiteral(" Please try again in a moment.")});
    EXPECT_TRUE(printed.jobs.empty());
    EXPECT_EQ(flag(bill, QStringLiteral("AdjFlag")), QStringLiteral("A"));
  }
}

// The check's repairs change more pages than its connection's cache holds:
// they stay in memory until the check takes the file for their commit, so
// another desk reads on while the passes run (a page let go into the file
// would need the file to itself, and wait for every reader, at each page).
TEST_F(VerificationTest, AnotherDeskReadsOnWhileTheRepairsOutgrowTheCache) {
  for (int i = 0; i < 400; ++i)
    exec(QStringLiteral("INSERT INTO TCMaster (BillNo, Control, Name, CAddrFlag) VALUES (?, ?, ?, 'A')"),
         {QStringLiteral("B%1").arg(i, 4, 10, QChar('0')), QStringLiteral("C%1").arg(i), QString(200, QChar('N'))});
  db.exec(QStringLiteral("PRAGMA cache_size = 5"));
  struct AnotherDeskReads : VerifyProgress {
    QString path;
    bool couldRead = false;
    void waitingForTheFile() override {
      Db desk;
      desk.setBusyTimeout(0);
      couldRead = desk.open(path) && desk.scalar(QStringLiteral("SELECT count(*) FROM TCMaster")).toInt() > 400;
    }
  } desk;
  desk.path = district.path();
  EXPECT_EQ(RunVerification(&desk, QStringLiteral("frmVerifyData")), VerifyOutcome::Completed);
  EXPECT_TRUE(desk.couldRead);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TCMaster WHERE CAddrFlag = 'A'")).toInt(), 1);
  ASSERT_EQ(printed.jobs.size(), 1u);
  EXPECT_EQ(printed.jobs[0].lines().count(QStringLiteral("Status: REPAIRED")), 400);
}

TEST_F(VerificationTest, TheWindowCountsTheRunAndCloses) {
  exec(QStringLiteral("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    1'"));
  QWidget* w = TaskWindowInstance(QStringLiteral("frmVerifyData"));
  ASSERT_TRUE(w);
  w->show();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Verify Data Integrity"));
  auto text = [&](const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); };
  EXPECT_EQ(text("txtREBills"), QStringLiteral("0"));
  QPointer<QWidget> guard(w);
  w->findChild<QPushButton*>(QStringLiteral("cmdVerify"))->click();
  ASSERT_TRUE(guard);  // deleted once the event loop runs
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(text("txtREBills"), QStringLiteral("11"));
  EXPECT_EQ(text("txtREAddresses"), QStringLiteral("2"));
  EXPECT_EQ(text("txtREAddrCorrected"), QStringLiteral("1"));
  EXPECT_EQ(text("txtPCBills"), QStringLiteral("0"));
  EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(kVerifyCompleted)});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);
}

}  // namespace
