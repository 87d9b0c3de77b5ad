#pragma once
#include <QString>
#include <array>

#include "core/Items.h"
#include "core/Money.h"
#include "returns/CurrentBills.h"

// A returned bill: a bill the collector returns to the county's tax claim
// bureau because a part of it is still unpaid. The returns proof and the
// returns workbook list them; this is the one statement of which bills and
// which amounts that are.

// Listed when one of four clauses holds (flags of the TCMaster row, amounts of
// the current row): county (County + Library + C1Face > 0), municipal (Twp +
// S1..S3 > 0), school in full (School + Sch1Face > 0), school installments
// (SPayFlag "I", an installment open, Payment1 + 2 + 3 > 0).
bool CountyReturned(const WalkedBill& bill);
bool MunicipalReturned(const WalkedBill& bill);
bool SchoolFullReturned(const WalkedBill& bill);
bool InstallmentsReturned(const WalkedBill& bill);
bool IsReturnedBill(const WalkedBill& bill);

// The first installment's amount at penalty: PenPayment2 when Payment1 is not
// zero and PenPayment1 is zero (bills that keep the first installment's
// penalty in the second's column), else PenPayment1.
Money FirstInstallmentPenalty(const BillAmountsRow& amounts);
// The penalty-period amount of installment n (0..2) by that rule.
Money InstallmentPenalty(const BillAmountsRow& amounts, int n);

// The report totals of the returns proof.
struct ReturnTotals {
  int billCount = 0;
  int countyBillCount = 0;      // listed with an unpaid county part
  int muniBillCount = 0;        // listed with an unpaid municipal part
  int schoolFullBillCount = 0;  // listed with an unpaid school full payment
  int installBillCount = 0;     // listed and paid by school installments
  // Per item, face and amount due at penalty of the unpaid parts; the school
  // item holds full payments and open installments together.
  std::array<Money, kItemCount> face{}, penalty{};
  Money schoolFullFace, schoolFullPenalty;  // school of full payments only
  std::array<Money, 3> installmentFace{}, installmentPenalty{};

  Money tot(Item i) const { return face[size_t(i)]; }
  Money totP(Item i) const { return penalty[size_t(i)]; }
  Money faceGrandTotal() const;     // the nine face totals
  Money penaltyGrandTotal() const;  // the nine penalty totals
};

// Adds a listed bill. The installments of every bill paid by installments
// are added, each open one with its penalty-period amount.
void AddBillToTotals(ReturnTotals& totals, const WalkedBill& bill);

// The values of a bill's detail line.
struct ReturnLineValues {
  QString billNo;  // "  101", or "  101-03" for a bill at its third adjustment
  bool installments = false;
  QString control;  // of the current row
  QString map, name;
  std::array<Money, kItemCount> face{};  // unpaid face per item, 0 for a paid part
  Money total() const;
};
ReturnLineValues ReturnLine(const WalkedBill& bill);
