#pragma once
#include <QString>

#include "core/PayFlag.h"
#include "db/Db.h"

// The pay flag in a row's column (null reads as None).
PayFlag ReadPayFlag(const Row& row, const QString& column);
// The pay flags of a bill, receipt or refund row: CPayFlag, TPayFlag, SPayFlag
// and Pay1Flag .. Pay3Flag.
BillPayFlags ReadBillPayFlags(const Row& row);
