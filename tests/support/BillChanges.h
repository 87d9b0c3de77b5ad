#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>

class Db;

// Records a change of a bill for the report tests, the way the
// adjustment window leaves it: a new TCAdjust row numbered adjNo holding the
// whole bill after the change (a copy of the bill's latest state with the given
// columns changed), AdjFlag "A" for an adjustment or "X" for an exoneration,
// and the bill's TCMaster.AdjFlag set to "A".
void RecordChange(Db& db, const QString& billNo, int adjNo, const QDate& date, const QString& flag,
                  const QString& reason, const QVariantMap& changed);

// An exoneration of every item: the row after it holds no tax.
QVariantMap NoTax();
