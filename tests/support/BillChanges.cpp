/*
 * RecordChange copies the bill's latest state into a new TCAdjust row with one INSERT … SELECT.
 * The source is its highest-numbered TCAdjust row, or TCMaster when none exists. It then writes
 * each changed column with its own UPDATE and flags TCMaster. NoTax maps every item column to 0.
 */
#include "support/BillChanges.h"

#include "core/Dates.h"
#include "db/Db.h"
#include "core/Items.h"

void RecordChange(Db& db, const QString& billNo, int adjNo, const QDate& date, const QString& flag,
                  const QString& reason, const QVariantMap& changed) {
  const QStringList adjustColumns = db.columns(QStringLiteral("TCAdjust"));
  const QStringList masterColumns = db.columns(QStringLiteral("TCMaster"));
  // max() over no rows gives NULL, so a null `last` means the bill has no change recorded yet.
  const QVariant last = db.scalar(QStringLiteral("SELECT max(AdjNo) FROM TCAdjust WHERE BillNo = ?"), {billNo});
  QStringList copied;
  QStringList from;
  for (const QString& c : adjustColumns) {
    // These four columns take the arguments instead of being copied.
    if (c.compare(QLatin1String("AdjNo"), Qt::CaseInsensitive) == 0 ||
        c.compare(QLatin1String("AdjDate"), Qt::CaseInsensitive) == 0 ||
        c.compare(QLatin1String("AdjFlag"), Qt::CaseInsensitive) == 0 ||
        c.compare(QLatin1String("Reason"), Qt::CaseInsensitive) == 0)
      continue;
    // When copying from TCMaster, only columns that both tables have are copied.
    if (last.isNull() && !masterColumns.contains(c, Qt::CaseInsensitive)) continue;
    copied << c;
  }
  // TCMaster keeps its own map reference; a TCAdjust row's is left empty.
  QStringList selected = copied;
  for (QString& c : selected)
    if (c.compare(QLatin1String("MapRef"), Qt::CaseInsensitive) == 0) c = QStringLiteral("''");
  const QString source = last.isNull()
                             ? QStringLiteral("FROM TCMaster WHERE BillNo = ?")
                             : QStringLiteral("FROM TCAdjust WHERE BillNo = ? AND AdjNo = %1").arg(last.toInt());
  // Parameters bind by position: the four in the select list come before the WHERE's BillNo, so
  // the argument order must match.
  db.exec(QStringLiteral("INSERT INTO TCAdjust (%1, AdjNo, AdjDate, AdjFlag, Reason) SELECT %2, ?, ?, ?, ? %3")
              .arg(copied.join(", "), selected.join(", "), source),
          {adjNo, IsoDate(date), flag, reason, billNo});
  // Each key becomes a column name in the SQL text; only the value is bound.
  for (auto it = changed.begin(); it != changed.end(); ++it)
    db.exec(QStringLiteral("UPDATE TCAdjust SET %1 = ? WHERE BillNo = ? AND AdjNo = ?").arg(it.key()),
            {it.value(), billNo, adjNo});
  db.exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = ?"), {billNo});
}

QVariantMap NoTax() {
  QVariantMap m;
  for (const QString& c : ItemColumns()) m[c] = 0;
  return m;
}
