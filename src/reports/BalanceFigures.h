#pragma once
#include <QString>
#include <array>
#include <stdexcept>

#include "core/Items.h"
#include "core/Money.h"
#include "db/Receipts.h"

class Db;

// The figures of the collector's balance summary: the duplicate as billed,
// added, adjusted and exonerated; the receipts taken, voided, marked paid at
// zero value and reported as distributed, body by body; the school
// installments; and the names the page headings print. Every figure is read
// before a page is drawn, so a report is printed whole or not at all.

// The three pay levels (the four receipt tables are db/Receipts' ReceiptTable).
enum class PayLevel { Face, Discount, Penalty };
inline constexpr std::array<PayLevel, 3> kPayLevels = {PayLevel::Face, PayLevel::Discount, PayLevel::Penalty};

// One aggregate: how many rows (bills, receipts or distribution rows) and the
// sums of the nine items. In bill rows only the face sums are read; in receipt
// rows the discount and penalty sums are differences from face.
struct FigureSet {
  qint32 TBills = 0;
  ItemAmounts sums;
};

// The collection figures of one taxing body: its receipts, voided receipts,
// distributions and voided distributions at face, discount and penalty (rows
// whose pay flag of the body is 'F', 'D' or 'P'), and the rows of zero value
// (any pay flag of the body but a blank, the body's face items adding up to 0).
struct CollectionFigures {
  FigureSet ReceiptFaceRS, ReceiptDiscountRS, ReceiptPenaltyRS;
  FigureSet VoidFaceRS, VoidDiscountRS, VoidPenaltyRS;
  qint32 ZeroReceiptRS = 0, ZeroVoidRS = 0;
  FigureSet DistFaceRS, DistDiscountRS, DistPenaltyRS;
  FigureSet VoidDistFaceRS, VoidDistDiscountRS, VoidDistPenaltyRS;

  FigureSet& set(ReceiptTable table, PayLevel level);
  const FigureSet& set(ReceiptTable table, PayLevel level) const;
  // Line 29 of a page: zero-value receipts less zero-value voids.
  qint64 zeroValueCount() const { return qint64(ZeroReceiptRS) - ZeroVoidRS; }
};

// One school installment figure: the rows whose flag of that installment is
// 'F' (face sets) or 'P' (penalty sets), the installment's face part paid and,
// for penalty sets, its penalty part.
struct InstallmentSet {
  qint32 TBills = 0;
  Money TSchool;
  Money TPSchool;
};

// The 24 installment sets: element n - 1 of ReceiptPayFaceRS is ReceiptPay<n>FaceRS.
struct InstallmentFigures {
  std::array<InstallmentSet, 3> ReceiptPayFaceRS, ReceiptPayPenaltyRS;
  std::array<InstallmentSet, 3> VoidPayFaceRS, VoidPayPenaltyRS;
  std::array<InstallmentSet, 3> DistPayFaceRS, DistPayPenaltyRS;
  std::array<InstallmentSet, 3> VoidDistPayFaceRS, VoidDistPayPenaltyRS;

  // Installments are paid at face or at penalty; `level` is one of the two.
  std::array<InstallmentSet, 3>& sets(ReceiptTable table, PayLevel level);
  const std::array<InstallmentSet, 3>& sets(ReceiptTable table, PayLevel level) const;
};

struct BalanceFigures {
  // The office (the heading's "25-0") and the names of the headings.
  QString District, Ward;
  QString MunicipalityName;                     // 30 characters
  QString MunicipalityWord;                     // 8: "TOWNSHIP", "BOROUGH ", "CITY    ", or blanks
  QString CountySpecialName;                    // 10 characters each, blanks when the tax has no name
  std::array<QString, 3> MunicipalSpecialName;  // special municipal taxes 1 to 3, in TaxKey order
  QString SchoolSpecialName;

  // The duplicate as first billed (bill number beginning neither "A" nor "X"),
  // the non-taxable bills ("X") and the bills added during the year ("A").
  FigureSet TaxableRS, NonTaxableRS, AddedRS;
  // Bills whose school tax is paid in full: SPayFlag 'D', 'F' or 'P', or 'I'
  // with none of the three installment flags blank; bills of every class.
  qint32 PaidSchoolBills = 0;

  // Adjustments: every TCAdjust row counts, and each item's change is, bill by
  // bill, its amount on the bill's last TCAdjust row less its amount in TCMaster.
  qint32 AdjustmentCount = 0;
  std::array<Money, kItemCount> AdjustmentDelta{};
  // Exonerations: the bills whose item was billed not zero and is zero on the
  // bill's last TCAdjust row, and their amounts as first billed.
  std::array<qint32, kItemCount> ExonerationCount{};
  std::array<Money, kItemCount> ExonerationAmount{};

  // Collections of the county, the municipality and the school (kBodies order).
  std::array<CollectionFigures, 3> collections;
  InstallmentFigures installments;

  const CollectionFigures& collection(Body b) const;
  CollectionFigures& collection(Body b);
};

// A name counts as present when it is not empty once its blanks are trimmed.
bool NamePresent(const QString& fixedName);

// The data a balance summary needs is not in the file (the office's rows, a
// TCMaster row for an adjusted bill). what() is the message for the collector.
class BalanceFiguresError : public std::runtime_error {
 public:
  explicit BalanceFiguresError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// Reads every figure of the balance summary. Throws BalanceFiguresError when
// the office's rows are missing or an adjusted bill has no TCMaster row, and
// DbError when the file refuses a statement.
BalanceFigures ComputeBalanceFigures(Db& db);
