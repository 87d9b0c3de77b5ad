#pragma once
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "returns/CurrentBills.h"

class Db;

// The figures of the left-for-collection report: which bills it lists, the
// tax lines of a bill's block and the page, section and report totals. The
// totals are added from the tax lines the block shows, so every total foots
// with the printed lines.

// The office rows the report reads before it draws anything.
struct LfcOffice {
  QString district, ward;                  // of tbl_District
  QString twpBoro;                         // the municipality's name, as stored
  QString btFlag;                          // "C" city, "B" borough, anything else township
  QString line1;                           // the collector's line of the settings row
  QString taxYear;                         // of the settings row
  QString county;                          // the county's name
  std::array<QString, 3> specialTaxNames;  // short names, trimmed, TaxKey order; empty where there is none
};

// Reads the office rows. When one is missing, nullopt and the row's name in
// *missing ("tbl_District", "tbl_Twpboro", "Millfile", "tbl_County").
std::optional<LfcOffice> ReadLfcOffice(Db& db, QString* missing);

// The labels this report gives the municipality: "City R/E", "Boro R/E" or
// "Twp R/E", and "City", "Borough" or "Township" (the flag compared exactly).
QString LfcMunicipalLabel(const QString& btFlag);
QString LfcMunicipalWord(const QString& btFlag);

// The sixteen totals slots (0-based here): face and penalty above face of
// county, county debt, municipal, special taxes 1-3, school, school debt. In
// the installment section the school slots hold the open installments.
inline constexpr int kLfcSlots = 16;
using LfcSlots = std::array<Money, kLfcSlots>;
enum LfcSlot {
  kCountyFace = 0,
  kCountyPenalty,
  kCountyDebtFace,
  kCountyDebtPenalty,
  kTwpFace,
  kTwpPenalty,
  kSpecial1Face,
  kSpecial1Penalty,
  kSpecial2Face,
  kSpecial2Penalty,
  kSpecial3Face,
  kSpecial3Penalty,
  kSchoolFace,
  kSchoolPenalty,
  kSchoolDebtFace,
  kSchoolDebtPenalty,
};
// The returns counters: county, municipal, school, school installments.
enum LfcReturn { kCountyReturn = 0, kMunicipalReturn, kSchoolReturn, kInstallmentReturn };

// The listing test: a bill is listed when one of its terms holds (flags of the
// TCMaster row, amounts of the current row): county (County + C1Face),
// municipal (Twp + S1..S3), school (School + Sch1Face) and, in the installment
// section only, installments (SPayFlag "I", Payment1 + 2 + 3).
bool IsListedForCollection(const WalkedBill& bill, bool installmentPass);

// One tax line of a bill's block: its label and what it adds to each slot.
struct LfcTaxLine {
  QString label;
  LfcReturn body = kCountyReturn;
  LfcSlots amounts{};
  Money face() const;     // the face slots added up
  Money penalty() const;  // the penalty slots
  Money total() const { return face() + penalty(); }
};

// The tax lines of a listed bill. Full-payment section: county (County +
// C1Face > 0), municipal (Twp > 0), each special tax (its face > 0), school
// (School + Sch1Face > 0); with `mergedMunicipal` (the preview) the municipal
// tax and the special taxes make one line (their faces added > 0). Installment
// section: one "School R/E" line when SPayFlag is "I" and School > 0, of the
// open installments (installment 1's penalty from PenPayment2).
std::vector<LfcTaxLine> LfcBillTaxLines(const WalkedBill& bill, bool installmentPass, const LfcOffice& office,
                                        bool mergedMunicipal);

// A set of totals: bills added, the sixteen slots, the four returns counts.
struct LfcTotals {
  int bills = 0;
  LfcSlots amounts{};
  std::array<int, 4> returns{};
  Money sum(std::initializer_list<int> which) const;
};

// The page, section ("district") and report ("grand") totals of a run.
struct LfcRunTotals {
  LfcTotals page, district, grand;
  void resetPage() { page = {}; }
  void resetDistrict() { district = {}; }
  void resetGrand() { grand = {}; }
};

// Adds one listed bill: one bill to each count, its tax lines to the slots,
// and one return of each body that has a line.
void AddBillToTotals(LfcRunTotals& totals, const std::vector<LfcTaxLine>& lines);
