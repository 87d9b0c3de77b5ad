/*
 * Reads a bill row's pay-flag columns, parsing each through PayFlag::fromText; the installment
 * columns are named Pay1Flag through Pay3Flag.
 */
#include "db/PayFlags.h"

PayFlag ReadPayFlag(const Row& row, const QString& column) { return PayFlag::fromText(row.text(column)); }

BillPayFlags ReadBillPayFlags(const Row& row) {
  BillPayFlags f;
  f.county = ReadPayFlag(row, QStringLiteral("CPayFlag"));
  f.municipal = ReadPayFlag(row, QStringLiteral("TPayFlag"));
  f.school = ReadPayFlag(row, QStringLiteral("SPayFlag"));
  for (int i = 0; i < 3; ++i) f.installments[size_t(i)] = ReadPayFlag(row, QStringLiteral("Pay%1Flag").arg(i + 1));
  return f;
}
