#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/Db.h"

// A TCReceipt or TCVoidReceipt row for a test. Only the columns given are
// written; the others keep the schema's defaults, as in a row support typed in
// or an older release left. A column given twice keeps its last value in its
// first place.
//
//   ReceiptBuilder("201904150001").bill("000101", "    1").received("2019-04-15")
//       .flags("D", " ", " ").set("County", 12345).insert(db);
class ReceiptBuilder {
 public:
  explicit ReceiptBuilder(const QVariant& recnum);

  ReceiptBuilder& set(const QString& column, const QVariant& value);
  ReceiptBuilder& bill(const QVariant& control, const QVariant& billNo);
  ReceiptBuilder& received(const QVariant& rDate);
  // CPayFlag, TPayFlag, SPayFlag.
  ReceiptBuilder& flags(const QVariant& county, const QVariant& twp, const QVariant& school);
  // Pay1Flag, Pay2Flag, Pay3Flag.
  ReceiptBuilder& installmentFlags(const QVariant& pay1, const QVariant& pay2, const QVariant& pay3);
  // CDisbNum, TDisbNum, SDisbNum as posting leaves them: six blanks.
  ReceiptBuilder& undistributed();

  // Writes the row into TCReceipt.
  void insert(Db& db) const;
  // Writes the row into TCVoidReceipt.
  void insertVoid(Db& db) const;

 private:
  void insertInto(Db& db, const QString& table) const;
  QStringList columns_;
  QVariantList values_;
};
