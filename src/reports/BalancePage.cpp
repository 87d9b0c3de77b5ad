/*
 * Builds the text lines of one balance summary page for one item: the heading, the duplicate
 * block, the receipts block with the balance still to collect, and the distribution block with
 * what is yet to be disbursed. PageWriter keeps running totals (net duplicate bills and amount,
 * and a Net each for receipts and disbursements) that each block fills as it prints. The balance
 * lines after a block read those totals, so lines() must run its steps in this order. out_ only
 * grows, so a writer serves one page.
 */
#include "reports/BalancePage.h"

#include "printing/FixedText.h"
#include "core/PublicFunctions.h"

namespace {

const QString kCountMask = QStringLiteral("###,##0");
// The non-taxable count prints in parentheses because it stands apart from the net: duplicate()
// never adds NonTaxableRS to the totals.
const QString kParenCountMask = QStringLiteral("(###,##0)");
const QString kAmountMask = QStringLiteral("$###,###,##0.00");
const QString kGap(5, ' ');          // between two figures
const QString kNoDiscount(25, ' ');  // a penalty figure straight after the face figure
const QString kRule(132, '-');

QString Count(qint64 n) { return FormatRightAligned(n, kCountMask); }
QString Amount(Money m) { return FormatRightAligned(m, kAmountMask); }

// A label of 65 characters; `level` (Face, Discount, Penalty) stands from
// column 42 on, two blanks clear of the longest caption before it ("Voided
// Receipts Reported As Distributed").
QString Label(const char* text, const char* level = nullptr) {
  // Example: Label("Receipts Taken", "Face") is "Receipts Taken" fitted to 41 characters and
  // "Face" fitted to 24. That is 65 in all, the same width as a label without a level.
  if (!level) return FixedLeft(QString::fromLatin1(text), 65);
  return FixedLeft(QString::fromLatin1(text), 41) + FixedLeft(QString::fromLatin1(level), 24);
}

// The running totals of a block of collection lines.
struct Net {
  qint64 bills = 0;
  Money face, discount, penalty;
};

// The figures of one collection line before they are printed.
struct LineFigures {
  qint64 bills = 0;
  Money face, difference;  // the difference is the discount or the penalty column
};

class PageWriter {
 public:
  // k_ indexes this item in every per-item array, and collection_ is the figures of the item's
  // body. Folding applies only to the School item with InstallmentLines::Folded.
  PageWriter(const BalanceFigures& f, Item item, InstallmentLines installments)
      : f_(f),
        k_(size_t(item)),
        collection_(f.collection(ItemInfo(item).body)),
        folded_(installments == InstallmentLines::Folded && item == Item::School) {}

  QStringList lines(const QString& title, const QDate& today, int page) {
    heading(title, today, page);
    duplicate();
    for (int i = 0; i < 5; ++i) out_ << QString();
    collectionBlock(ReceiptTable::Receipt, "Receipts Taken", ReceiptTable::Void, "Voided Receipts", receipts_);
    out_ << kRule;
    out_ << totalLine(Label("Current Net Receipts Taken"), receipts_);
    out_ << QString() << QString();
    out_ << Label("Exonerated Bills Marked As Paid (Zero Value)") + Count(collection_.zeroValueCount());
    out_ << QString();
    // Unfolded: net duplicate bills less net receipts, with the zero-value count added back, e.g.
    // 1,000 - 300 + 5 = 705. The folded School page instead takes off the bills whose school tax
    // is paid in full, e.g. 1,000 - 280 = 720. The amount is the net duplicate less net receipts
    // at face either way.
    const qint64 balanceBills = folded_ ? netDuplicateBills_ - f_.PaidSchoolBills
                                        : netDuplicateBills_ - receipts_.bills + collection_.zeroValueCount();
    out_ << Label("Current Duplicate Balance Yet To Be Collected") + Count(balanceBills) + kGap +
                Amount(netDuplicateAmount_ - receipts_.face);
    for (int i = 0; i < 5; ++i) out_ << QString();
    collectionBlock(ReceiptTable::Dist, "Receipts Reported As Distributed", ReceiptTable::VoidDist,
                    "Voided Receipts Reported As Distributed", disbursed_);
    out_ << kRule;
    out_ << totalLine(Label("Current Net Receipts Disbursed"), disbursed_);
    for (int i = 0; i < 4; ++i) out_ << QString();
    // Example: 300 net receipts and 290 net disbursements leave 10 bills.
    out_ << Label("Receipts Yet To Be Disbursed") + Count(receipts_.bills - disbursed_.bills) + kGap +
                Amount(receipts_.face - disbursed_.face);
    return out_;
  }

