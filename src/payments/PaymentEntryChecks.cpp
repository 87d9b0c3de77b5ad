/*
 * Runs Accept's checks in a fixed order: a body ticked, the date, the payor, the check number,
 * then the amount. It stops at the first refusal and returns whatever passed before it. The payor,
 * check number and amount are rechecked only when they changed since they last passed or are
 * empty. An unchanged box leaves its optional unset in the result.
 */
#include "payments/PaymentEntryChecks.h"

#include "core/Dates.h"
#include "core/PublicFunctions.h"

namespace {

const QString kTitle = QStringLiteral("Receive Payment");

PaymentEntryProblem InvalidAmount() {
  return {QStringLiteral("Invalid Payment Amount"), QStringLiteral("Enter Payment Amount"),
          QStringLiteral("txtAmount")};
}

// Whether a box is checked again: changed since it last passed, or empty.
bool Changed(const QString& text, const QString& last) {
  // Comparing trimmed text means added spaces are not a change; an empty box is always rechecked
  // so it cannot pass by matching an empty last value.
  return text.trimmed() != last.trimmed() || text.trimmed().isEmpty();
}

}  // namespace

std::optional<PaymentEntryProblem> CheckDateReceived(const QString& text) {
  if (ParseTypedDate(text)) return std::nullopt;
  return PaymentEntryProblem{QStringLiteral("Invalid Date Received"), QStringLiteral("Enter Date Received"),
                             QStringLiteral("txtDate")};
}

std::optional<PaymentEntryProblem> CheckTypedAmount(const QString& text) {
  const auto amount = Money::parse(text);
  if (!amount) return InvalidAmount();
  if (*amount <= Money())
    return PaymentEntryProblem{QStringLiteral("Payment Amount Must Be Greater Than Zero"),
                               QStringLiteral("Enter Payment Amount"), QStringLiteral("txtAmount")};
  return std::nullopt;
}

CheckedPayment CheckPaymentEntry(const PaymentEntry& entry) {
  CheckedPayment out;
  // Copies the problem into the result built so far, so a date that already passed stays in
  // `received`.
  auto refuse = [&out](PaymentEntryProblem p) {
    out.problem = std::move(p);
    return out;
  };
  if (!entry.county && !entry.twp && !entry.school)
    return refuse({QStringLiteral("County, Twp/Boro/City and/or School Payment must be checked"), kTitle, QString()});
  if (auto p = CheckDateReceived(entry.date)) return refuse(*p);
  out.received = ParseTypedDate(entry.date);

  if (Changed(entry.payor, entry.lastPayor)) {
    if (entry.payor.trimmed().isEmpty())
      return refuse(
          {QStringLiteral("Payor Must Be Specified"), QStringLiteral("Enter Payor"), QStringLiteral("txtPayor")});
    // "o" in any case, with spaces around it, becomes the owner's trimmed name; any other payor is
    // kept as typed, untrimmed.
    out.payor = entry.payor.trimmed().toUpper() == QStringLiteral("O") ? entry.ownerName.trimmed() : entry.payor;
  }
  if (Changed(entry.checknum, entry.lastCheckNum)) {
    if (entry.checknum.trimmed().isEmpty())
      return refuse({QStringLiteral("Check Number/Cash Must Be Specified"), QStringLiteral("Enter Check Number"),
                     QStringLiteral("txtChecknum")});
    out.checknum = entry.checknum.trimmed().toUpper() == QStringLiteral("C") ? QStringLiteral("CASH") : entry.checknum;
  }
  QString amount = entry.amount;
  if (Changed(entry.amount, entry.lastAmount)) {
    if (auto p = CheckTypedAmount(entry.amount)) return refuse(*p);
    // The parse already succeeded in CheckTypedAmount; the value is reformatted, e.g. "1234.5"
    // becomes "$1,234.50".
    amount = FormatMask(*Money::parse(entry.amount), kTenderMask);
    out.amount = amount;
  }
  // Either the freshly masked text or the unchanged box text; an unchanged amount must still parse
  // above zero, else the generic invalid-amount refusal is given.
  const auto tendered = Money::parse(amount);
  if (!tendered || *tendered <= Money()) return refuse(InvalidAmount());
  out.tendered = *tendered;
  return out;
}
