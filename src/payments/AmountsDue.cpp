/*
 * Works out, for a bill being paid, what each tax item shows at its body's pay level and the body
 * totals. For school bills with installments it also works out each installment's amount, level,
 * colour and status. SetTick applies ApplyTickRules after every change to the payment ticks, so
 * unticking one box can untick others in turn. ProposePayment and PaymentDifference read the ticks
 * together with ComputeAmountsDue's result: the first builds the amount to take, the second what
 * the tendered sum leaves over or short.
 */
#include "payments/AmountsDue.h"

#include "db/PayFlags.h"
#include "payments/BillLookup.h"

namespace {

// The final return covers a Body value outside the three cases, which then counts at face.
QChar LevelOf(const PayLevels& levels, Body body) {
  switch (body) {
    case Body::County: return levels.county;
    case Body::Municipal: return levels.municipal;
    case Body::School: return levels.school;
  }
  return PayFlag::letterOf(PayFlag::Face);
}

QString Numbered(const char* stem, int i) { return QString::fromLatin1(stem) + QString::number(i + 1); }

// The whole amount of a body's items at a level, from the bill's columns.
Money BodyAtLevel(const Row& bill, Body body, QChar level) {
  Money sum;
  const PayFlag at = PayFlag::fromLetter(level);
  for (const auto& item : kTaxItems) {
    if (item.body != body) continue;
    // A level other than discount, face or penalty adds nothing for the item.
    if (at == PayFlag::Discount)
      sum += bill.money(item.discount);
    else if (at == PayFlag::Face)
      sum += bill.money(item.face);
    else if (at == PayFlag::Penalty)
      sum += bill.money(item.penalty);
  }
  return sum;
}

}  // namespace

AmountsDue ComputeAmountsDue(const Row& current, const Row& master, const Row& millfile, const PayLevels& levels,
                             const QDate& received) {
  AmountsDue due;
  for (size_t i = 0; i < kTaxItems.size(); ++i) {
    const TaxItem& item = kTaxItems[i];
    const PayFlag level = PayFlag::fromLetter(LevelOf(levels, item.body));
    const Money face = current.money(item.face);
    ItemDue& d = due.items[i];
    // For example, face 100 with discount column 98 shows 98 and discountDiff -2; at face neither
    // difference is set.
    if (level == PayFlag::Discount) {
      d.shown = current.money(item.discount);
      d.discountDiff = d.shown - face;
    } else if (level == PayFlag::Penalty) {
      d.shown = current.money(item.penalty);
      d.penaltyDiff = d.shown - face;
    } else {
      d.shown = face;
    }
    switch (item.body) {
      case Body::County: due.countyTotal += d.shown; break;
      case Body::Municipal: due.municipalTotal += d.shown; break;
      case Body::School: due.schoolTotal += d.shown; break;
    }
  }
  due.grandTotal = due.countyTotal + due.municipalTotal + due.schoolTotal;

  InstallmentsDue& inst = due.installments;
  // Installments are shown only when Payment1 is positive; otherwise the installment part keeps
  // its defaults.
  if (current.money(QStringLiteral("Payment1")) <= Money()) return due;
  inst.shown = true;
  std::array<QDate, 3> late;
  for (int i = 0; i < 3; ++i) {
    late[size_t(i)] = millfile.date(Numbered("LatePayment", i) + QStringLiteral("Date"));
    inst.paidMark[size_t(i)] = master.text(Numbered("Pay", i) + QStringLiteral("Flag"));
    inst.colour[size_t(i)] = InstallmentColour::White;
  }
  inst.amount[0] = current.money(QStringLiteral("Payment1"));
  // The first installment is always shown at face.
  inst.level[0] = PayFlag::letterOf(PayFlag::Face);
  for (int i = 1; i < 3; ++i) {
    const PayFlag flag = PayFlag::fromText(inst.paidMark[size_t(i)]);
    const Money faceAmount = current.money(Numbered("Payment", i));
    const Money penaltyAmount = current.money(Numbered("PenPayment", i));
    bool atPenalty;
    // A Pay flag of face or penalty fixes the level. Otherwise the level is penalty unless the
    // late date is valid and received is on or before it, so a missing late date means penalty.
    if (flag == PayFlag::Face || flag == PayFlag::Penalty)
      atPenalty = flag == PayFlag::Penalty;
    else
      atPenalty = !(late[size_t(i)].isValid() && received <= late[size_t(i)]);
    inst.amount[size_t(i)] = atPenalty ? penaltyAmount : faceAmount;
    inst.level[size_t(i)] = PayFlag::letterOf(atPenalty ? PayFlag::Penalty : PayFlag::Face);
  }
  int firstUnpaid = -1;
  for (int i = 0; i < 3 && firstUnpaid < 0; ++i)
    if (!inst.paid(i)) firstUnpaid = i;
  if (firstUnpaid < 0) {
    inst.status = QStringLiteral("PAID IN FULL");
  } else {
    const QDate lateDate = late[size_t(firstUnpaid)];
    // The first unpaid installment sets the status. In time gives FACE (green), late on the first
    // installment gives PAST DATE! (red), and late on a later one gives PENALTY (yellow).
    const bool inTime = lateDate.isValid() && received <= lateDate;
    if (inTime) {
      inst.status = QStringLiteral("FACE");
      inst.colour[size_t(firstUnpaid)] = InstallmentColour::Green;
    } else if (firstUnpaid == 0) {
      inst.status = QStringLiteral("PAST DATE!");
      inst.colour[0] = InstallmentColour::Red;
    } else {
      inst.status = QStringLiteral("PENALTY");
      inst.colour[size_t(firstUnpaid)] = InstallmentColour::Yellow;
    }
    inst.dueDate = lateDate;
  }
  return due;
}

