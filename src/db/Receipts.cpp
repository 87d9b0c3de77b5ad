/*
 * Reads and writes the receipt tables with SQL built here. Posting inserts TCReceipt rows in one
 * fixed column order. Voiding copies a receipt into TCVoidReceipt with its amounts negated and
 * stamps the receipt's VDate. Distribution selects each body's undistributed rows and stamps or
 * clears their keys. TCReceiptNum holds the running sequence, updated in place or inserted when
 * empty. The other functions either stream whole-table walks through Db::forEach or return
 * statement text for callers to bind and run.
 */
#include "db/Receipts.h"

#include <QStringList>

#include "core/Dates.h"

namespace {

// Six blanks mark a distribution key not yet given; trim() in the SQL below treats them as empty.
const QString kUndistributed = QStringLiteral("      ");

// Text columns take the empty text, never a null.
QVariant Text(const QString& t) { return QVariant(t.isNull() ? QStringLiteral("") : t); }

// Null variants and null strings both become the empty text; any other value, numbers included,
// passes through unchanged.
QVariant Stored(const QVariant& v) {
  return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()) ? QVariant(QStringLiteral("")) : v;
}

// The receipt's columns the void row copies unchanged, and those it copies
// with the sign turned (besides the 27 item amounts).
const QStringList kCopiedBefore = {"Control", "BillNo", "AdjNo", "Recnum", "Name", "Map3", "Map4", "Map5", "RDate"};
// These columns, together with the 27 item columns, are stored negated in the void row; a payment
// of 12.50 is stored as -12.50.
const QStringList kNegatedAfter = {"Payment1",    "Payment2",    "Payment3", "PenPayment1",
                                   "PenPayment2", "PenPayment3", "Overage",  "Refund"};
// Copied as the receipt stores them, after the negated amounts.
const QStringList kCopiedAfter = {"Payor",    "PAddr1",   "PAddr2",   "PCity",    "PState",   "PZipCode", "PZipCode2",
                                  "Checknum", "CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"};

}  // namespace

// The placeholder count is 9 leading columns, 27 item columns and 25 trailing ones, 61 in all. The
// values below must be appended in exactly the column order of the statement, because binding is
// by position. The statement is built once, on the first call.
void InsertReceipt(Db& db, const NewReceipt& r) {
  static const QString insert =
      QStringLiteral(
          "INSERT INTO TCReceipt (Control, BillNo, AdjNo, Recnum, Name, Map3, Map4, Map5, RDate, %1, Overage, "
          "Refund, Payor, PAddr1, PAddr2, PCity, PState, PZipCode, PZipCode2, Checknum, CPayFlag, TPayFlag, "
          "SPayFlag, CDisbNum, TDisbNum, SDisbNum, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, "
          "PenPayment3, Pay1Flag, Pay2Flag, Pay3Flag) VALUES (%2)")
          .arg(ItemColumnList(), QStringList(9 + 27 + 25, QStringLiteral("?")).join(QStringLiteral(", ")));
  // The first nine values match Control through RDate; AdjNo and Recnum are bound as given,
  // without the empty-text conversion.
  QVariantList v{Text(r.control), Text(r.billNo),       r.adjNo, r.recnum, Text(r.name), Text(r.map3), Text(r.map4),
                 Text(r.map5),    DateValue(r.received)};
  v << r.amounts.values();
  v << r.overage.toVariant() << r.refund.toVariant();
  // Payor through Checknum, in the same order as the columns.
  for (const QString* t : {&r.payor, &r.pAddr1, &r.pAddr2, &r.pCity, &r.pState, &r.pZipCode, &r.pZipCode2, &r.checknum})
    v << Text(*t);
  v << QString(r.cPayFlag) << QString(r.tPayFlag) << QString(r.sPayFlag);
  // The three distribution keys, bound to CDisbNum, TDisbNum and SDisbNum; they start as six
  // blanks unless the caller sets them.
  for (const QString& d : r.disbNum) v << d;
  for (const Money& m : r.payment) v << m.toVariant();
  for (const Money& m : r.penPayment) v << m.toVariant();
  for (QChar f : r.payFlag) v << QString(f);
  db.exec(insert, v);
}

