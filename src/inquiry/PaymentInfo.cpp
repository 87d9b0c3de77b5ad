/*
 * Writes a bill's payment history as text, one receipt at a time in the order ReceiptsOfBill
 * returns them. For each receipt it reads the item amounts and pay flags and sums them per taxing
 * body. It then writes paragraphs for bodies paid at a level and for school installments, then
 * refund and overage lines. A void block subtracts that receipt's sums from the running total. A
 * static initializer hands the builder to the adjustment window's hook, and ShowPaymentInformation
 * stores and shows the result.
 */
#include "inquiry/PaymentInfo.h"
#include "db/ItemRows.h"

#include "adjustments/WindowHandOffs.h"
#include "db/Db.h"
#include "core/Items.h"
#include "db/Office.h"
#include "db/Receipts.h"
#include "db/PayFlags.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"

namespace {

const QString kEnd = QStringLiteral("\n\r");  // every line ends LF CR
const QString kIndent(10, QLatin1Char(' '));

// Dollar amounts use a thousands-grouped mask with two decimals.
QString Amount(Money m) { return FormatMask(m, QStringLiteral("$###,###,###.00")); }

// Any other flag, including an empty one, gives an empty word, so the municipal heading then has
// no body name.
QString MunicipalWord(const QString& btFlag) {
  if (btFlag == QLatin1String("T")) return QStringLiteral("TOWNSHIP");
  if (btFlag == QLatin1String("B")) return QStringLiteral("BOROUGH");
  if (btFlag == QLatin1String("C")) return QStringLiteral("CITY");
  return QString();
}

// Every flag other than Discount or Face is named PENALTY. Callers pass only flags accepted by
// PaidAtLevel, or an installment flag of Face or Penalty.
QString Level(PayFlag flag) {
  if (flag == PayFlag::Discount) return QStringLiteral("DISCOUNT");
  if (flag == PayFlag::Face) return QStringLiteral("FACE");
  return QStringLiteral("PENALTY");
}

bool PaidAtLevel(PayFlag flag) {
  return flag == PayFlag::Discount || flag == PayFlag::Face || flag == PayFlag::Penalty;
}

// Adds face, discount and penalty of every tax item belonging to the body.
Money BodySum(const ItemAmounts& a, Body body) {
  Money sum;
  for (const TaxItem& t : kTaxItems) {
    if (t.body != body) continue;
    const ItemAmount& x = a[t.item];
    sum += x.face + x.discount + x.penalty;
  }
  return sum;
}

// The heading line, then three indented lines (payor; receipt and check; credit date and amount),
// then a blank line.
QString Paragraph(const QString& heading, const Row& r, Money amount) {
  return heading + kEnd + kIndent + QStringLiteral("Paid By: ") + r.text("Payor") + kEnd + kIndent +
         QStringLiteral("Receipt #: ") + r.text("Recnum") + QStringLiteral(" - Check #: ") + r.text("Checknum") + kEnd +
         kIndent + QStringLiteral("Date Credited: ") + r.date("RDate").toString(QStringLiteral("MM/dd/yyyy")) +
         QStringLiteral(" - Amount Paid: ") + Amount(amount) + kEnd + kEnd;
}

}  // namespace

