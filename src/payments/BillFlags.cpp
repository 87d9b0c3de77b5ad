/*
 * Reads a bill's six pay flags from a TCMaster row and checks them against the flags a desk saw at
 * look-up. The same column list drives both the row reading and the SELECT, so the two always
 * agree on columns and order.
 */
#include "payments/BillFlags.h"

namespace {
const std::array<QString, 6> kFlagColumns{QStringLiteral("CPayFlag"), QStringLiteral("TPayFlag"),
                                          QStringLiteral("SPayFlag"), QStringLiteral("Pay1Flag"),
                                          QStringLiteral("Pay2Flag"), QStringLiteral("Pay3Flag")};
}  // namespace

BillFlags BillFlags::Of(const Row& master) {
  BillFlags f;
  for (size_t i = 0; i < kFlagColumns.size(); ++i) f.flags[i] = master.text(kFlagColumns[i]).trimmed();
  return f;
}

bool BillUnchanged(Db& db, const QString& billNo, const BillFlags& seen) {
  // Built once, as a function-local static, listing the columns in kFlagColumns order, so the row
  // handed to Of holds every column Of reads.
  static const QString sql = QStringLiteral("SELECT %1 FROM TCMaster WHERE BillNo = ?")
                                 .arg(QStringList(kFlagColumns.begin(), kFlagColumns.end()).join(QStringLiteral(", ")));
  const auto bill = db.queryOne(sql, {billNo});
  // A bill no longer on file gives false, so a deleted bill counts as changed.
  return bill && BillFlags::Of(*bill) == seen;
}

void RequireBillUnchanged(Db& db, const QString& billNo, const BillFlags& seen) {
  if (!BillUnchanged(db, billNo, seen)) throw BillChangedElsewhere();
}
