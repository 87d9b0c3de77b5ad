#pragma once
#include <QString>
#include <array>
#include <optional>

#include "core/Items.h"
#include "core/Money.h"

class Db;
class Row;

// The amount engine of a bill: face amounts from the assessment and the
// millage rates, the amounts due at discount and with penalty, the Act 1
// exclusion, the school installments and the totals. Plain functions over plain
// values; nothing here reads a window or the database except ReadBillRates.

// The rates every amount of a bill is computed from: the county settings row
// (district 00 ward 0), the office's settings row and its special taxes.
struct BillRates {
  // County settings row.
  Decimal countyMills;      // SMR
  Decimal countyDebtMills;  // S1MR
  int countyDiscount = 0;   // SD, percent (also used for the library)
  int countyPenalty = 0;    // SP
  // Office settings row.
  Decimal libraryMills;     // LMR
  Decimal twpMills;         // TMR
  int twpDiscount = 0;      // TD (township and special taxes)
  int twpPenalty = 0;       // TP
  Decimal schoolMills;      // SMR
  Decimal schoolDebtMills;  // S1MR
  int schoolDiscount = 0;   // SD (school, school debt, exclusion)
  int schoolPenalty = 0;    // SP (also the installment penalties)
  QString schoolFormula;    // SchoolFormula: anything but "Y" is the plain rule
  bool schoolFormulaNull = false;
  Decimal schoolStebRatio, schoolMarketRatio;
  QString schoolDebtFormula;  // School1Formula: only "N" is the plain rule
  bool schoolDebtFormulaNull = false;
  Decimal schoolDebtStebRatio, schoolDebtMarketRatio;
  // Special taxes 1-3 in TaxKey order: name (10 characters) and millage.
  std::array<QString, 3> specialName;
  std::array<Decimal, 3> specialMills;
  // The office whose district and ward read "350": its special taxes carry no
  // discount or penalty of their own, the township item carries them.
  bool specialsOnTownship = false;

  // The school uses the plain millage rule (SchoolFormula differs from "Y").
  bool schoolPlain() const { return !schoolFormulaNull && schoolFormula != QLatin1String("Y"); }
  bool specialNamed(int i) const { return !specialName[size_t(i)].trimmed().isEmpty(); }
};

// Reads the rates of the office from the database. nullopt when the office,
// the county settings row or the office settings row is missing.
std::optional<BillRates> ReadBillRates(Db& db);
// Rates of one settings pair, for tests and for ReadBillRates.
BillRates BillRatesFromRows(const Row& county, const Row& office, const QString& districtWard,
                            const std::array<QString, 3>& specialName, const std::array<Decimal, 3>& specialMills);

// The amounts the window holds without showing them: the whole amount due at
// discount and with penalty of every item, the exclusion's, the penalty
// installments and the school total.
struct HeldAmounts {
  std::array<Money, kItemCount> discount{};  // DCounty, DLibrary, ... DSch1Face
  std::array<Money, kItemCount> penalty{};   // PCounty, ... PSch1Face
  Money excDiscount;                         // DExcFace
  Money excPenalty;                          // PExcFace
  std::array<Money, 3> penPayment{};         // PenPayment1-PenPayment3
  Money schoolTotal;                         // SchoolTotal: school plus school debt face
  bool operator==(const HeldAmounts&) const = default;
};

// The amounts shown in the window's boxes.
struct ScreenAmounts {
  std::array<Money, kItemCount>
      face{};                      // txtCounty, txtLibrary, txtC1Face, txtTwp, txtSpecFace1-3, txtSchool, txtSch1Face
  Money excFace;                   // txtExcFace
  std::array<Money, 3> payment{};  // txtPayment1-3
  Money countyTotal, twpTotal, schoolTotal, grandTotal;  // txtCTotal, txtTTotal, txtSTotal, txtTotal

  Money& operator[](Item i) { return face[size_t(i)]; }
  Money operator[](Item i) const { return face[size_t(i)]; }
  bool operator==(const ScreenAmounts&) const = default;
};

// What the installment split needs of the bill: a new bill, or an existing one
// with the installment pay flags of its TCMaster row and the installments of its
// current row.
struct InstallmentBasis {
  bool newBill = true;
  QString pay1Flag, pay2Flag, pay3Flag;
  Money payment1, payment2;
};

// The assessment boxes, the body ticks and the exclusion tick.
struct AssessmentInput {
  qint64 land = 0;
  qint64 improvements = 0;
  qint64 hsExclusion = 0;  // may be capped by the computation
  qint64 fsExclusion = 0;
  bool county = true, twp = true, school = true;
  bool homestead = false;  // chkHFFlag
  // Special taxes 1-3 that stay at 0 whatever the assessment: a special tax
  // belongs to the parcels of its own district, not to every bill.
  std::array<bool, 3> specialHeldAtZero{};
  qint64 total() const { return land + improvements; }
};

// The special taxes a recomputation keeps at 0: those the bill's current
// amounts hold at 0 while their boxes still show 0 (the collector has typed no
// face of their own). An added bill has no current amounts and holds none.
std::array<bool, 3> SpecialsHeldAtZero(const std::optional<std::array<Money, kItemCount>>& currentFaces,
                                       const ScreenAmounts& screen);

// face = mills / 1000 x base, half up to the cent.
Money FaceFromMills(const Decimal& mills, qint64 base);
// face = ((base / steb) x market) x (mills / 1000), half up to the cent.
Money FaceFromRatio(const Decimal& mills, qint64 base, const Decimal& steb, const Decimal& market);
// The whole amount due at discount: face less percent of face (taken to four
// decimals), half up to the cent.
Money DiscountAmount(Money face, int percent);
// The whole amount due with penalty: face plus percent of face.
Money PenaltyAmount(Money face, int percent);
// A rate read from the file as a whole percent (halves to even, as the file's
// 16-bit percents always were).
int WholePercent(const Decimal& rate);

// The three school installments of a school total. A new bill, or an existing
// bill whose installment flags show no usable pattern, gets whole-cent thirds;
// an existing bill with the first (or first two) installments paid keeps those
// from its current row and spreads the rest. Then the cent rule: while the sum is
// short of the total, installments 1, 2, 3 in turn grow by one cent, each at
// most once.
std::array<Money, 3> SplitInstallments(Money schoolTotal, const InstallmentBasis& basis);
// The penalty amounts of the three installments (the first carries none).
std::array<Money, 3> InstallmentPenalties(const std::array<Money, 3>& payment, int schoolPenalty);

// Every amount of the bill from the assessment. The boxes and held amounts of a
// body that is not ticked, and a face whose millage is 0, keep what they held;
// a special tax held at 0 is 0 with neither discount nor penalty.
void ComputeAmountsFromAssessment(const BillRates& rates, AssessmentInput& input, const InstallmentBasis& basis,
                                  ScreenAmounts& screen, HeldAmounts& held);
// The discount, penalty, installment and total amounts from the face amounts on
// screen. The exclusion's held amounts stay as they are.
void ComputeAmountsFromFace(const BillRates& rates, const InstallmentBasis& basis, ScreenAmounts& screen,
                            HeldAmounts& held);
// The Calculate button: whole-cent thirds of the school total with the cent
// rule, and the penalty installments.
std::array<Money, 3> CalculateInstallments(Money schoolTotal, int schoolPenalty, HeldAmounts& held);

// The totals of the face boxes: county, municipal, school and grand total.
void ComputeTotals(ScreenAmounts& screen);
