/*
 * Helpers for the bill display: picking the pay period for a date, finding the row whose amounts
 * apply, and reading that row's amounts at a period.
 */
#include "inquiry/BillDisplay.h"

#include "core/PayFlag.h"

const char* const kIncompleteAdjustment =
    "The system has detected an incomplete adjustment transaction. Please got to the UTILITIES menu and run the "
    "VERIFY DATA INTEGRITY option to correct this issue.";

QChar PayPeriodOn(const QDate& today, const QDate& discDate, const QDate& faceDate2) {
  // Periods are checked in order and the dates are inclusive. For example, today 03/31 with
  // DiscDate 03/31 gives the discount letter, while an invalid DiscDate falls through to the face
  // check.
  if (discDate.isValid() && today <= discDate) return PayFlag::letterOf(PayFlag::Discount);
  if (faceDate2.isValid() && today <= faceDate2) return PayFlag::letterOf(PayFlag::Face);
  return PayFlag::letterOf(PayFlag::Penalty);
}

std::optional<Row> CurrentBillRow(Db& db, const Row& master) {
  // Any AdjFlag other than "A" shows the master row itself. For "A", the row with the highest
  // AdjNo wins, and no row yields nullopt.
  if (master.text("AdjFlag") != QLatin1String("A")) return master;
  return db.queryOne(QStringLiteral("SELECT * FROM TCAdjust WHERE BillNo = ? ORDER BY AdjNo DESC LIMIT 1"),
                     {master.text("BillNo")});
}

std::array<Money, kItemCount> AmountsAtPeriod(const Row& bill, QChar period) {
  std::array<Money, kItemCount> out{};
  for (size_t i = 0; i < kTaxItems.size(); ++i) {
    const TaxItem& t = kTaxItems[i];
    const PayFlag at = PayFlag::fromLetter(period);
    // Any flag other than Discount or Face reads the penalty column.
    const char* column = at == PayFlag::Discount ? t.discount : at == PayFlag::Face ? t.face : t.penalty;
    out[i] = bill.money(column);
  }
  return out;
}
