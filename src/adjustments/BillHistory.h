#pragma once
#include <QString>
#include <array>

#include "db/BillVersion.h"
#include "db/Db.h"

// A bill as it stands today. The TCMaster row is the bill as first issued and
// keeps the bill's flags; the TCAdjust row with the highest AdjNo holds the
// current amounts and description when AdjFlag is "A", and the TCAddress row
// with the highest AddrID the current owner and address when CAddrFlag is "A".
// Every reader of a bill's current state reads it through ReadBillHistory.
struct BillHistory {
  Row master;        // the TCMaster row
  Rows adjustments;  // its TCAdjust rows in AdjNo order
  Rows addresses;    // its TCAddress rows in AddrID order

  bool adjusted() const { return master.text(QStringLiteral("AdjFlag")) == QLatin1String("A"); }
  bool addressChanged() const { return master.text(QStringLiteral("CAddrFlag")) == QLatin1String("A"); }
  // A flag without its rows: an incomplete transaction.
  bool adjustmentRowsMissing() const { return adjusted() && adjustments.empty(); }
  bool addressRowsMissing() const { return addressChanged() && addresses.empty(); }
  // The row holding the current amounts and description.
  const Row& current() const { return adjustments.empty() ? master : adjustments.back(); }
  // The row holding the current owner name and mailing address.
  const Row& currentAddress() const { return addresses.empty() ? current() : addresses.back(); }
  // The bill as read here, for a posting's check that it is still so.
  BillVersion version() const;
};

enum class BillLookUpStatus {
  Found,
  NotOnFile,
  AdjustmentRowsMissing,     // AdjFlag "A" without TCAdjust rows
  AddressChangeRowsMissing,  // CAddrFlag "A" without TCAddress rows
};

struct BillLookUp {
  BillLookUpStatus status = BillLookUpStatus::NotOnFile;
  BillHistory bill;
};

// Looks a bill up by its five-character bill number with its adjustment and
// address-change history. Both histories are read; when both are incomplete
// the status names the adjustment.
BillLookUp ReadBillHistory(Db& db, const QString& billNo);

// The messages of a flagged bill without its rows (title "Database Integrity Error").
extern const char* const kIncompleteAdjustmentText;
extern const char* const kIncompleteAddressChangeText;

// Each body paid or not collected by the office (collected = its box is shown),
// in the order county, municipal, school; the rule is BillPayFlags::paidInFull.
bool BillPaidInFull(const Row& master, const std::array<bool, 3>& collected);