bool& Ticks::operator[](TickBox b) {
  switch (b) {
    case TickBox::County: return county;
    case TickBox::Twp: return twp;
    case TickBox::School: return school;
    case TickBox::Pay1: return pay[0];
    case TickBox::Pay2: return pay[1];
    case TickBox::Pay3: return pay[2];
  }
  // Reached only for a TickBox value outside the six cases.
  return county;
}

void SetTick(Ticks& ticks, TickBox box, bool value, const InstallmentsDue& inst) {
  // Returning when the value is unchanged ends the recursion: each untick in ApplyTickRules calls
  // SetTick, which applies the rules again for the box it cleared.
  if (ticks[box] == value) return;
  ticks[box] = value;
  ApplyTickRules(ticks, box, inst);
}

void ApplyTickRules(Ticks& t, TickBox changed, const InstallmentsDue& inst) {
  auto untick = [&](TickBox b) { SetTick(t, b, false, inst); };
  const bool red = inst.firstPastDue();
  switch (changed) {
    case TickBox::County:
    case TickBox::Twp: break;
    case TickBox::School:
      if (!t.school) {
        untick(TickBox::Pay1);
        untick(TickBox::Pay2);
        untick(TickBox::Pay3);
      }
      break;
    case TickBox::Pay1:
      // Pay1 cannot stay ticked without school, once it is paid, or while the first installment is
      // past due. With Pay1 clear, Pay2 and Pay3 are cleared too.
      if (!t.school) untick(TickBox::Pay1);
      if (inst.paid(0)) untick(TickBox::Pay1);
      if (red) untick(TickBox::Pay1);
      if (!t.pay[0]) {
        untick(TickBox::Pay2);
        untick(TickBox::Pay3);
      }
      break;
    case TickBox::Pay2:
      if (!t.school) untick(TickBox::Pay2);
      if (inst.paid(1)) untick(TickBox::Pay2);
      // If Pay1 was ticked while the first installment is past due, clearing it here also clears
      // Pay2 and Pay3 through Pay1's rules.
      if (red) untick(TickBox::Pay1);
      // Installments go in order: Pay2 needs Pay1 ticked or already paid, and Pay3 needs Pay2
      // ticked or already paid.
      if (!t.pay[0] && !inst.paid(0)) untick(TickBox::Pay2);
      if (!t.pay[1] && !inst.paid(1)) untick(TickBox::Pay3);
      break;
    case TickBox::Pay3:
      if (!t.school) untick(TickBox::Pay3);
      if (inst.paid(2)) untick(TickBox::Pay3);
      if (red) untick(TickBox::Pay1);
      if (!t.pay[1] && !inst.paid(1)) untick(TickBox::Pay3);
      break;
  }
}

