#pragma once
#include <QChar>
#include <QDate>
#include <QString>
#include <array>

#include "db/Db.h"
#include "core/Items.h"
#include "payments/PayPeriod.h"

// The amount of one taxing item at its body's pay level, and the differences
// from face that a receipt of that level records (discount: zero or less,
// penalty: zero or more; at most one of them non-zero).
struct ItemDue {
  Money shown;
  Money discountDiff;
  Money penaltyDiff;
  bool operator==(const ItemDue&) const = default;
};

enum class InstallmentColour { White, Green, Red, Yellow };

// The three school installments as the "Installment Payments" frame shows them.
struct InstallmentsDue {
  bool shown = false;  // the bill has installments (Payment1 greater than 0)
  std::array<Money, 3> amount{};
  std::array<QChar, 3> level{};       // 'F' or 'P' (installment 1 is always 'F')
  std::array<QString, 3> paidMark{};  // Pay1Flag..Pay3Flag as stored
  std::array<InstallmentColour, 3> colour{};
  QString status;  // "FACE", "PAST DATE!", "PENALTY" or "PAID IN FULL"
  QDate dueDate;   // the next late date; invalid when every installment is paid
  bool paid(int i) const { return !paidMark[size_t(i)].trimmed().isEmpty(); }
  bool allUnpaid() const { return !paid(0) && !paid(1) && !paid(2); }
  // The first installment is unpaid and past its late date: no installment can be ticked.
  bool firstPastDue() const { return colour[0] == InstallmentColour::Red; }
};

struct AmountsDue {
  std::array<ItemDue, kItemCount> items{};
  Money countyTotal, municipalTotal, schoolTotal, grandTotal;
  InstallmentsDue installments;
  const ItemDue& operator[](Item i) const { return items[size_t(i)]; }
};

// The amounts due of the bill's current row for the pay levels and the date
// received; the installment pay marks come from the master row, the late dates
// from the office's Millfile row. The Act 1 exclusion takes no part.
AmountsDue ComputeAmountsDue(const Row& current, const Row& master, const Row& millfile, const PayLevels& levels,
                             const QDate& received);

// The six tick boxes of a payment: the three bodies and the three school installments.
enum class TickBox { County, Twp, School, Pay1, Pay2, Pay3 };
struct Ticks {
  bool county = false, twp = false, school = false;
  std::array<bool, 3> pay{};
  bool anyInstallment() const { return pay[0] || pay[1] || pay[2]; }
  bool& operator[](TickBox b);
  bool operator==(const Ticks&) const = default;
};

// The click handling of a tick box whose value has just changed (by the user or
// by code): the boxes it unticks in turn run their own handling. An installment
// stays ticked only while the school is ticked and it is unpaid; installment 2
// only while installment 1 is ticked or paid, 3 only while 2 is ticked or paid;
// none while the first installment is past due.
void ApplyTickRules(Ticks& ticks, TickBox changed, const InstallmentsDue& installments);
// Sets a box and, when its value changes, runs its handling.
void SetTick(Ticks& ticks, TickBox box, bool value, const InstallmentsDue& installments);

// The amount proposed for the ticked choice, and how the ticked installments are paid.
struct ProposedPayment {
  Money amount;
  int autoTick = -1;  // the installment (1 or 2, counted from 0) the proposal ticks, else -1
  std::array<QChar, 3> level{QChar(' '), QChar(' '), QChar(' ')};  // 'F'/'P' while installments are ticked
  std::array<Money, 3> penaltyPart{};  // penalty minus face of each ticked installment paid with penalty
  Money penaltyPartSum() const { return penaltyPart[0] + penaltyPart[1] + penaltyPart[2]; }
};
// The total of the ticked choice. A body whose pay flag is set adds nothing; a
// school with a pay flag proposes its next unpaid installment (and ticks it).
ProposedPayment ProposePayment(const Row& current, const Row& master, const PayLevels& levels, const AmountsDue& due,
                               const Ticks& ticks);
// The installment the first proposal after a look-up ticks (school ticked, some
// installment paid): the next unpaid one, else -1.
int FirstProposalTick(const AmountsDue& due, const Ticks& ticks);

// The difference between the amount tendered and the total due of the ticked
// choice; in refund mode the whole amount.
Money PaymentDifference(Money tendered, const AmountsDue& due, const Ticks& ticks, bool refundMode);
