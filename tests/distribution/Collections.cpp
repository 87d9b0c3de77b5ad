/*
 * Builds the database rows the distribution tests need and checks them afterwards. PostReceipt
 * reads a bill from TCMaster, takes the next number from the TCReceiptNum counter and inserts a
 * TCReceipt row through ReceiptBuilder. VoidReceiptOn hands a posted receipt to the program's
 * VoidReceipt, and RecordRefund copies a posted receipt's identity into a TCRefund row. Both
 * therefore need PostReceipt to have run first; RecordRefund throws when the receipt is absent.
 * ExpectDistributionsBalance then compares each body's receipt and void rows with its distribution
 * rows, key by key, and looks for keys that have no tbl_DisbDates row.
 */
#include "Collections.h"

#include <gtest/gtest.h>

#include "db/Office.h"
#include "distribution/Distribution.h"
#include "corrections/ReceiptVoid.h"
#include "support/ReceiptBuilder.h"

namespace {

// Face and penalty columns of the three installments. ExpectDistributionsBalance counts them as
// school columns, so county and municipal distribution rows must hold zero in all of them.
QStringList InstallmentColumns() {
  return {"Payment1", "Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3"};
}

// A body counts as paid when its letter appears anywhere in the string, so order and repeats do
// not matter: with "CS", county and school are paid and municipal is not.
bool Pays(const QString& bodies, Body body) { return bodies.contains(QChar(BodyLetter(body))); }

}  // namespace

// A missing bill throws before the counter is read or bumped, so a failed call leaves TCReceiptNum
// as it was.
QString PostReceipt(Db& db, const Payment& p) {
  const auto bill = db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {p.billNo});
  if (!bill) throw std::runtime_error("no bill " + p.billNo.toStdString());
  // The number used is the value read before the increment. With a counter of 7 on 2019-04-01 the
  // receipt is "201904010007" and the counter is left at 8. The width 4 is a minimum, so a
  // sequence above 9999 keeps all its digits.
  const qint64 sequence = db.scalar("SELECT ReceiptNum FROM TCReceiptNum").toLongLong();
  db.exec("UPDATE TCReceiptNum SET ReceiptNum = ReceiptNum + 1");
  const QString recnum = p.date.toString("yyyyMMdd") + QString("%1").arg(sequence, 4, 10, QChar('0'));

  // A paid body gets "D" and an unpaid one a blank; a paid school gets "I" instead when it is paid
  // by its first installment.
  auto flag = [&](Body b) {
    QString flag = Pays(p.bodies, b) ? "D" : " ";
    if (b == Body::School && Pays(p.bodies, b) && p.firstInstallment) flag = "I";
    return flag;
  };
  ReceiptBuilder receipt(recnum);
  // All three disbursement keys start as kUndistributedKey, which leaves the receipt waiting for a
  // distribution. The first installment flag is "F" only for an installment payment.
  receipt.bill(bill->text("Control"), p.billNo)
      .set("AdjNo", 0)
      .set("Name", bill->text("Name"))
      .set("Map3", bill->text("Map3"))
      .set("Map4", bill->text("Map4"))
      .set("Map5", bill->text("Map5"))
      .received(IsoDate(p.date))
      .set("Overage", p.overage.toVariant())
      .set("Refund", p.refund.toVariant())
      .set("Payor", bill->text("Name"))
      .set("Checknum", "1001")
      .flags(flag(Body::County), flag(Body::Municipal), flag(Body::School))
      .set("CDisbNum", kUndistributedKey)
      .set("TDisbNum", kUndistributedKey)
      .set("SDisbNum", kUndistributedKey)
      .installmentFlags(p.firstInstallment ? "F" : " ", " ", " ");

  // Each paid item copies the bill's face, and its discount column receives the bill's discount
  // amount minus the face. With a face of 120.00 and a bill discount of 117.60, the column gets
  // -2.40.
  for (const TaxItem& item : kTaxItems) {
    if (!Pays(p.bodies, item.body)) continue;
    // School items are skipped for an installment payment because the school is then paid through
    // Payment1 below.
    if (item.body == Body::School && p.firstInstallment) continue;
    const Money face = bill->money(item.face);
    receipt.set(item.face, face.toVariant()).set(item.discount, (bill->money(item.discount) - face).toVariant());
  }
  // The school total and Payment1 both take the bill's Payment1, so the receipt carries only the
  // first installment.
  if (p.firstInstallment)
    receipt.set("School", bill->money("Payment1").toVariant()).set("Payment1", bill->money("Payment1").toVariant());
  receipt.insert(db);
  return recnum;
}