ProposedPayment ProposePayment(const Row& current, const Row& master, const PayLevels& levels, const AmountsDue& due,
                               const Ticks& ticks) {
  ProposedPayment p;
  // County and municipal amounts are added at their body's level only when the master's pay flag
  // for that body is not set.
  if (ticks.county && !ReadPayFlag(master, QStringLiteral("CPayFlag")).isSet())
    p.amount += BodyAtLevel(current, Body::County, levels.county);
  if (ticks.twp && !ReadPayFlag(master, QStringLiteral("TPayFlag")).isSet())
    p.amount += BodyAtLevel(current, Body::Municipal, levels.municipal);
  const InstallmentsDue& inst = due.installments;
  if (ticks.school) {
    // School ticked with no installment ticked: an unset SPayFlag takes the whole school amount at
    // its level, and all installments unpaid take the school total. Otherwise it takes the next
    // unpaid of installments 2 and 3, and that installment's index goes to autoTick.
    if (!ticks.anyInstallment()) {
      if (!ReadPayFlag(master, QStringLiteral("SPayFlag")).isSet()) {
        p.amount += BodyAtLevel(current, Body::School, levels.school);
      } else if (inst.allUnpaid()) {
        p.amount += due.schoolTotal;
      } else if (!inst.paid(1)) {
        p.amount += inst.amount[1];
        p.autoTick = 1;
      } else if (!inst.paid(2)) {
        p.amount += inst.amount[2];
        p.autoTick = 2;
      }
    } else {
      for (size_t i = 0; i < 3; ++i)
        if (ticks.pay[i]) p.amount += inst.amount[i];
    }
  }
  if (ticks.anyInstallment()) {
    for (int i = 0; i < 3; ++i) {
      if (ticks.pay[size_t(i)] && PayFlag::fromLetter(inst.level[size_t(i)]) == PayFlag::Penalty) {
        // For example, PenPayment2 330 and Payment2 300 give a penaltyPart[1] of 30 for a ticked
        // second installment at penalty.
        p.penaltyPart[size_t(i)] = current.money(Numbered("PenPayment", i)) - current.money(Numbered("Payment", i));
        p.level[size_t(i)] = PayFlag::letterOf(PayFlag::Penalty);
      } else {
        p.level[size_t(i)] = PayFlag::letterOf(PayFlag::Face);
      }
    }
  }
  return p;
}

// Gives the installment index to tick first: -1 without school, without shown installments, with
// all installments unpaid, or with installments 2 and 3 both paid.
int FirstProposalTick(const AmountsDue& due, const Ticks& ticks) {
  const InstallmentsDue& inst = due.installments;
  if (!ticks.school || !inst.shown || inst.allUnpaid()) return -1;
  if (!inst.paid(1)) return 1;
  if (!inst.paid(2)) return 2;
  return -1;
}

// Refund mode returns the tendered sum unchanged. Otherwise each ticked body's total is
// subtracted, school as either its whole total or its ticked installments. For example, tendered
// 500 with a county total of 120 and a ticked first installment of 300 leaves 80.
Money PaymentDifference(Money tendered, const AmountsDue& due, const Ticks& ticks, bool refundMode) {
  if (refundMode) return tendered;
  Money d = tendered;
  if (ticks.county) d -= due.countyTotal;
  if (ticks.twp) d -= due.municipalTotal;
  if (ticks.school) {
    if (!ticks.anyInstallment())
      d -= due.schoolTotal;
    else
      for (size_t i = 0; i < 3; ++i)
        if (ticks.pay[i]) d -= due.installments.amount[i];
  }
  return d;
}