// With no row, the scalar is null and toLongLong gives 0.
qint64 ReceiptSequence(Db& db) {
  return db.scalar(QStringLiteral("SELECT ReceiptNum FROM TCReceiptNum LIMIT 1")).toLongLong();
}

// Updates every row. Only when exec reports 0 rows changed is a row inserted, so an empty table
// gets its first row here.
void StoreReceiptSequence(Db& db, qint64 next) {
  if (db.exec(QStringLiteral("UPDATE TCReceiptNum SET ReceiptNum = ?"), {next}) == 0)
    db.exec(QStringLiteral("INSERT INTO TCReceiptNum (ReceiptNum) VALUES (?)"), {next});
}

std::optional<Row> ReceiptByNumber(Db& db, const QString& recnum) {
  return db.queryOne(QStringLiteral("SELECT * FROM TCReceipt WHERE Recnum = ?"), {recnum});
}

// Returns the whole void row, whereas ReceiptVoided below only tests whether one exists.
std::optional<Row> VoidOfReceipt(Db& db, const QString& recnum) {
  return db.queryOne(QStringLiteral("SELECT * FROM TCVoidReceipt WHERE Recnum = ?"), {recnum});
}

bool ReceiptVoided(Db& db, const QString& recnum) {
  return db.queryOne(QStringLiteral("SELECT 1 FROM TCVoidReceipt WHERE Recnum = ?"), {recnum}).has_value();
}

// Columns and values are appended in step, so each value lines up with its column name. The void
// row's VDate is voidDate, while the receipt's own VDate is set to today.
void RecordVoid(Db& db, const Row& receipt, const QDate& voidDate, const QString& reason, const QDate& today) {
  QStringList columns;
  QVariantList values;
  auto copy = [&](const QStringList& names) {
    for (const QString& c : names) {
      columns << c;
      values << Stored(receipt.value(c));
    }
  };
  copy(kCopiedBefore);
  // The 27 item columns followed by the eight payment columns, each read as money and negated.
  for (const QString& c : ItemColumns() + kNegatedAfter) {
    columns << c;
    values << (-receipt.money(c)).toVariant();
  }
  copy(kCopiedAfter);
  // The receipt's own keys are kept under the R-prefixed names (RCDisbNum ...), and the void gets
  // fresh blank keys further on.
  for (Body b : kBodies) {
    columns << QStringLiteral("R") + DisbNumColumn(b);
    values << receipt.text(DisbNumColumn(b));
  }
  columns << QStringLiteral("VDate") << QStringLiteral("Reason");
  values << DateValue(voidDate) << Stored(reason);
  for (Body b : kBodies) {
    columns << DisbNumColumn(b);
    values << kUndistributed;
  }
  columns << QStringLiteral("SysDate");
  values << DateValue(today);
  QStringList marks;
  // One placeholder per column gathered above.
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.exec(QStringLiteral("INSERT INTO TCVoidReceipt (") + columns.join(QStringLiteral(", ")) +
              QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
          values);

  db.exec(QStringLiteral("UPDATE TCReceipt SET VDate = ? WHERE Recnum = ?"),
          {DateValue(today), receipt.text(QStringLiteral("Recnum"))});
}

Rows ReceiptsOfBill(Db& db, const QString& billNo) {
  return db.query(QStringLiteral("SELECT * FROM TCReceipt WHERE BillNo = ? ORDER BY Recnum"), {billNo});
}

// Here, unvoided means no TCVoidReceipt row. UnvoidedReceiptSums instead tests VDate IS NULL;
// RecordVoid sets both.
Rows UnvoidedReceiptsOfBill(Db& db, const QString& billNo, const QString& control) {
  return db.query(QStringLiteral("SELECT r.* FROM TCReceipt r WHERE r.BillNo = ? AND r.Control = ? "
                                 "AND NOT EXISTS (SELECT 1 FROM TCVoidReceipt v WHERE v.Recnum = r.Recnum) "
                                 "ORDER BY r.Recnum"),
                  {billNo, control});
}

