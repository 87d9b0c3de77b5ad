#pragma once
#include <QString>
#include <array>

#include "core/PayFlag.h"
#include "db/Db.h"

// The six pay-flag columns of a bill: the three bodies' and the three
// installments'.
inline constexpr std::array<const char*, 6> kPayFlagColumns{"CPayFlag", "TPayFlag", "SPayFlag",
                                                            "Pay1Flag", "Pay2Flag", "Pay3Flag"};

// The pay flag in a row's column (null reads as None).
PayFlag ReadPayFlag(const Row& row, const QString& column);
// The pay flags of a bill, receipt or refund row: CPayFlag, TPayFlag, SPayFlag
// and Pay1Flag .. Pay3Flag.
BillPayFlags ReadBillPayFlags(const Row& row);
