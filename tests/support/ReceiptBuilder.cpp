/*
 * Builds one receipt row as parallel lists of column names and values, then inserts it with one
 * placeholder per column and the values bound in the same order. The named setters are shorthands
 * for set on fixed columns; insert and insertVoid differ only in the table.
 */
#include "ReceiptBuilder.h"

ReceiptBuilder::ReceiptBuilder(const QVariant& recnum) { set(QStringLiteral("Recnum"), recnum); }

ReceiptBuilder& ReceiptBuilder::set(const QString& column, const QVariant& value) {
  // A column set twice keeps its first position and takes the new value, so columns_ and values_
  // stay aligned and of one length.
  const qsizetype at = columns_.indexOf(column);
  if (at >= 0) {
    values_[at] = value;
  } else {
    columns_ << column;
    values_ << value;
  }
  return *this;
}

ReceiptBuilder& ReceiptBuilder::bill(const QVariant& control, const QVariant& billNo) {
  return set(QStringLiteral("Control"), control).set(QStringLiteral("BillNo"), billNo);
}

ReceiptBuilder& ReceiptBuilder::received(const QVariant& rDate) { return set(QStringLiteral("RDate"), rDate); }

ReceiptBuilder& ReceiptBuilder::flags(const QVariant& county, const QVariant& twp, const QVariant& school) {
  return set(QStringLiteral("CPayFlag"), county)
      .set(QStringLiteral("TPayFlag"), twp)
      .set(QStringLiteral("SPayFlag"), school);
}

ReceiptBuilder& ReceiptBuilder::installmentFlags(const QVariant& pay1, const QVariant& pay2, const QVariant& pay3) {
  return set(QStringLiteral("Pay1Flag"), pay1)
      .set(QStringLiteral("Pay2Flag"), pay2)
      .set(QStringLiteral("Pay3Flag"), pay3);
}

ReceiptBuilder& ReceiptBuilder::undistributed() {
  const QString blank(6, QChar(' '));
  return set(QStringLiteral("CDisbNum"), blank)
      .set(QStringLiteral("TDisbNum"), blank)
      .set(QStringLiteral("SDisbNum"), blank);
}

void ReceiptBuilder::insert(Db& db) const { insertInto(db, QStringLiteral("TCReceipt")); }

void ReceiptBuilder::insertVoid(Db& db) const { insertInto(db, QStringLiteral("TCVoidReceipt")); }

void ReceiptBuilder::insertInto(Db& db, const QString& table) const {
  // Columns Recnum and Control give "INSERT INTO TCReceipt (Recnum, Control) VALUES (?, ?)", bound
  // to values_ in order.
  db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, columns_.join(QStringLiteral(", ")),
                   QStringList(columns_.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
          values_);
}
