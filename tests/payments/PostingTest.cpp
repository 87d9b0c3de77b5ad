/*
 * Tests how a payment is settled and posted. Small pure functions are checked first: the tolerance
 * cases and their question texts, receipt numbering, and the payment difference. The remaining
 * tests post through PostPayment into a fresh TestDistrict database and read back TCMaster,
 * TCReceipt and the receipt counter. They cover flags and amounts, flags already set, refund mode,
 * a full sequence, rollback on a database error, and a process killed mid-posting. The child test
 * PostingKilledChild runs only when started by KilledMidwayLeavesNothing with the database path in
 * its environment.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include "payments/PaymentPosting.h"
#include "db/ItemRows.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "utilities/BackupRestore.h"
#include "corrections/ReceiptVoid.h"
#include "corrections/RefundPosting.h"
#include "payments/PaymentTestSupport.h"
#include "support/District.h"

namespace {

// The year defaults to 2019, the test district's tax year.
QDate D(int m, int d, int y = 2019) { return QDate(y, m, d); }

PostingBill BillFor(const DeskBill& b) { return PostingBillFor(b); }

// Dereferences the query result directly, so the receipt must exist.
Row Receipt(Db& db, const QString& recnum) {
  return *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = ?", {recnum});
}
Row Master(Db& db, const QString& bill) { return *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {bill}); }
// The fixture starts at 3. A first posting is therefore numbered ...0003 and leaves the counter at
// 4.
qint64 Counter(Db& db) { return db.scalar("SELECT ReceiptNum FROM TCReceiptNum").toLongLong(); }

}  // namespace

// For a difference d and a tolerance t: d > t is Refund, 0 < d ≤ t is Overage, d = 0 is Exact, -t
// ≤ d < 0 is Underage, and d < -t is Refused. A negative t acts as 0, so 50 cents over with t =
// -100 is a Refund.
TEST(Tolerance, CasesInOrderWithTheirTexts) {
  const Money five = Cents(500);
  struct Case {
    qint64 difference, tolerance;
    ToleranceCase expected;
  } cases[] = {
      {501, 500, ToleranceCase::Refund}, {500, 500, ToleranceCase::Overage},   {1, 500, ToleranceCase::Overage},
      {0, 500, ToleranceCase::Exact},    {-500, 500, ToleranceCase::Underage}, {-501, 500, ToleranceCase::Refused},
      {1, 0, ToleranceCase::Refund},     {-1, 0, ToleranceCase::Refused},      {0, 0, ToleranceCase::Exact},
      {0, -100, ToleranceCase::Exact},   {50, -100, ToleranceCase::Refund},  // a negative tolerance counts as 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettleDifference(Cents(c.difference), Cents(c.tolerance)), c.expected)
        << c.difference << " within " << c.tolerance;
  // The refund question has one blank before the amount, while the overage and underage questions
  // have two.
  EXPECT_EQ(RefundQuestion(Cents(501)), "Do you want to apply a refund of $5.01 ?");
  EXPECT_EQ(OverageQuestion(five), "Do you want to apply an overage of  $5.00 ?");
  EXPECT_EQ(UnderageQuestion(-five), "Do you want to apply an underage of  -$5.00 ?");
  EXPECT_EQ(RefundQuestion(Cents(123456)), "Do you want to apply a refund of $1,234.56 ?");
  EXPECT_EQ(ToleranceRefusal(five), "Payment must be within $5.00 of total due.");
  // Zero prints as "$.00", and a negative tolerance prints the same because it counts as 0.
  EXPECT_EQ(ToleranceRefusal(Cents(0)), "Payment must be within $.00 of total due.");
  EXPECT_EQ(ToleranceRefusal(Cents(-100)), "Payment must be within $.00 of total due.");
}

TEST(ReceiptNumbering, PostingDayAndFourDigitSequence) {
  // The posting day as yyyymmdd is followed by the sequence padded to four digits; 3 gives 0003.
  EXPECT_EQ(ReceiptNumber(D(4, 15), 3), "201904150003");
  EXPECT_EQ(ReceiptNumber(D(12, 1), 9999), "201912019999");
  // A sequence of 10000 needs five digits and gives no number.
  EXPECT_EQ(ReceiptNumber(D(12, 1), 10000), std::nullopt);
}

TEST(Difference, TickedChoiceOrTheWholeAmountInRefundMode) {
  TestDistrict district;
  const DeskBill b = LoadDeskBill(district.db(), "    1", D(8, 1));
  // The ticks are county, township, school and installments 1 to 3. Ticking school with
  // installment 1 counts only that installment, 29375 cents, of the school.
  Ticks t{true, false, true, {true, false, false}};
  EXPECT_EQ(PaymentDifference(Cents(100000), b.due, t, false), Cents(100000 - b.due.countyTotal.cents() - 29375));
  EXPECT_EQ(PaymentDifference(Cents(100000), b.due, Ticks{false, true, true, {}}, false),
            Cents(100000) - b.due.municipalTotal - b.due.schoolTotal);
  // In refund mode the ticks are ignored, and the whole amount tendered is the difference.
  EXPECT_EQ(PaymentDifference(Cents(100000), b.due, t, true), Cents(100000));
}

// A district file in a folder whose name holds what a file URI gives a
// meaning to ("?", "#", "%"), blanks, quotes or letters beyond ASCII is found
// through the data source, takes a payment and is backed up.
TEST(Posting, ADistrictFileInAnyFolderOpensPostsAndBacksUp) {
  const char* const folders[] = {"why?",         "pct%41%2fx",    "no#1",
                                 "two  blanks ", "it's \"here\"", "Gr\u00fcn \u00e9t\u00e9"};
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    TestDistrict district;
    // The connection is closed first so the database file can be moved into the odd folder.
    gConnection.close();
    const QString dir = district.dir() + '/' + QString::fromUtf8(folder);
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/district.db");
    ASSERT_TRUE(QFile::rename(district.path(), path));
    // The data source is pointed at the moved file. OpenDataSource is given an empty connection
    // string and must find it through the source, which the path check confirms.
    district.writeOdbcIni("Marr-Taxcoll-2019", path);
    QString error;
    ASSERT_TRUE(OpenDataSource(gConnection, ConnectionString(""), &error)) << error.toStdString();
    EXPECT_EQ(gConnection.path(), path);
    Db& db = gConnection;
    const DeskBill b = LoadDeskBill(db, "    1", D(4, 15));
    const Ticks t{true, false, true, {true, true, false}};
    ReceiptRecord r = ReceiptFor(b, t);
    ASSERT_EQ(PostPayment(db, r, BillFor(b), b.version, t, false, D(4, 15)), PostingOutcome::Posted);
    // Closed before the backup, so the backup reads a file no connection holds open.
    gConnection.close();

    const QString backup = dir + QStringLiteral("/district.bkp");
    // An empty string from BackupDatabase means it succeeded.
    EXPECT_EQ(BackupDatabase(path, backup, QString()), QString());
    Db copy;
    ASSERT_TRUE(copy.open(backup, &error)) << error.toStdString();
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM TCReceipt WHERE Recnum = ?", {r.recnum}).toInt(), 1);
    // Only the database and its backup remain, with no stray files beside them.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"district.bkp", "district.db"}));
  }
}

// County at discount, school by installments 1 and 2 at face.
TEST(Posting, CountyAtDiscountAndTwoInstallments) {
  TestDistrict district;
  Db& db = district.db();
  const DeskBill b = LoadDeskBill(db, "    1", D(4, 15));
  const Ticks t{true, false, true, {true, true, false}};
  ReceiptRecord r = ReceiptFor(b, t);
  // The counter was 3, so this receipt takes ...0003 and the counter moves to 4.
  ASSERT_EQ(PostPayment(db, r, BillFor(b), b.version, t, false, D(4, 15)), PostingOutcome::Posted);
  EXPECT_EQ(r.recnum, "201904150003");
  EXPECT_EQ(Counter(db), 4);

  const Row m = Master(db, "    1");
  EXPECT_EQ(m.text("CPayFlag"), "D");
  EXPECT_EQ(m.text("TPayFlag"), " ");
  EXPECT_EQ(m.text("SPayFlag"), "I");
  EXPECT_EQ(m.text("Pay1Flag"), "F");
  EXPECT_EQ(m.text("Pay2Flag"), "F");
  EXPECT_EQ(m.text("Pay3Flag"), " ");

  const Row rc = Receipt(db, "201904150003");
  EXPECT_EQ(rc.text("BillNo"), "    1");
  EXPECT_EQ(rc.text("Control"), "000101");
  EXPECT_EQ(rc.date("RDate"), D(4, 15));
  EXPECT_EQ(rc.text("CPayFlag") + rc.text("TPayFlag") + rc.text("SPayFlag"), "D I");
  EXPECT_EQ(rc.text("Pay1Flag") + rc.text("Pay2Flag") + rc.text("Pay3Flag"), "FF ");
  EXPECT_EQ(rc.money("County"), Cents(26260));
  // The discount is stored as a negative difference from face: 25735 - 26260 = -525. The county
  // debt's is 2228 - 2273 = -45.
  EXPECT_EQ(rc.money("DCounty"), Cents(25735 - 26260));
  EXPECT_EQ(rc.money("PCounty"), Cents(0));
  EXPECT_EQ(rc.money("DC1Face"), Cents(2228 - 2273));
  EXPECT_EQ(rc.money("Twp"), Cents(0));
  // The school column is the sum of the two installments paid, 29375 + 29374 = 58749.
  EXPECT_EQ(rc.money("School"), Cents(29375 + 29374));
  EXPECT_EQ(rc.money("DSchool"), Cents(0));
  EXPECT_EQ(rc.money("Sch1Face"), Cents(0));
  EXPECT_EQ(rc.money("Payment1"), Cents(29375));
  EXPECT_EQ(rc.money("Payment2"), Cents(29374));
  EXPECT_EQ(rc.money("Payment3"), Cents(0));
  EXPECT_EQ(rc.text("CDisbNum"), "      ");
  // A fresh receipt has no VDate.
  EXPECT_TRUE(rc.isNull("VDate"));
  // Every discount column is zero or less, every penalty column zero or more.
  for (const auto& item : kTaxItems) {
    EXPECT_LE(rc.money(item.discount), Money()) << item.discount;
    EXPECT_GE(rc.money(item.penalty), Money()) << item.penalty;
  }
}

TEST(Posting, InstallmentAtPenaltyAndAWholeSchoolAtItsOwnLevel) {
  TestDistrict district;
  Db& db = district.db();
  // Installment 2 of bill 123 after its late date.
  const DeskBill late = LoadDeskBill(db, "  123", D(11, 15));
  const Ticks second{false, false, true, {false, true, false}};
  ReceiptRecord r = ReceiptFor(late, second);
  ASSERT_EQ(PostPayment(db, r, BillFor(late), late.version, second, false, D(11, 15)), PostingOutcome::Posted);
  Row rc = Receipt(db, r.recnum);
  EXPECT_EQ(rc.text("Pay2Flag"), "P");
  EXPECT_EQ(rc.money("Payment2"), Cents(26611));
  EXPECT_EQ(rc.money("PenPayment2"), Cents(2661));
  EXPECT_EQ(rc.money("School"), Cents(26611));
  EXPECT_EQ(rc.money("PSchool"), Cents(2661));
  EXPECT_EQ(Master(db, "  123").text("Pay2Flag"), "P");
  // The F from an earlier payment of installment 1 in the fixture is left as it was.
  EXPECT_EQ(Master(db, "  123").text("Pay1Flag"), "F");  // the earlier payment stays

  // No installment ticked: the school's own penalty differences, never stale installment ones.
  const DeskBill whole = LoadDeskBill(db, "    2", D(11, 15));
  const Ticks school{false, false, true, {}};
  r = ReceiptFor(whole, school);
  ASSERT_EQ(PostPayment(db, r, BillFor(whole), whole.version, school, false, D(11, 15)), PostingOutcome::Posted);
  rc = Receipt(db, r.recnum);
  EXPECT_EQ(rc.text("SPayFlag"), "P");
  // With no installment ticked, the penalties are the school level's own differences: 76775 -
  // 69795 = 6980, and 4421 - 4019 = 402 on the school debt.
  EXPECT_EQ(rc.money("PSchool"), Cents(76775 - 69795));
  EXPECT_EQ(rc.money("PSch1Face"), Cents(4421 - 4019));
  EXPECT_EQ(rc.money("Payment1") + rc.money("Payment2") + rc.money("Payment3"), Cents(0));
}

TEST(Posting, NeverOverwritesAFlagAlreadySet) {
  TestDistrict district;
  Db& db = district.db();
  // A flag that is already set is not overwritten, while the township flag, still blank, becomes
  // D.
  db.exec("UPDATE TCMaster SET CPayFlag = 'X' WHERE BillNo = '  200'");
  const DeskBill b = LoadDeskBill(db, "  200", D(4, 15));
  const Ticks t{true, true, false, {}};
  ReceiptRecord r = ReceiptFor(b, t);
  ASSERT_EQ(PostPayment(db, r, BillFor(b), b.version, t, false, D(4, 15)), PostingOutcome::Posted);
  EXPECT_EQ(Master(db, "  200").text("CPayFlag"), "X");
  EXPECT_EQ(Master(db, "  200").text("TPayFlag"), "D");
}

TEST(Posting, RefundModeWritesOnlyTheReceipt) {
  TestDistrict district;
  Db& db = district.db();
  const DeskBill b = LoadDeskBill(db, "   27", D(4, 20));
  const Ticks t{true, true, true, {}};
  ReceiptRecord r = ReceiptFor(b, t, true);
  // The refund is set after ReceiptFor, the way the window would set it.
  r.refund = Cents(5000);
  const Row before = Master(db, "   27");
  // Refund mode writes the refund and D flags on the receipt, with no item amounts, and leaves the
  // TCMaster row exactly as it was.
  ASSERT_EQ(PostPayment(db, r, BillFor(b), b.version, t, true, D(4, 20)), PostingOutcome::Posted);
  const Row rc = Receipt(db, r.recnum);
  EXPECT_EQ(rc.money("Refund"), Cents(5000));
  EXPECT_EQ(rc.money("Overage"), Cents(0));
  EXPECT_EQ(ItemAmountsOf(rc), ItemAmounts());
  EXPECT_EQ(rc.text("CPayFlag") + rc.text("TPayFlag") + rc.text("SPayFlag"), "DDD");
  EXPECT_EQ(Master(db, "   27").record(), before.record());
}

TEST(Posting, ReceiptNumberUsesThePostingDayAndRDateTheDateReceived) {
  TestDistrict district;
  Db& db = district.db();
  const DeskBill b = LoadDeskBill(db, "    2", D(4, 10));
  const Ticks t{true, false, false, {}};
  ReceiptRecord first = ReceiptFor(b, t);
  // Posted on 4/15 for money received on 4/10: the receipt number uses the posting day, and RDate
  // uses the day received.
  PostPayment(db, first, BillFor(b), b.version, t, false, D(4, 15));
  const DeskBill other = LoadDeskBill(db, "    3", D(4, 10));
  ReceiptRecord second = ReceiptFor(other, t);
  PostPayment(db, second, BillFor(other), other.version, t, false, D(4, 15));
  EXPECT_EQ(first.recnum, "201904150003");
  EXPECT_EQ(second.recnum, "201904150004");
  EXPECT_EQ(Receipt(db, first.recnum).date("RDate"), D(4, 10));
  // The receipt takes its Name from the bill's current row.
  EXPECT_EQ(Receipt(db, first.recnum).text("Name"), "O'NEIL PATRICK J");
}

TEST(Posting, SequenceBeyondFourDigitsWritesNothing) {
  TestDistrict district;
  Db& db = district.db();
  // Counter 10000 has no four-digit number. PostPayment returns SequenceFull and leaves the
  // counter, the bill's flag and the fixture's two receipts as they were.
  db.exec("UPDATE TCReceiptNum SET ReceiptNum = 10000");
  const DeskBill b = LoadDeskBill(db, "    1", D(4, 15));
  const Ticks t{true, false, false, {}};
  ReceiptRecord r = ReceiptFor(b, t);
  EXPECT_EQ(PostPayment(db, r, BillFor(b), b.version, t, false, D(4, 15)), PostingOutcome::SequenceFull);
  EXPECT_EQ(Counter(db), 10000);
  EXPECT_EQ(Master(db, "    1").text("CPayFlag"), " ");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCReceipt").toInt(), 2);
}

TEST(Posting, AnErrorRollsBackEverything) {
  TestDistrict district;
  Db& db = district.db();
  // The temporary trigger fails every receipt insert. PostPayment must throw DbError, leave the
  // counter and the flag as before, and leave no transaction open.
  db.exec("CREATE TEMP TRIGGER refuse_receipt BEFORE INSERT ON TCReceipt BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  const DeskBill b = LoadDeskBill(db, "    1", D(4, 15));
  const Ticks t{true, true, true, {}};
  ReceiptRecord r = ReceiptFor(b, t);
  EXPECT_THROW(PostPayment(db, r, BillFor(b), b.version, t, false, D(4, 15)), DbError);
  EXPECT_EQ(Counter(db), 3);
  EXPECT_EQ(Master(db, "    1").text("CPayFlag"), " ");
  EXPECT_EQ(db.transactionDepth(), 0);
}

// Runs only inside the child process that the next test starts and kills.
TEST(PostingKilledChild, PostsUntilKilled) {
  // The child takes the database path from its environment and skips when run in an ordinary test
  // run.
  const QString path = qEnvironmentVariable("TAXCOLL_POSTING_CHILD_DB");
  if (path.isEmpty()) GTEST_SKIP() << "runs only as the child of Posting.KilledMidwayLeavesNothing";
  // A connection under its own name, "child", is opened on the parent's database file.
  Db db(QStringLiteral("child"));
  ASSERT_TRUE(db.open(path));
  // Holds the posting inside its last statement long enough to be killed there.
  db.exec(
      "CREATE TEMP TRIGGER stall BEFORE INSERT ON TCReceipt BEGIN SELECT count(*) FROM TCMaster a, TCMaster b, "
      "TCMaster c, TCMaster d, TCMaster e, TCMaster f, TCMaster g, TCMaster h, TCMaster i; END");
  const DeskBill b = LoadDeskBill(db, "    1", D(4, 15));
  const Ticks t{true, true, true, {}};
  ReceiptRecord r = ReceiptFor(b, t);
  // The result is ignored, because the parent kills this process while the stalled insert is
  // running.
  PostPayment(db, r, BillFor(b), b.version, t, false, D(4, 15));
}

TEST(Posting, KilledMidwayLeavesNothing) {
  TestDistrict district;
  Db& db = district.db();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TAXCOLL_POSTING_CHILD_DB", district.path());
  child.setProcessEnvironment(env);
  // The same test binary is started again, filtered to the child test only.
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PostingKilledChild.*"});
  ASSERT_TRUE(child.waitForStarted());

  // The child holds the write lock once its posting has begun writing.
  QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", "probe");
  probe.setDatabaseName(district.path());
  // A busy timeout of 0 makes BEGIN IMMEDIATE fail at once while the child holds the write lock,
  // instead of waiting for it.
  probe.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
  ASSERT_TRUE(probe.open());
  bool writing = false;
  // The loop tries up to 3000 times, 10 ms apart, and stops early if the child exits.
  for (int i = 0; i < 3000 && !writing && child.state() == QProcess::Running; ++i) {
    QSqlQuery q(probe);
    // If the lock was taken, no one is writing yet, so it is released before the next try.
    if (q.exec("BEGIN IMMEDIATE")) {
      q.exec("ROLLBACK");
      QThread::msleep(10);
    } else {
      writing = true;
    }
  }
  child.kill();
  child.waitForFinished();
  probe.close();
  // The handle is cleared before removeDatabase, so Qt finds no open copy of the "probe"
  // connection still in use.
  probe = QSqlDatabase();
  QSqlDatabase::removeDatabase("probe");
  ASSERT_TRUE(writing) << "the child never began its posting";

  // After the kill, the flags, the counter and the receipt count are exactly the fixture's, so the
  // interrupted posting left nothing behind.
  EXPECT_EQ(Master(db, "    1").text("CPayFlag"), " ");
  EXPECT_EQ(Master(db, "    1").text("SPayFlag"), " ");
  EXPECT_EQ(Counter(db), 3);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCReceipt").toInt(), 2);
}