QString BuildPaymentInfo(Db& db, const QString& billNo, const QString& btFlag) {
  const QString word = MunicipalWord(btFlag);
  QString text;
  Money total;
  const Rows receipts = ReceiptsOfBill(db, billNo);
  for (const Row& r : receipts) {
    const ItemAmounts items = ItemAmountsOf(r);
    const BillPayFlags flags = ReadBillPayFlags(r);
    const PayFlag c = flags.county, t = flags.municipal, s = flags.school;
    const Money county = BodySum(items, Body::County), municipal = BodySum(items, Body::Municipal),
                school = BodySum(items, Body::School);
    if (PaidAtLevel(c))
      text += Paragraph(QStringLiteral("The COUNTY portion of this bill has been paid in full at %1.").arg(Level(c)), r,
                        county);
    // County and municipal sums count toward the total even when no paragraph was written for
    // them. The school sum counts only when paid at a level.
    total += county;
    if (PaidAtLevel(t))
      text += Paragraph(QStringLiteral("The %1 portion of this bill has been paid in full at %2.").arg(word, Level(t)),
                        r, municipal);
    total += municipal;
    if (PaidAtLevel(s)) {
      text += Paragraph(QStringLiteral("The SCHOOL portion of this bill has been paid in full at %1.").arg(Level(s)), r,
                        school);
      total += school;
    } else if (s == PayFlag::Installments) {
      // Installments 1 to 3 read flags.installments[0..2]. Only Face and Penalty installments are
      // listed, e.g. Payment2 100 plus PenPayment2 10 at Penalty shows $110.00.
      for (int n = 1; n <= 3; ++n) {
        const PayFlag flag = flags.installments[size_t(n - 1)];
        if (flag != PayFlag::Face && flag != PayFlag::Penalty) continue;
        Money amount = r.money(QStringLiteral("Payment%1").arg(n));
        if (flag == PayFlag::Penalty) amount += r.money(QStringLiteral("PenPayment%1").arg(n));
        text += Paragraph(
            QStringLiteral("The SCHOOL PAYMENT #%1 portion of this bill has been paid at %2.").arg(n).arg(Level(flag)),
            r, amount);
        total += amount;
      }
    }
    const Money refund = r.money("Refund"), overage = r.money("Overage");
    // Only positive refunds and overages are written and added to the total.
    if (refund > Money()) {
      text += QStringLiteral("There was a refund of ") + Amount(refund) + QStringLiteral(" issued to:") + kEnd;
      // A refund row deleted by a void leaves the amount line alone.
      if (auto p = db.queryOne(QStringLiteral("SELECT * FROM TCRefund WHERE RecNum = ? ORDER BY RecNumID"),
                               {r.text("Recnum")})) {
        text += kIndent + p->text("Name") + kEnd;
        // Address lines appear only when not blank; the city line reads "City, ST.  Zip" with the
        // city trimmed.
        if (!p->text("Addr1").trimmed().isEmpty()) text += kIndent + p->text("Addr1") + kEnd;
        if (!p->text("Addr2").trimmed().isEmpty()) text += kIndent + p->text("Addr2") + kEnd;
        if (!p->text("City").trimmed().isEmpty())
          text += kIndent + p->text("City").trimmed() + QStringLiteral(", ") + p->text("State") +
                  QStringLiteral(".  ") + p->text("ZipCode") + kEnd;
        text += kIndent + p->text("Desc1") + kEnd;
      }
      text += kEnd;
      total += refund;
    }
    if (overage > Money()) {
      text += QStringLiteral("There was an overage/underage of ") + Amount(overage) + kEnd + kEnd;
      total += overage;
    }
    if (auto v = VoidOfReceipt(db, r.text("Recnum"))) {
      text += QStringLiteral("RECEIPT # ") + v->text("Recnum") + QStringLiteral(" WAS VOIDED ON ") +
              ShortDate(v->value("VDate")) + QStringLiteral(".") + kEnd;
      text += QStringLiteral("REASON: ") + v->text("Reason") + kEnd + kEnd;
      // The void backs out the receipt's three body sums, refund and overage. Installment amounts
      // added above are not part of this subtraction.
      total -= county + municipal + school + refund + overage;
    }
  }
  // The total line appears only when some receipt produced text. Refund-paid lines are appended
  // either way, each starting with a blank line.
  if (!text.isEmpty()) text += QStringLiteral("TOTAL PAID: ") + Amount(total) + kEnd;
  const Rows refundsPaid =
      db.query(QStringLiteral("SELECT Refund FROM TCRefundPaid WHERE BillNo = ? ORDER BY RDate"), {billNo});
  for (const Row& p : refundsPaid)
    text +=
        kEnd + QStringLiteral("There was a refund on a previously paid bill of ") + Amount(p.money("Refund")) + kEnd;
  return text;
}

QString BuildPaymentInfo(Db& db, const QString& billNo) {
  auto office = OfficeTwpboro(db);
  // With no office row, BTFlag is empty and the municipal portion goes unnamed.
  return BuildPaymentInfo(db, billNo, office ? office->text("BTFlag") : QString());
}

// The adjustment window shows the same history through its hand-off hook.
namespace {
// Runs while the program loads, so the hook is set before any adjustment window asks for payment
// history.
[[maybe_unused]] const bool builderInstalled = [] {
  SetPaymentInfoBuilder([](Db& db, const Row& bill, const Row& twpboro) {
    return BuildPaymentInfo(db, bill.text("BillNo"), twpboro.text("BTFlag"));
  });
  return true;
}();
}  // namespace

bool ShowPaymentInformation(const QString& text) {
  // The global is set even for blank text, so it always holds the last text offered.
  gPaymentInfoText = text;
  if (text.trimmed().isEmpty()) return false;
  MsgBox(text, MsgButtons::Ok, MsgIcon::None, QStringLiteral("Payment Information"));
  return true;
}