// Each item column and each payment column is summed under its own name. An aggregate with no
// GROUP BY always yields one row, so with no matching receipt the row still comes back, its sums
// null.
std::optional<Row> UnvoidedReceiptSums(Db& db, const QString& billNo, const QString& control) {
  QStringList sums;
  for (const QString& column : ItemColumns()) sums << QStringLiteral("sum(%1) AS %1").arg(column);
  for (int i = 1; i <= 3; ++i)
    sums << QStringLiteral("sum(Payment%1) AS Payment%1").arg(i)
         << QStringLiteral("sum(PenPayment%1) AS PenPayment%1").arg(i);
  return db.queryOne(QStringLiteral("SELECT %1 FROM TCReceipt WHERE BillNo = ? AND Control = ? AND VDate IS NULL")
                         .arg(sums.join(QStringLiteral(", "))),
                     {billNo, control});
}

// Each EXISTS yields 0 or 1, so the scalar converts to bool directly.
bool BillHasPaymentHistory(Db& db, const QString& billNo) {
  return db
      .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM TCReceipt WHERE BillNo = ?) OR "
                             "EXISTS (SELECT 1 FROM TCRefundPaid WHERE BillNo = ?)"),
              {billNo, billNo})
      .toBool();
}

namespace {

QString ReceiptOrVoidTable(bool voids) { return ReceiptTableName(voids ? ReceiptTable::Void : ReceiptTable::Receipt); }

}  // namespace

// The empty name is reached only for a value outside the enum.
const char* ReceiptTableName(ReceiptTable t) {
  switch (t) {
    case ReceiptTable::Receipt: return "TCReceipt";
    case ReceiptTable::Void: return "TCVoidReceipt";
    case ReceiptTable::Dist: return "TCDistribution";
    case ReceiptTable::VoidDist: return "TCVoidDistribution";
  }
  return "";
}

// Total is the item columns joined with '+', and Map is the three map parts concatenated. UName is
// the name in upper case.
QString ReceiptListingColumns() {
  return QStringLiteral(
             "Control, BillNo, Name, Map3, Map4, Map5, Recnum AS RecNum, RDate, "
             "Map3 || Map4 || Map5 AS Map, %1 AS Total, VDate, CPayFlag, TPayFlag, SPayFlag, "
             "Pay1Flag, Pay2Flag, Pay3Flag, upper(Name) AS UName")
      .arg(ItemColumns().join('+'));
}

// A row is pending when the body's pay flag is non-blank and its key is null, empty or blank, so
// six blanks count as pending. For receipts, the cut-off compares Recnum. For voids, it compares
// the first ten characters of SysDate, which is the date part when SysDate is stored as ISO text.
QString PendingDistributionSql(bool voids, Body body) {
  const QString table = ReceiptOrVoidTable(voids);
  const QString flag = PayFlagColumn(body), key = DisbNumColumn(body);
  const QString cutOff = voids ? QStringLiteral("substr(SysDate, 1, 10) <= ?") : QStringLiteral("Recnum <= ?");
  // Built once, on the first call; the body-specific parts are filled in on every call.
  static const QString copied =
      QStringLiteral(
          "Control, BillNo, AdjNo, Recnum, Name, Map3, Map4, Map5, %1, CPayFlag, TPayFlag, SPayFlag, "
          "Pay1Flag, Pay2Flag, Pay3Flag, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, "
          "PenPayment3, Overage, Refund")
          .arg(ItemColumnList());
  return QStringLiteral(
             "SELECT %1 FROM %2 WHERE %3 AND trim(ifnull(%4, '')) <> '' AND trim(ifnull(%5, '')) = '' "
             "ORDER BY Recnum")
      .arg(copied, table, cutOff, flag, key);
}

QString DistributionStampSql(bool voids, Body body) {
  return QStringLiteral("UPDATE %1 SET %2 = ? WHERE Recnum = ?").arg(ReceiptOrVoidTable(voids), DisbNumColumn(body));
}

// Clears the key in both tables, setting it back to six blanks wherever it equals `key`. The
// R-prefixed copies in void rows are left as they are.
void ClearDistributionKey(Db& db, Body body, const QString& key) {
  const QString column = DisbNumColumn(body);
  for (const char* table : {"TCReceipt", "TCVoidReceipt"})
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(QString::fromLatin1(table), column),
            {kUndistributed, key});
}