void VoidReceiptOn(Db& db, const QString& recnum, const QDate& day) {
  // The same day serves as the void date and the processing date. The void version is read just
  // before the call so the void starts from the receipt's current state.
  VoidReceipt(db, VoidEntry{recnum, day, "WRONG BILL"}, ReadVoidVersion(db, recnum), DistributionTaxYear(db), day);
}

// Throws when the receipt is absent. Control, bill, map, name and receipt date are copied from the
// receipt, with AdjNo 0. An empty disbNum gives DistributionKey for the current tax year and
// number 0, which is no real distribution, so the refund stays undistributed.
void RecordRefund(Db& db, const QString& recnum, int recnumId, Money amount, const QString& disbNum) {
  const auto receipt = db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = ?", {recnum});
  if (!receipt) throw std::runtime_error("no receipt " + recnum.toStdString());
  db.exec(
      "INSERT INTO TCRefund (Control, BillNo, AdjNo, RecNum, RecNumID, Map3, Map4, Map5, Name, Addr1, City, "
      "State, ZipCode, Desc1, Refund, DisbNum, RDate) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, '1 MAIN ST', "
      "'MOUNT PLEASANT', 'PA', '15666', 'OVERPAYMENT', ?, ?, ?)",
      {receipt->text("Control"), receipt->text("BillNo"), recnum, recnumId, receipt->text("Map3"),
       receipt->text("Map4"), receipt->text("Map5"), receipt->text("Name"), amount.toVariant(),
       disbNum.isEmpty() ? DistributionKey(DistributionTaxYear(db), 0) : disbNum, receipt->text("RDate")});
}

void ExpectDistributionsBalance(Db& db) {
  const QString year = DistributionTaxYear(db);
  for (Body body : kBodies) {
    const QString letter(QChar(BodyLetter(body)));
    const QString keyColumn = DisbNumColumn(body);
    QStringList own, others;
    // Each item's face, discount and penalty columns go to `own` when the item belongs to this
    // body and to `others` otherwise; the installment columns count as the school's own.
    for (const TaxItem& item : kTaxItems)
      for (const char* c : {item.face, item.discount, item.penalty}) (item.body == body ? own : others) << c;
    (body == Body::School ? own : others) << InstallmentColumns();

    // Each of the body's RE distributions on file is checked against both pairs: receipts against
    // distributions, and voids against void distributions.
    for (const Row& d : db.query("SELECT Disbnum FROM tbl_DisbDates WHERE CTS = ? AND DisbType = 'RE'", {letter})) {
      const QString key = DistributionKey(year, int(d.integer("Disbnum")));
      SCOPED_TRACE((letter + " " + key).toStdString());
      for (const auto& [source, target] :
           {std::pair{"TCReceipt", "TCDistribution"}, std::pair{"TCVoidReceipt", "TCVoidDistribution"}}) {
        const QString where = QString(" WHERE %1 = '%2'").arg(keyColumn, key);
        // Every receipt stamped with the key needs exactly one distribution row carrying the
        // body's letter, and no row under that key may carry another letter.
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM ") + source + where).toInt(),
                  db.scalar(QString("SELECT count(*) FROM ") + target + where + " AND CTS = '" + letter + "'").toInt());
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM ") + target + where + " AND CTS <> '" + letter + "'").toInt(),
                  0);
        // SQLite's total() returns 0.0 when there are no rows, so an empty key compares as zero on
        // both sides instead of NULL.
        for (const QString& c : own)
          EXPECT_EQ(db.scalar(QString("SELECT total(%1) FROM %2").arg(c, source) + where).toLongLong(),
                    db.scalar(QString("SELECT total(%1) FROM %2").arg(c, target) + where).toLongLong())
              << c.toStdString() << " of " << target;
        for (const QString& c : others)
          EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1").arg(target) + where + " AND " + c + " <> 0").toInt(),
                    0)
              << c.toStdString() << " of " << target;
      }
    }
    // A key that is not blank must equal the year followed by the two-digit Disbnum of one of the
    // body's RE rows; substr('0' || Disbnum, -2) turns 5 into "05", so year "2019" gives "201905".
    for (const char* table : {"TCReceipt", "TCVoidReceipt", "TCDistribution", "TCVoidDistribution"})
      EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1 WHERE trim(%2) <> '' AND %2 NOT IN "
                                  "(SELECT ? || substr('0' || Disbnum, -2) FROM tbl_DisbDates WHERE CTS = ? "
                                  "AND DisbType = 'RE')")
                              .arg(table, keyColumn),
                          {year, letter})
                    .toInt(),
                0)
          << table << " carries a " << letter.toStdString() << " key without its distribution";
  }
}
