#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/Items.h"
#include "reports/BalanceFigures.h"

// The balance summary page of one taxing item: 49 fixed-width lines of at most
// 132 characters for "Courier New" 9 bold (columns end at 72, 92, 112, 132):
//
//    1     heading: district-ward, municipality, title, page number
//    2-6   rule, date and column heads, rule, empty line
//    7-13  duplicate: taxable, non-taxable (count only), added, adjustments,
//          exonerations, rule, current net duplicate
//   19-26  receipts taken and voided at face, discount and penalty, rule, net
//   29     exonerated bills marked as paid (zero value)
//   31     balance yet to be collected: net duplicate less net receipts
//   37-44  receipts and voided receipts reported as distributed, rule, net
//   49     receipts yet to be disbursed
//
// Paper and preview print the same lines. The count of line 31 is the net
// duplicate's bills less the net receipts' plus the zero-value count of line 29
// (a zero-value receipt collects nothing); on the School page, whose face and
// penalty lines fold in the three installments, it is the net duplicate's
// bills less the bills whose school tax is paid in full.

// How the School page takes the installments: apart (the plain page of the
// item) or folded into lines 19, 21, 22, 24, 37, 39, 40 and 42.
enum class InstallmentLines { Apart, Folded };

// `title` is the page title as the run holds it (ten characters); `page` the
// number printed at the end of line 1.
QStringList BalancePageLines(const BalanceFigures& figures, Item item, const QString& title, const QDate& today,
                             int page, InstallmentLines installments = InstallmentLines::Apart);

// Line numbers of the figures the identities of a page speak of.
namespace BalanceLine {
inline constexpr int Taxable = 7, NonTaxable = 8, Added = 9, Adjustments = 10, Exonerated = 11, NetDuplicate = 13;
inline constexpr int ReceiptFace = 19, VoidPenalty = 24, NetReceipts = 26, ZeroValue = 29, Balance = 31;
inline constexpr int DistFace = 37, VoidDistPenalty = 42, NetDisbursed = 44, YetToDisburse = 49;
}  // namespace BalanceLine
