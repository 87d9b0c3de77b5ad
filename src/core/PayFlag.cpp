/*
 * Turns the stored text of a pay flag into a PayFlag and back, and decides from a bill's flags
 * whether the bill is paid in full. The school is paid in full only when its flag is set and
 * either is not "I" or all three installment flags are set.
 */
#include "core/PayFlag.h"

PayFlag PayFlag::fromText(const QString& text) {
  if (text.trimmed().isEmpty()) return None;
  // Only a single character that matches a known letter exactly gives that kind, so "d" or "DD"
  // become Other and keep their text.
  for (Kind k : {Discount, Face, Penalty, Installments, Exonerated})
    if (text.size() == 1 && text[0] == letterOf(k)) return k;
  PayFlag f(Other);
  f.other_ = text;
  return f;
}

QString PayFlag::text() const { return kind_ == Other ? other_ : QString(letter()); }

QChar PayFlag::letter() const {
  if (kind_ == Other && !other_.isEmpty()) return other_[0];
  return letterOf(kind_);
}

bool BillPayFlags::schoolPaidInFull() const {
  if (!school.isSet()) return false;
  if (school != PayFlag::Installments) return true;
  for (const PayFlag& f : installments)
    if (!f.isSet()) return false;
  return true;
}

bool BillPayFlags::paidInFull(const std::array<bool, 3>& collected) const {
  return (!collected[0] || county.isSet()) && (!collected[1] || municipal.isSet()) &&
         (!collected[2] || schoolPaidInFull());
}