 private:
  void heading(const QString& title, const QDate& today, int page) {
    // The title is fitted to 10 characters so the page number keeps its place.
    out_ << f_.District + QLatin1Char('-') + f_.Ward + QStringLiteral("  ") + FixedLeft(f_.MunicipalityName, 30) +
                QStringLiteral("   Tax Collector Real Estate Balance Summary Report For ") + FixedLeft(title, 10) +
                QString(23, ' ') + QStringLiteral("Page: ") + QString::number(page);
    out_ << kRule;
    out_ << today.toString(QStringLiteral("MM/dd/yyyy")) + QString(56, ' ') + QStringLiteral("Number") +
                QString(15, ' ') + QStringLiteral("Taxes") + QString(11, ' ') + QStringLiteral("Discounts") +
                QString(11, ' ') + QStringLiteral("Penalties");
    out_ << QString(64, ' ') + QStringLiteral("Of Bills") + QString(13, ' ') + QStringLiteral("At Face") +
                QString(13, ' ') + QStringLiteral("Allowed") + QString(11, ' ') + QStringLiteral("Collected");
    out_ << kRule;
    out_ << QString();
  }

  // Lines 7 to 13.
  void duplicate() {
    auto billed = [this](const char* label, const FigureSet& set) {
      // A set without rows prints zeros even if its sums hold values, and it adds nothing to the
      // net duplicate.
      const bool figures = set.TBills > 0;
      const qint64 bills = figures ? set.TBills : 0;
      const Money face = figures ? set.sums.items[k_].face : Money();
      netDuplicateBills_ += bills;
      netDuplicateAmount_ += face;
      out_ << Label(label) + Count(bills) + kGap + Amount(face);
    };
    billed("Tax Duplicate As Originally Billed - Taxable", f_.TaxableRS);
    out_ << FixedLeft(QStringLiteral("Tax Duplicate As Originally Billed - Non Taxable"), 63) +
                FormatRightAligned(qint64(f_.NonTaxableRS.TBills), kParenCountMask);
    billed("New Bills Added To Tax Duplicate", f_.AddedRS);

    // With every TCAdjust row walked, the adjustments line shows the change of
    // the duplicate with the exonerated amounts added back, and the
    // exonerations line takes them off: together they make the current duplicate.
    Money adjustment;
    // Example: a bill billed 100 on this item and 0 on its last TCAdjust row adds -100 to
    // AdjustmentDelta and 100 to ExonerationAmount. This line then shows 0 and the exonerations
    // line shows -100. A bill billed 50 and adjusted to 80 adds 30 here.
    if (f_.AdjustmentCount != 0) adjustment = f_.AdjustmentDelta[k_] + f_.ExonerationAmount[k_];
    netDuplicateAmount_ += adjustment;
    // 77 is 65 for the label, plus 7 for kCountMask, plus 5 for kGap, because this line has no
    // count.
    out_ << FixedLeft(QStringLiteral("Adjustments Made To Tax Duplicate"), 77) + Amount(adjustment);

    const bool exonerated = f_.ExonerationCount[k_] > 0;
    const qint64 exoneratedBills = exonerated ? f_.ExonerationCount[k_] : 0;
    const Money exoneratedAmount = exonerated ? f_.ExonerationAmount[k_] : Money();
    // Exonerated bills and amounts are taken off the net and print negated.
    netDuplicateBills_ -= exoneratedBills;
    netDuplicateAmount_ -= exoneratedAmount;
    out_ << Label("Bills Exonerated From Tax Duplicate") + Count(-exoneratedBills) + kGap + Amount(-exoneratedAmount);
    out_ << kRule;
    out_ << Label("Current Net Duplicate Total To Be Collected") + Count(netDuplicateBills_) + kGap +
                Amount(netDuplicateAmount_);
  }

