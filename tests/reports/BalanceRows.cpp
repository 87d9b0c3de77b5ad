/*
 * Inserts the rows the balance tests need. Insert appends the six pay flag columns, filling
 * missing flags with a blank, and the given amount columns, then binds every value through its own
 * placeholder. AddBill writes TCMaster rows for district 25, ward 0, and AddAdjustment writes
 * TCAdjust rows without pay flags. AddReceiptRow writes receipt, void and distribution rows with
 * generated receipt numbers, and ClearDuplicate empties all of these tables.
 */
#include "BalanceRows.h"

namespace {

// The i-th flag passed goes to the i-th column: county, municipal, school, then installments 1 to
// 3.
const QStringList kFlagColumns = {"CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"};

void Insert(Db& db, const QString& table, QStringList columns, QVariantList values, const QStringList& flags,
            const Cents& amounts) {
  for (int i = 0; i < kFlagColumns.size(); ++i) {
    columns << kFlagColumns[i];
    // A blank fills missing flags, while an explicit empty string stays empty.
    values << (i < flags.size() ? flags[i] : QStringLiteral(" "));
  }
  for (const auto& [column, cents] : amounts) {
    columns << column;
    values << cents;
  }
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", ")), values);
}

}  // namespace

void ClearDuplicate(Db& db) {
  // One transaction, so the tables are cleared together.
  Transaction tx(db);
  for (const char* t :
       {"TCMaster", "TCAdjust", "TCAdds", "TCReceipt", "TCVoidReceipt", "TCDistribution", "TCVoidDistribution"})
    db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
  tx.commit();
}

void AddBill(Db& db, const QString& billNo, const Cents& amounts, const QStringList& flags) {
  // Control is the trimmed bill number, so '    1' is stored as '1'.
  Insert(db, "TCMaster", {"District", "Ward", "BillNo", "Control"}, {"25", "0", billNo, billNo.trimmed()}, flags,
         amounts);
}

void AddAdjustment(Db& db, const QString& billNo, int adjNo, const QString& adjFlag, const Cents& amounts) {
  QStringList columns{"BillNo", "AdjNo", "AdjFlag", "AdjDate"};
  QVariantList values{billNo, adjNo, adjFlag, "2019-05-01"};
  for (const auto& [column, cents] : amounts) {
    columns << column;
    values << cents;
  }
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.exec(QStringLiteral("INSERT INTO TCAdjust (%1) VALUES (%2)").arg(columns.join(", "), marks.join(", ")), values);
}

void AddReceiptRow(Db& db, const QString& table, const QStringList& flags, const Cents& amounts) {
  // The counter lives across tests in the process. Receipt numbers run from 201904150001 upward
  // and wrap to 0000 after 9999.
  static int sequence = 0;
  const QString recnum = QStringLiteral("20190415%1").arg(++sequence % 10000, 4, 10, QChar('0'));
  QStringList columns{"Recnum", "BillNo", "RDate"};
  // Every receipt-like row is on bill '    1'.
  QVariantList values{recnum, "    1", "2019-04-15"};
  if (table == QLatin1String("TCVoidReceipt")) {
    // Voids also carry their void and system dates.
    columns << "VDate"
            << "SysDate";
    values << "2019-04-16"
           << "2019-04-16 10:00:00";
  }
  // TCDistribution and TCVoidDistribution have no RDate; its value sits at index 2 in both lists.
  if (table.contains(QLatin1String("Distribution"))) {
    columns.removeOne("RDate");
    values.removeAt(2);
  }
  Insert(db, table, columns, values, flags, amounts);
}