// max over the 0/1 comparisons gives 1 when any of the bill's receipts, voided or not, carries
// that body's flag.
void ForEachBillsPaidBodies(Db& db, const EachReceiptRow& each) {
  db.forEach(QStringLiteral("SELECT BillNo, max(trim(ifnull(CPayFlag, '')) <> '') AS C, "
                            "max(trim(ifnull(TPayFlag, '')) <> '') AS T, max(trim(ifnull(SPayFlag, '')) <> '') AS S "
                            "FROM TCReceipt GROUP BY BillNo"),
             {}, each);
}

// Through the LEFT JOIN, a receipt whose bill has no TCMaster row still comes, with HasBill 0 and
// BillFlag empty.
void ForEachCountyReceiptByBill(Db& db, const EachReceiptRow& each) {
  db.forEach(QStringLiteral("SELECT r.BillNo AS BillNo, r.Recnum AS Recnum, m.BillNo IS NOT NULL AS HasBill, "
                            "ifnull(m.CPayFlag, '') AS BillFlag, "
                            "EXISTS (SELECT 1 FROM TCVoidReceipt v WHERE v.Recnum = r.Recnum) AS Voided "
                            "FROM TCReceipt r LEFT JOIN TCMaster m ON m.BillNo = r.BillNo "
                            "WHERE trim(ifnull(r.CPayFlag, '')) <> '' ORDER BY r.BillNo, r.Recnum"),
             {}, each);
}

// The subquery picks the highest Recnum among the bill's county-paying receipts, voided ones
// included. `columns` is pasted into the statement as given.
void ForEachLastCountyReceiptOfAdjustedBills(Db& db, const QStringList& columns, const EachReceiptRow& each) {
  db.forEach(QStringLiteral("SELECT BillNo, CPayFlag, TPayFlag, SPayFlag, %1 FROM TCReceipt r "
                            "WHERE Recnum = (SELECT max(Recnum) FROM TCReceipt x WHERE x.BillNo = r.BillNo AND "
                            "trim(ifnull(x.CPayFlag, '')) <> '') AND BillNo IN (SELECT BillNo FROM TCAdjust)")
                 .arg(columns.join(QStringLiteral(", "))),
             {}, each);
}

void ForEachReceipt(Db& db, const EachReceiptRow& each) {
  db.forEach(QStringLiteral("SELECT * FROM TCReceipt ORDER BY Recnum"), {}, each);
}

// The receipt conditions sit in the ON clause, so they filter only the joined receipts; every
// installment bill still appears. The result carries both m's and r's Pay1Flag..Pay3Flag under the
// same names, so the two sets differ only by position.
const char* const kLatePayerPassSql =
    "SELECT m.BillNo, m.Control, m.Map3, m.Map4, m.Map5, m.Name, m.Pay1Flag, m.Pay2Flag, m.Pay3Flag, "
    "r.Recnum, r.RDate, r.Pay1Flag, r.Pay2Flag, r.Pay3Flag "
    "FROM TCMaster m LEFT JOIN TCReceipt r ON r.BillNo = m.BillNo AND r.VDate IS NULL "
    "AND trim(ifnull(r.SPayFlag, '')) <> '' "
    "WHERE m.SPayFlag = 'I' ORDER BY m.BillNo, r.Recnum";

// The existence column is unnamed. `order` is appended right after `where` with no space between,
// so it must begin with its own space, e.g. " ORDER BY v.Recnum".
QString VoidsInRangeSql(const QString& columns, const QString& where, const QString& order) {
  return QStringLiteral("SELECT ") + columns +
         QStringLiteral(", EXISTS (SELECT 1 FROM TCReceipt r WHERE r.Recnum = v.Recnum) FROM TCVoidReceipt v WHERE ") +
         where + order;
}

// The same splicing as for voids, with the receipt table aliased r and no added column.
QString ReceiptsInRangeSql(const QString& columns, const QString& where, const QString& order) {
  return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM TCReceipt r WHERE ") + where + order;
}