  // The figures of one line: the set of its table and level, and on the folded
  // School page the three installments of the same table and level.
  LineFigures figures(ReceiptTable table, PayLevel level) const {
    LineFigures x;
    const FigureSet& set = collection_.set(table, level);
    if (set.TBills > 0) {
      const ItemAmount& a = set.sums.items[k_];
      x.bills = set.TBills;
      x.face = a.face;
      x.difference = level == PayLevel::Discount ? a.discount : level == PayLevel::Penalty ? a.penalty : Money();
    }
    // sets() returns the face arrays for any level but Penalty. Without this check a discount line
    // would count the face installments again.
    if (folded_ && level != PayLevel::Discount) {
      for (const InstallmentSet& s : f_.installments.sets(table, level)) {
        if (s.TBills <= 0) continue;
        x.bills += s.TBills;
        x.face += s.TSchool;
        if (level == PayLevel::Penalty) x.difference += s.TPSchool;
      }
    }
    return x;
  }

  // One line of a collection block: the data variant when the line counts any
  // row, else zeros (a discount line then shows no discount figure).
  QString collectionLine(const QString& label, ReceiptTable table, PayLevel level, Net& net) const {
    const LineFigures x = figures(table, level);
    QString line = label;
    // Nothing goes into the net. The penalty line skips the discount column so its zero stays
    // under Penalties.
    if (x.bills <= 0) {
      line += Count(0) + kGap + Amount(Money());
      if (level == PayLevel::Penalty) line += kNoDiscount + Amount(Money());
      return line;
    }
    const bool voided = IsVoidTable(table);
    // Rows of a void table count against the net and print as negative.
    net.bills += voided ? -x.bills : x.bills;
    net.face += x.face;
    line += Count(voided ? -x.bills : x.bills) + kGap + Amount(x.face);
    if (level == PayLevel::Discount) {
      net.discount += x.difference;
      line += kGap + Amount(x.difference);
    } else if (level == PayLevel::Penalty) {
      net.penalty += x.difference;
      line += kNoDiscount + Amount(x.difference);
    }
    return line;
  }

  void collectionBlock(ReceiptTable taken, const char* takenLabel, ReceiptTable voided, const char* voidedLabel,
                       Net& net) {
    // Each table gets a face, a discount and a penalty line, and only the first carries the
    // table's caption.
    for (auto [table, label] : {std::pair{taken, takenLabel}, std::pair{voided, voidedLabel}}) {
      out_ << collectionLine(Label(label, "Face"), table, PayLevel::Face, net);
      out_ << collectionLine(Label("", "Discount"), table, PayLevel::Discount, net);
      out_ << collectionLine(Label("", "Penalty"), table, PayLevel::Penalty, net);
    }
  }

  static QString totalLine(const QString& label, const Net& n) {
    return label + Count(n.bills) + kGap + Amount(n.face) + kGap + Amount(n.discount) + kGap + Amount(n.penalty);
  }

  const BalanceFigures& f_;
  size_t k_;
  const CollectionFigures& collection_;
  bool folded_;
  QStringList out_;
  // Taxable and added bills less exonerated ones, filled by duplicate() and read by the duplicate
  // balance line.
  qint64 netDuplicateBills_ = 0;
  Money netDuplicateAmount_;
  // receipts_ sums the receipt and void lines, and disbursed_ sums the distribution lines. Each
  // feeds its total line and the balance lines after it.
  Net receipts_, disbursed_;
};

}  // namespace

QStringList BalancePageLines(const BalanceFigures& figures, Item item, const QString& title, const QDate& today,
                             int page, InstallmentLines installments) {
  return PageWriter(figures, item, installments).lines(title, today, page);
}
