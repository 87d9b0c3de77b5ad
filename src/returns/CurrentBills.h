#pragma once
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "adjustments/BillHistory.h"
#include "core/PayFlag.h"
#include "core/Items.h"
#include "core/Money.h"

class Db;

// The unpaid bills at the end of collection, each with its current amounts and
// its current owner, read in one ordered pass for the left-for-collection
// report, the returns proof and the returns workbook.
//
// A bill's TCMaster row keeps it as first issued and holds its flags; its last
// TCAdjust row (highest AdjNo) holds its current amounts when AdjFlag is "A",
// and its last TCAddress row (highest AddrID) its current owner and mailing
// address when CAddrFlag is "A". The walk joins both last rows to each bill in
// the one query, so a run of 100,000 bills is one pass over the file.

// An owner name and mailing address.
struct BillOwner {
  QString name, coOwner, addr1, addr2, city, state, zipCode, zipCode2;
};

// The amounts of one bill row (the TCMaster row or a TCAdjust row).
struct BillAmountsRow {
  QString control;
  int adjNo = 0;  // 0 for the TCMaster row
  qint64 assLand = 0, assImpr = 0, assTotal = 0;
  ItemAmounts items;                  // face and whole amounts due of the nine items
  std::array<Money, 3> payment{};     // school installments at face
  std::array<Money, 3> penPayment{};  // and at penalty

  Money face(Item i) const { return items[i].face; }
  Money penalty(Item i) const { return items[i].penalty; }
};

struct WalkedBill {
  // The TCMaster row.
  QString district, ward, control, billNo, map3, map4, map5, name, desc1, desc2, hfFlag;
  QString adjFlag, cAddrFlag;
  QString cPayFlag, tPayFlag, sPayFlag;
  std::array<QString, 3> installmentFlags;  // Pay1Flag, Pay2Flag, Pay3Flag
  BillOwner masterOwner;
  BillAmountsRow masterAmounts;
  // The last TCAdjust row of a bill flagged "A", the last TCAddress row of a
  // bill flagged "A" (when the walk reads addresses).
  std::optional<BillAmountsRow> lastAdjustment;
  std::optional<BillOwner> lastAddress;

  bool adjusted() const { return adjFlag == QLatin1String("A"); }
  bool addressChanged() const { return cAddrFlag == QLatin1String("A"); }
  // Flagged without the rows the flag promises (an interrupted posting).
  bool adjustmentRowsMissing() const { return adjusted() && !lastAdjustment; }
  bool addressRowsMissing() const { return addressChanged() && !lastAddress; }
  // The current amounts and the current owner.
  const BillAmountsRow& current() const { return adjusted() && lastAdjustment ? *lastAdjustment : masterAmounts; }
  const BillOwner& owner() const { return addressChanged() && lastAddress ? *lastAddress : masterOwner; }
  // Map3 "-" Map4 "-" Map5.
  QString mapText() const;
};

// A pay flag marks its part unpaid when it is blank: null, "" or " " (start-up
// turns empty flags into a blank, and no unpaid bill may drop out of a return).
inline bool Unpaid(const QString& flag) { return !PayFlag::fromText(flag).isSet(); }
// The school is paid by installments.
inline bool PaidByInstallments(const WalkedBill& b) { return PayFlag::fromText(b.sPayFlag) == PayFlag::Installments; }
// Whether installment n (0..2) is still open.
inline bool InstallmentOpen(const WalkedBill& b, int n) { return Unpaid(b.installmentFlags[size_t(n)]); }

// What stops a walk: a bill flagged as address-changed or adjusted without
// the rows its flag promises (an interrupted posting).
enum class BillWalkStop { None, AddressChangeRowsMissing, AdjustmentRowsMissing };

enum class BillSelection {
  FullPayments,  // a county, municipal or school pay flag blank
  Installments,  // school paid by installments with an installment open
  Returns,       // either
};

// The statement of the walk (also the bare read the benchmarks compare with);
// `fromBill` adds the bound first bill number.
QString BillWalkSql(BillSelection selection, bool withAddresses, bool fromBill = false);

// Walks the selected bills in BillNo order, from `fromBillNo` on when given;
// `each` returns false to stop the walk. Without addresses lastAddress stays
// empty. Throws DbError.
void WalkBills(Db& db, BillSelection selection, bool withAddresses, const std::function<bool(const WalkedBill&)>& each,
               const std::optional<QString>& fromBillNo = std::nullopt);
