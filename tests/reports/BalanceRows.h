#pragma once
#include <QString>
#include <QStringList>
#include <map>

#include "db/Db.h"

// Rows for the balance summary tests, written straight into the test
// district's tables. Amounts are cents by column name; columns not named keep
// their defaults (0, or the empty text).
using Cents = std::map<QString, qint64>;

// Removes the test district's bills, adjustments, receipts and distributions;
// the office's rows stay.
void ClearDuplicate(Db& db);
// A TCMaster row. `flags` are CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag.
void AddBill(Db& db, const QString& billNo, const Cents& amounts,
             const QStringList& flags = {" ", " ", " ", " ", " ", " "});
// A TCAdjust row: the whole bill after the change.
void AddAdjustment(Db& db, const QString& billNo, int adjNo, const QString& adjFlag, const Cents& amounts);
// A row of TCReceipt, TCVoidReceipt, TCDistribution or TCVoidDistribution with
// the pay flags (CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag;
// missing ones blank) and amounts; each row gets a receipt number of its own.
void AddReceiptRow(Db& db, const QString& table, const QStringList& flags, const Cents& amounts);
