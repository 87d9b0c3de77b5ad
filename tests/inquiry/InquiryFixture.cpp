/*
 * Seeds the inquiry tests' database: receipts through a builder, and voids through the program's
 * own void recording. It also writes refunds, refund payments, master bills and a bulk set of
 * bills with name changes. Money arguments are in cents.
 */
#include "InquiryFixture.h"

#include "db/Receipts.h"
#include "support/ReceiptBuilder.h"

// Cases name only the criteria they type; the rest stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

void InsertReceipt(Db& db, const TestReceipt& r) {
  // Each TestReceipt field goes to its column. Text a case leaves unset goes in as an empty
  // QString, and the flags default to a single space as TestReceipt declares.
  ReceiptBuilder(r.recnum)
      .bill(r.control, r.billNo)
      .set("Name", r.name)
      .set("Map3", r.map3)
      .set("Map4", r.map4)
      .set("Map5", r.map5)
      .received(r.rdate)
      .set("Payor", r.payor)
      .set("Checknum", r.checkNum)
      .flags(r.cFlag, r.tFlag, r.sFlag)
      .installmentFlags(r.pay1, r.pay2, r.pay3)
      .set("County", r.county)
      .set("DCounty", r.dCounty)
      .set("Twp", r.twp)
      .set("School", r.school)
      .set("Payment1", r.payment1)
      .set("Payment3", r.payment3)
      .set("PenPayment1", r.penPayment1)
      .set("Overage", r.overage)
      .set("Refund", r.refund)
      .insert(db);
}

void InsertVoid(Db& db, const QString& recnum, const QString& vdate, const QString& reason) {
  // vdate must be ISO "yyyy-MM-dd". The receipt must already exist, since its lookup is
  // dereferenced unchecked. The same day is passed for both dates.
  const QDate day = QDate::fromString(vdate, Qt::ISODate);
  RecordVoid(db, *ReceiptByNumber(db, recnum), day, reason, day);
}

void InsertRefund(Db& db, const QString& recnum, const QString& billNo, const QString& name, const QString& addr1,
                  const QString& addr2, const QString& city, const QString& desc, qint64 cents) {
  // Only the varying columns are bound. State, zip, RecNumID, disbursement number and date are
  // fixed.
  db.exec(QStringLiteral("INSERT INTO TCRefund (RecNum, RecNumID, BillNo, Name, Addr1, Addr2, City, State, ZipCode, "
                         "Desc1, Refund, DisbNum, RDate) VALUES (?, 1, ?, ?, ?, ?, ?, 'PA', '15666', ?, ?, '201900', "
                         "'2019-05-01')"),
          {recnum, billNo, name, addr1, addr2, city, desc, cents});
}

void InsertRefundPaid(Db& db, const QString& billNo, const QString& rdate, qint64 cents) {
  db.exec(QStringLiteral("INSERT INTO TCRefundPaid (BillNo, Refund, DisbNum, RDate) VALUES (?, ?, '201900', ?)"),
          {billNo, cents, rdate});
}

void InsertBill(Db& db, const QString& billNo, const QString& control, const QString& name) {
  // Every bill gets district 25, ward 0, one map number and single-space pay flags.
  db.exec(QStringLiteral("INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map3, Map4, Map5, CPayFlag, "
                         "TPayFlag, SPayFlag) VALUES ('25', '0', ?, ?, ?, '25-09', '001', '00001', ' ', ' ', ' ')"),
          {control, billNo, name});
}

void AddManyBills(Db& db) {
  // One transaction holds all 600 inserts and the address rows until the commit below.
  Transaction t(db);
  // Zero padding keeps the keys sortable, so i = 7 gives bill B0007, control C00007 and name "ZED
  // 0007".
  for (int i = 0; i < 600; ++i)
    InsertBill(db, QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')),
               QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')),
               QStringLiteral("ZED %1").arg(i, 4, 10, QLatin1Char('0')));
  // Each row is AddrID, new name and Map5 for bill B0100. Two rows give the name "KOWALSKI ANNA"
  // and one keeps "ZED 0100".
  const char* changes[][3] = {
      {"1", "KOWALSKI ANNA", "00071"}, {"2", "KOWALSKI ANNA", "00072"}, {"3", "ZED 0100", "00073"}};
  for (auto& c : changes)
    db.exec(QStringLiteral("INSERT INTO TCAddress (Control, BillNo, AddrID, Name, Map3, Map4, Map5, ADate) "
                           "VALUES ('C00100', 'B0100', ?, ?, '25-09', '001', ?, '2019-06-01')"),
            {c[0], c[1], c[2]});
  t.commit();
}
