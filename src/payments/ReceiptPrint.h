#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "db/Db.h"

class Surface;

// The payor, owner and property printed on a receipt, as the window that
// prints it shows them (Receive Payment after posting, Reprint Receipt).
struct ReceiptParties {
  QString payor, pAddr1, pAddr2, pCity, pState, pZipCode, pZipCode2;
  QString checknum;
  QString name, coOwner, addr1, addr2, city, state, zipCode, zipCode2;
  QString control, map3, map4, map5;
  QString desc1, desc2, desc3;
  QString assLand, assImpr;  // whole dollars as digits
  // Not printed (the receipt row has the bill number); the refund window takes
  // them with the rest.
  QString billNo, adjNo;
};

// The parties of a stored receipt as the reprint shows them: control, map
// parts, payor block and check number from the receipt row, the owner and the
// property from the bill's TCMaster row (nulls as empty texts).
ReceiptParties ReceiptPartiesFromRows(const Row& receipt, const Row& bill);

// The parties of the receipt just posted with an overpayment, as Receive
// Payment shows them, handed on to the refund window (frmRERefund) with the
// shared refund variables (gRefundRecNum, gRefundTotal): set before that
// window is shown, emptied once it has closed.
const ReceiptParties& RefundParties();
void SetRefundParties(const ReceiptParties& parties);
void ClearRefundParties();

// The settings a receipt is drawn with: the municipality row, the office's
// Millfile row (heading lines, tax year, rates), the county millage and the
// special taxes in TaxKey order.
struct ReceiptSettings {
  Row twpboro;
  Row millfile;
  Decimal countyMills;
  QString countyDebtName;  // the county row's S1TaxName and S1MR
  Decimal countyDebtMills;
  QStringList specialNames;
  std::array<Decimal, 4> specialMills{};
};
// nullopt when the county or office settings row is missing.
std::optional<ReceiptSettings> ReadReceiptSettings(Db& db, const Row& twpboro);

// Draws one copy of a receipt (heading, payor and owner block, tax table,
// footer) from the top of the current page. A duplicate carries "DUPLICATE
// RECEIPT"; a voided receipt (VDate set) "VOIDED" and the void date.
void DrawReceipt(Surface& s, const ReceiptParties& parties, const Row& receipt, const ReceiptSettings& settings,
                 const QDate& printDay, bool duplicate);

// Prints `copies` copies of the receipt row as one job on the receipt printer.
// Without a receipt printer assigned it says "There is currently no receipt
// printer assigned." and prints nothing (returns false); a printer that fails
// says so and then "Receipt NOT printed." (false). `duplicate` marks a reprint.
bool PrintReceipt(Db& db, const ReceiptParties& parties, const Row& receipt, const Row& twpboro, int copies,
                  bool duplicate);

// Asks "Enter the number of receipts to print:" until the answer is a number
// from 0 to 9 (returned) or the user confirms cancelling (nullopt, after
// "Receipt NOT printed."). Keeps the last answer in gCopiesAnswer.
std::optional<int> AskReceiptCopies();
