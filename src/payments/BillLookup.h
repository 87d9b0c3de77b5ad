#pragma once
#include <QString>
#include <optional>

#include "db/BillVersion.h"
#include "db/Db.h"
#include "core/Items.h"

// A bill as the payment desk shows it: the TCMaster row (pay flags, adjustment
// and address flags, the billed amounts the settled tests read), the bill in its
// current form (the master row, or its last adjustment) and its current owner
// and address (the last address change).
struct BillOnScreen {
  Row master;
  Row current;
  std::optional<Row> address;   // last TCAddress row of an address-changed bill
  int adjNo = 0;                // AdjNo of the current row; 0 for a bill never adjusted
  bool adjusted = false;        // AdjFlag "A"
  bool addressChanged = false;  // CAddrFlag "A"
  bool homestead = false;       // HFFlag "A" on the master row or any adjustment
  BillVersion version;          // the bill as read, for the posting's check
};

enum class LookupResult { Found, NotOnFile, AdjustmentRowsMissing, AddressRowsMissing };

// Looks a bill number up exactly as stored (right-justified: "  123"), through
// the bill history every reader of a bill shares (ReadBillHistory).
LookupResult LookUpBill(Db& db, const QString& billNo, BillOnScreen* bill);

// The bill-number box's form of a typed number: a number right-justified in
// five places, anything else as typed with blanks in front when shorter.
QString BillNumberKey(const QString& typed);

// Which bodies the office collects.
struct Collected {
  bool county = true, municipal = true, school = true;
};

// Every collected body has its pay flag set (a school by installments only when
// all three installments are paid): BillPayFlags::paidInFull.
bool PaidInFull(const Row& master, const Collected& collected);
// Every collected body is exonerated ("X").
bool Exonerated(const Row& master, const Collected& collected);
// The body's part is settled: its flag is set and its billed amounts add up to
// more than 0 (for the school any flag but "I", or all installments paid).
bool BodySettled(const Row& master, Body body);

// Whether the bill has a payment history at all: a receipt or a refund of the
// paid bill (the history text is empty exactly when it has neither).
bool HasPaymentHistory(Db& db, const QString& billNo);
