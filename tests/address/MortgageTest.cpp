/*
 * Checks the pieces the mortgage import is built from, with no window. ReadDiskRecords splits the
 * file into fixed-width records, and MatchLevel and AmountsAtLevel decide at which level, D, F or
 * P, an amount pays a bill. PostDiskRecord writes one receipt and the bill's pay flags, and
 * PostDiskFile posts a whole file, putting what it could not post on a NotPostedList. Bills come
 * from the test district and are read through LookUpBill, so adjustments and address changes
 * apply. The failure tests check what a refused record leaves untouched: flags, receipt count and
 * the receipt number counter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "address/MortgagePayments.h"
#include "support/District.h"

namespace {

// One record of the payment file, ended by a carriage return and line feed.
QByteArray Rec(const QString& control, const QString& bill, qint64 cents, const QString& check, const QString& payor,
               const char* end = "\r\n") {
  // The amount is written as nine zero-padded digits in cents, so 12345 becomes 000012345. The end
  // defaults to CR LF; an empty end makes a last record with no line end.
  return (control + bill + QStringLiteral("%1").arg(cents, 9, 10, QChar('0')) + check + payor).toLatin1() + end;
}

// Returns the bill as the screens see it, after its adjustments and address changes.
Row Current(Db& db, const QString& bill) {
  BillOnScreen b;
  LookUpBill(db, bill, &b);
  return b.current;
}
Row Master(Db& db, const QString& bill) { return *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {bill}); }
Money Cents(qint64 c) { return Money::fromCents(c); }

}  // namespace

TEST(DiskRecords, GoodRecordsAndEveryPayorLength) {
  // Thirty characters is the longest payor that still reads; the 31-character one below is
  // unreadable.
  const QString payor30 = "FIRST NATIONAL MORTGAGE SERVIC";
  const auto records = ReadDiskRecords(
      Rec("123456", "  817", 12345, "004711", "FIRST BANK") + Rec("000102", "00817", 12350, "004712", payor30) +
      Rec("000950", "A0012", 0, "004713", "") + Rec("000101", "    1", 38886, "004714", "LAST", ""));
  ASSERT_EQ(records.size(), 4u);
  const DiskRecord& r = records[0];
  EXPECT_TRUE(r.readable);
  EXPECT_EQ(r.control, "123456");
  EXPECT_EQ(r.billNo, "  817");
  // Amounts come as text without trailing zeros: 12345 cents reads 123.45, 12350 reads 123.5, and
  // zero reads 0.
  EXPECT_EQ(r.amountText, "123.45");
  EXPECT_EQ(r.amount, Cents(12345));
  // The check number is padded to ten characters and the payor to fifty.
  EXPECT_EQ(r.checkNum, "004711    ");
  EXPECT_EQ(r.payor, QString("FIRST BANK").leftJustified(50, ' '));
  // Leading zeros of a bill number become spaces, so 00817 reads as "  817"; a bill starting with
  // a letter is kept as it is.
  EXPECT_EQ(records[1].billNo, "  817");
  EXPECT_EQ(records[1].amountText, "123.5");
  EXPECT_EQ(records[1].payor.trimmed(), payor30);
  EXPECT_EQ(records[2].billNo, "A0012");
  EXPECT_EQ(records[2].amountText, "0");
  EXPECT_EQ(records[2].payor, QString(50, ' '));
  EXPECT_TRUE(records[3].readable);  // the last record without its line end
  EXPECT_EQ(records[3].payor.trimmed(), "LAST");
}

TEST(DiskRecords, ShortLongAndGarbledRecordsAreKeptAndReadingStaysInStep) {
  // Bad records stay in the list as unreadable so that each can be listed, and reading stays
  // aligned to the line ends. Five records come back: the empty line is dropped, as is everything
  // from the 0x1A byte on.
  const auto records =
      ReadDiskRecords(Rec("000101", "    1", 38886, "004711", "FIRST BANK") + "000102  ?\r\n" +  // short
                      Rec("000102", "    2", 100, "004712", QString(31, 'X')) +                  // long
                      "000112   120001 2345004713FIRST BANK\r\n" +                               // garbled amount
                      "\r\n" +                                                                   // empty line
                      Rec("000112", "   12", 25350, "004714", "FIRST BANK") + "\x1a" + "junk");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_TRUE(records[0].readable);
  EXPECT_FALSE(records[1].readable);
  EXPECT_EQ(records[1].control, "000102");
  // A short record still yields the fields it has, with the bill right-justified to five.
  EXPECT_EQ(records[1].billNo, "    ?");
  EXPECT_FALSE(records[2].readable);
  EXPECT_EQ(records[2].amountText, "1");  // the amount of the file, to be listed
  EXPECT_FALSE(records[3].readable);
  // A space inside the amount field makes it no number, so the text is kept as read and amount is
  // empty.
  EXPECT_EQ(records[3].amountText, "0001 2345");
  EXPECT_FALSE(records[3].amount.has_value());
  EXPECT_TRUE(records[4].readable);
  EXPECT_EQ(records[4].billNo, "   12");
}

TEST(DiskMatch, TheAmountDecidesTheLevelDiscountFirst) {
  TestDistrict district;
  Db& db = district.db();
  // Bill 1's face, 388.86, is the county total 300.48 checked below plus the municipal 88.38.
  // 381.09 matches D, 423.33 matches P, and 388.85, one cent short, matches nothing.
  struct Case {
    const char* bill;
    qint64 cents;
    std::optional<char> level;
  } cases[] = {
      {"    1", 38109, 'D'},          {"    1", 38886, 'F'}, {"    1", 42333, 'P'},
      {"    1", 38885, std::nullopt}, {"   12", 24843, 'D'}, {"   12", 25350, 'F'},  // special taxes count
      {"  145", 26180, 'F'},                                                         // the last adjustment's amounts
      {"  145", 40000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bill) + " " + std::to_string(c.cents));
    // Bills are read through LookUpBill, so bill 145 is matched at its latest adjustment's
    // amounts.
    const auto m = MatchLevel(Current(db, c.bill), Cents(c.cents));
    ASSERT_EQ(m.has_value(), c.level.has_value());
    if (m) {
      EXPECT_EQ(m->level, QChar(*c.level));
    }
  }
  // The county library tax is part of the county bill.
  const DiskAmounts f = AmountsAtLevel(Current(db, "    1"), 'F');
  // The sum is 262.60 + 15.15 + 22.73 = 300.48, and with 88.38 it gives the 388.86 of the F case
  // above.
  EXPECT_EQ(f.countyTotal, Cents(26260 + 1515 + 2273));
  EXPECT_EQ(f.municipalTotal, Cents(8838));
  // A bill whose discount equals its face is posted at discount.
  db.exec(
      "UPDATE TCMaster SET DCounty = County, DLibrary = Library, DC1Face = C1Face, DTwp = Twp "
      "WHERE BillNo = '    2'");
  EXPECT_EQ(MatchLevel(Current(db, "    2"), Cents(32572))->level, 'D');
}

TEST(DiskPosting, ReceiptRowsAndPayFlags) {
  TestDistrict district;
  Db& db = district.db();
  const QDate today(2019, 4, 15);
  const auto records = ReadDiskRecords(
      Rec("000101", "00001", 38886, "004711", "O'MALLEY MORTGAGE COMPANY OF WESTERN PA") +
      Rec("000102", "    2", 31921, "004712", "FIRST BANK") + Rec("000345", "  145", 26180, "004713", "FIRST BANK") +
      Rec("000346", "  146", 20790, "004714", "FIRST BANK"));
  ASSERT_EQ(records.size(), 4u);
  // The payor here is 39 characters, which makes the record unreadable.
  EXPECT_FALSE(records[0].readable);  // payor longer than 30: listed, not posted
  EXPECT_EQ(PostDiskRecord(db, records[0], today).outcome, DiskOutcome::Unreadable);

  // The same payment is read again with a 25-character payor, so it posts.
  const DiskRecord face = ReadDiskRecords(Rec("000101", "00001", 38886, "004711", "O'MALLEY MORTGAGE COMPANY"))[0];
  DiskPosting p = PostDiskRecord(db, face, today);
  ASSERT_EQ(p.outcome, DiskOutcome::Posted);
  // Receipt numbers continue after the two on file, taking sequence 0003 here.
  EXPECT_EQ(p.recnum, "201904150003");
  Row r = *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'");
  EXPECT_EQ(r.text("Control"), "000101");
  EXPECT_EQ(r.text("BillNo"), "    1");
  EXPECT_EQ(r.integer("AdjNo"), 0);
  EXPECT_EQ(r.text("Name"), "ANDERSON JOHN R & MARY L");
  EXPECT_EQ(r.text("Map3") + r.text("Map4") + r.text("Map5"), "25-0100100010");
  EXPECT_EQ(r.text("RDate"), "2019-04-15");
  // At face the receipt carries the face amounts, and the D and P columns, school and overage stay
  // zero.
  EXPECT_EQ(r.money("County"), Cents(26260));
  EXPECT_EQ(r.money("Library"), Cents(1515));
  EXPECT_EQ(r.money("C1Face"), Cents(2273));
  EXPECT_EQ(r.money("Twp"), Cents(8838));
  EXPECT_EQ(r.money("DCounty") + r.money("PCounty") + r.money("School") + r.money("Overage"), Money());
  // The payor is stored at thirty characters, not the fifty it was read at.
  EXPECT_EQ(r.text("Payor"), QString("O'MALLEY MORTGAGE COMPANY").leftJustified(30, ' '));
  EXPECT_EQ(r.text("Checknum"), "004711    ");
  // Both the receipt and the master get F for county and municipal, while the school flag stays
  // blank.
  EXPECT_EQ(r.text("CPayFlag") + r.text("TPayFlag") + r.text("SPayFlag"), "FF ");
  EXPECT_EQ(r.text("CDisbNum") + r.text("TDisbNum"), QString(12, ' '));
  EXPECT_EQ(Master(db, "    1").text("CPayFlag") + Master(db, "    1").text("TPayFlag") +
                Master(db, "    1").text("SPayFlag"),
            "FF ");

  p = PostDiskRecord(db, records[1], today);
  ASSERT_EQ(p.outcome, DiskOutcome::Posted);
  EXPECT_EQ(p.recnum, "201904150004");
  r = *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150004'");
  // At discount the D columns hold the discount as negative amounts. -4.40 - 0.25 - 0.38 - 1.48 =
  // -6.51, the gap between the face 325.72 and the 319.21 paid.
  EXPECT_EQ(r.money("DCounty"), Cents(-440));
  EXPECT_EQ(r.money("DLibrary"), Cents(-25));
  EXPECT_EQ(r.money("DC1Face"), Cents(-38));
  EXPECT_EQ(r.money("DTwp"), Cents(-148));
  EXPECT_EQ(r.money("PCounty"), Money());
  EXPECT_EQ(r.text("CPayFlag"), "D");

  p = PostDiskRecord(db, records[2], today);  // adjusted twice: the current AdjNo
  ASSERT_EQ(p.outcome, DiskOutcome::Posted);
  EXPECT_EQ(db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = ?", {p.recnum})->integer("AdjNo"), 2);
  p = PostDiskRecord(db, records[3], today);  // address changed: the last change's name
  ASSERT_EQ(p.outcome, DiskOutcome::Posted);
  EXPECT_EQ(db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = ?", {p.recnum})->text("Name"), "GARCIA LUIS A");
  // Four receipts, numbered 0003 to 0006, leave the counter at 7, the next number to use.
  EXPECT_EQ(db.scalar("SELECT ReceiptNum FROM TCReceiptNum").toInt(), 7);

  // Paid twice is refused, so is the same bill with a school installment paid.
  EXPECT_EQ(PostDiskRecord(db, face, today).outcome, DiskOutcome::AlreadyPaid);
  // Bill 123 has a school installment paid, so it is refused as well.
  EXPECT_EQ(PostDiskRecord(db, ReadDiskRecords(Rec("000223", "  123", 100, "000001", ""))[0], today).outcome,
            DiskOutcome::AlreadyPaid);
}

TEST(DiskPosting, RecordsThatAreNotPosted) {
  TestDistrict district;
  Db& db = district.db();
  const QDate today(2019, 4, 15);
  // Each record is read on its own and posted, and only the outcome is kept.
  auto outcome = [&](const QByteArray& rec) { return PostDiskRecord(db, ReadDiskRecords(rec)[0], today).outcome; };
  EXPECT_EQ(outcome(Rec("000101", "   99", 38886, "004711", "")), DiskOutcome::NotOnFile);
  // Bill 1's control is 000101, so a blank last digit does not match.
  EXPECT_EQ(outcome(Rec("00010 ", "    1", 38886, "004711", "")), DiskOutcome::ControlDiffers);
  EXPECT_EQ(outcome(Rec("000101", "    1", 38885, "004711", "")), DiskOutcome::NoLevel);
  EXPECT_EQ(outcome(Rec("000127", "   27", 100, "004711", "")), DiskOutcome::AlreadyPaid);
  // Bill 145 keeps its adjustment flag with no adjustment rows under it.
  db.exec("DELETE FROM TCAdjust WHERE BillNo = '  145'");
  EXPECT_EQ(outcome(Rec("000345", "  145", 26180, "004711", "")), DiskOutcome::IntegrityError);

  // At 10000 the four-digit sequence is used up. Nothing is written and the counter stays where it
  // is.
  db.exec("UPDATE TCReceiptNum SET ReceiptNum = 10000");
  EXPECT_EQ(outcome(Rec("000101", "    1", 38886, "004711", "")), DiskOutcome::SequenceFull);
  EXPECT_EQ(Master(db, "    1").text("CPayFlag"), " ");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCReceipt").toInt(), 2);
  EXPECT_EQ(db.scalar("SELECT ReceiptNum FROM TCReceiptNum").toInt(), 10000);
}

TEST(DiskPosting, AnInterruptedRunLeavesEveryPostedRecordWhole) {
  TestDistrict district;
  Db& db = district.db();
  // An SQLite trigger refuses only bill 2's receipt, failing one write in the middle of the run.
  db.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON TCReceipt WHEN NEW.BillNo = '    2' "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  const auto records =
      ReadDiskRecords(Rec("000101", "    1", 38886, "000001", "") + Rec("000102", "    2", 32572, "000002", "") +
                      Rec("000112", "   12", 25350, "000003", ""));
  std::vector<DiskOutcome> outcomes;
  NotPostedList list([] { return std::unique_ptr<Surface>(new RecordingSurface); });
  PostDiskFile(db, records, QDate(2019, 4, 15), list,
               [&](const DiskRecord&, const DiskPosting& p) { outcomes.push_back(p.outcome); });
  // One failed record does not stop the others, and only bill 2 goes on the list.
  EXPECT_EQ(outcomes, (std::vector{DiskOutcome::Posted, DiskOutcome::Failed, DiskOutcome::Posted}));
  EXPECT_EQ(list.lines(), 1);
  // The refused record wrote nothing: no flags, no receipt number used.
  EXPECT_EQ(Master(db, "    2").text("CPayFlag") + Master(db, "    2").text("TPayFlag"), "  ");
  EXPECT_EQ(Master(db, "    1").text("TPayFlag"), "F");
  EXPECT_EQ(Master(db, "   12").text("TPayFlag"), "F");
  // Bill 12 took 0004, right after bill 1, so the refused record used up no number.
  EXPECT_EQ(db.scalar("SELECT group_concat(Recnum) FROM (SELECT Recnum FROM TCReceipt WHERE BillNo IN "
                      "('    1', '    2', '   12') ORDER BY Recnum)")
                .toString(),
            "201904150003,201904150004");
}

// Another program holding the file past the wait, or a file that cannot be
// written, stops the posting there: the records after it are listed as not
// posted without being tried (each would wait as long again, or fail alike),
// even if the file is free, or writable, by then.
TEST(DiskPosting, TheLockOrAReadOnlyFileStopsThePostingAndListsTheRest) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "read-only");
    TestDistrict district;
    Db& db = district.db();
    db.setBusyTimeout(20);
    const auto records =
        ReadDiskRecords(Rec("000101", "    1", 38886, "000001", "") + Rec("000102", "    2", 32572, "000002", "") +
                        Rec("000112", "   12", 25350, "000003", ""));
    auto other = std::make_unique<Db>();
    if (locked) {
      ASSERT_TRUE(other->open(district.path()));
      // The other connection holds the database with a write pending; in the read-only pass,
      // query_only instead refuses every write on this connection.
      other->exec("BEGIN EXCLUSIVE");
      other->exec("UPDATE tbl_District SET District = District");
    } else {
      db.exec("PRAGMA query_only = 1");
    }
    std::vector<DiskOutcome> outcomes;
    QStringList errors;
    NotPostedList list([] { return std::unique_ptr<Surface>(new RecordingSurface); });
    // The callback runs after each record, so the lock is gone and writes are allowed again well
    // before the second record.
    PostDiskFile(db, records, QDate(2019, 4, 15), list, [&](const DiskRecord&, const DiskPosting& p) {
      outcomes.push_back(p.outcome);
      errors << p.error;
      other.reset();  // the file is free after the first record
      db.exec("PRAGMA query_only = 0");
    });
    EXPECT_EQ(outcomes, std::vector<DiskOutcome>(3, DiskOutcome::Failed));
    // All three outcomes carry the same reason, which names the file's path when it is read-only.
    EXPECT_EQ(errors, QStringList(3, (locked ? QString("The tax collector data file is in use by another program")
                                             : "The tax collector data file " + district.path() + " is read-only") +
                                         "; this payment and the ones after it are listed as not posted."));
    EXPECT_EQ(list.lines(), 3);
    // The count is still the district's two receipts.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TCReceipt").toInt(), 2);
  }
}

// The district's data restored from a back-up at another desk while the
// posting runs stops it there: the records after it would go into other
// data than the run began on, where the payments it posted are gone. They
// are listed as not posted with the reason, and nothing more is written.
TEST(DiskPosting, DataRestoredAtAnotherDeskStopsThePostingAndListsTheRest) {
  TestDistrict district;
  Db& db = district.db();
  const auto records =
      ReadDiskRecords(Rec("000101", "    1", 38886, "000001", "") + Rec("000102", "    2", 32572, "000002", "") +
                      Rec("000112", "   12", 25350, "000003", ""));
  // The receipts are counted first to show that exactly one was added.
  const int receipts = db.scalar("SELECT count(*) FROM TCReceipt").toInt();
  std::vector<DiskOutcome> outcomes;
  QStringList errors;
  NotPostedList list([] { return std::unique_ptr<Surface>(new RecordingSurface); });
  PostDiskFile(db, records, QDate(2019, 4, 15), list, [&](const DiskRecord&, const DiskPosting& p) {
    outcomes.push_back(p.outcome);
    errors << p.error;
    // Only the first callback has the other connection change the mark.
    if (outcomes.size() > 1) return;
    // A restore's new mark in the file, as a restore at another desk leaves it.
    Db other;
    ASSERT_TRUE(other.open(district.path()));
    other.exec(QStringLiteral("PRAGMA user_version = %1").arg(other.scalar("PRAGMA user_version").toInt() + 1));
  });
  EXPECT_EQ(outcomes, (std::vector{DiskOutcome::Posted, DiskOutcome::Failed, DiskOutcome::Failed}));
  const QString stopped =
      QString::fromLatin1(kRestoredAtAnotherDesk) + " This payment and the ones after it are listed as not posted.";
  // The posted first record has no error, and both later ones carry the same reason.
  EXPECT_EQ(errors, (QStringList{QString(), stopped, stopped}));
  EXPECT_EQ(list.lines(), 2);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCReceipt").toInt(), receipts + 1);
}

TEST(NotPostedList, LinesInTheirColumns) {
  // The heading is 82 characters, with columns starting at 12, 28, 51 and 75.
  EXPECT_EQ(kNotPostedHeading.size(), 82);
  EXPECT_EQ(kNotPostedHeading.indexOf("Bill #"), 12);
  EXPECT_EQ(kNotPostedHeading.indexOf("Amount"), 28);
  EXPECT_EQ(kNotPostedHeading.indexOf("Payor"), 51);
  EXPECT_EQ(kNotPostedHeading.indexOf("Check #"), 75);
  const auto records =
      ReadDiskRecords(Rec("000101", "    1", 123450, "004711", "FIRST BANK") +
                      Rec("000101", "    1", 999999999, "004711", "") + "000112   120001 2345004713FIRST BANK\r\n");
  const QString line = NotPostedLine(records[0]);
  // A line is 104 characters. The control starts at column 1 and the bill ends at column 16. The
  // amount is right-justified in columns 21 to 33, the payor fills 39 to 88 and the check 94 to
  // 103.
  EXPECT_EQ(line.size(), 104);
  EXPECT_EQ(line.left(34), " 000101" + QString(9, ' ') + "1" + QString(8, ' ') + "$1,234.50");
  EXPECT_EQ(line.mid(39, 50), QString("FIRST BANK").leftJustified(50, ' '));
  EXPECT_EQ(line.mid(94), "004711    ");
  // The largest nine-digit amount, 999999999 cents, fills all thirteen amount columns.
  EXPECT_EQ(NotPostedLine(records[1]).mid(21, 13), "$9,999,999.99");
  EXPECT_EQ(NotPostedLine(records[2]).mid(21, 13), "    0001 2345");  // as read
  // An amount field that reads as a number only with a sign or a point is no
  // amount of the file: listed as read too.
  for (const char* field : {"-00001000", "+00001000", "000010.00"}) {
    SCOPED_TRACE(field);
    // The record is built by hand so that the amount field holds these nine characters exactly.
    const auto signed_ = ReadDiskRecords(QByteArray("000101    1") + field + "004711FIRST BANK\r\n");
    ASSERT_EQ(signed_.size(), 1u);
    EXPECT_FALSE(signed_[0].readable);
    EXPECT_EQ(NotPostedLine(signed_[0]).mid(21, 13), QString(field).rightJustified(13, ' '));
  }
}
