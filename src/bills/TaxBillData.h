#pragma once
#include <QString>
#include <array>
#include <optional>

#include "db/Db.h"

// Everything one tax bill prints, read and checked before a print job opens.
// The print routines of the municipal and the school bill only read it.
struct TaxBillData {
  Row bill;          // the bill's TCMaster row: number, map, description, identity
  Row amounts;       // current amounts, assessment, exclusions: its last TCAdjust row, else the bill row
  Row address;       // current owner and mailing address: its last TCAddress row, else the bill row
  Row millage;       // the Millfile row: rates, calendar, bill texts
  Row municipality;  // the tbl_Twpboro row
  Row county;        // the tbl_County row: Tax Claim Bureau and collection agency
  QString taxYear;   // school bill: the tax year typed in the window (its title)
  // Municipal bill: the office's first three special taxes in TaxKey order, the
  // names in capitals and ten characters wide, blank and 0 where there is none.
  std::array<QString, 3> specialTaxName{QString(10, ' '), QString(10, ' '), QString(10, ' ')};
  std::array<Decimal, 3> specialTaxMill{};

  // District followed by Ward of the settings row ("250"), which picks the
  // alternate payee lines of particular offices.
  QString millageDistrictWard() const;
  QString municipalityDistrictWard() const;
};

// What the municipal window reads once when it opens: the office's settings
// and municipality rows and its special taxes.
struct MunicipalOffice {
  Row millage;
  Row municipality;
  std::array<QString, 3> specialTaxName{QString(10, ' '), QString(10, ' '), QString(10, ' ')};
  std::array<Decimal, 3> specialTaxMill{};
};
// nullopt with `missing` naming the row that is not on file.
std::optional<MunicipalOffice> ReadMunicipalOffice(Db& db, QString* missing);

// ---------------------------------------------------------------------------
// The OK run's checks of the typed boxes, in their order.

struct TaxBillEntry {
  QString billNo;
  QString leftMargin;
  QString topMargin;
};

enum class TaxBillBox { BillNo, LeftMargin, TopMargin };

struct TaxBillEntryProblem {
  QString message;
  QString title;
  TaxBillBox box;  // where the focus goes
};

// The first failed check, or nullopt when the bill number and both margins
// may be used.
std::optional<TaxBillEntryProblem> CheckTaxBillEntry(const TaxBillEntry& entry);

// A margin box as whole twips, halves to the even neighbour ("12.5" -> 12);
// nullopt when it is not a number or lies beyond a 32-bit whole number.
std::optional<int> MarginTwips(const QString& text);

// The bill number as the file keeps it: "123" -> "  123", "A12" -> "A0012",
// "X7" -> "X0007", "1,234" -> " 1234". A number longer than five characters
// stays longer and finds no bill.
QString NormalizeBillNumber(const QString& typed);

// ---------------------------------------------------------------------------
// Reading a bill.

enum class TaxBillStatus {
  Found,
  NotOnFile,                // no TCMaster row of that number
  IncompleteAdjustment,     // AdjFlag "A" without TCAdjust rows
  IncompleteAddressChange,  // CAddrFlag "A" without TCAddress rows
  MunicipalityMissing,      // school: no tbl_Twpboro row of the bill's district and ward
  MillageMissing,           // school: no Millfile row of its district, ward and the typed year
  CountyMissing,            // tbl_County is empty
};

struct TaxBillRead {
  TaxBillStatus status = TaxBillStatus::NotOnFile;
  TaxBillData data;
  QString missing;  // the row a *Missing status names
};

// The municipal bill of the normalised number, with the office's rows read
// when the window opened.
TaxBillRead ReadMunicipalTaxBill(Db& db, const QString& billNo, const MunicipalOffice& office);
// The school bill of the normalised number, with the settings row of its
// district and ward for the typed tax year.
TaxBillRead ReadSchoolTaxBill(Db& db, const QString& billNo, const QString& taxYear);

// The message box a status other than Found shows.
struct TaxBillMessage {
  QString text;
  QString title;
  bool critical = false;
  bool closesWindow = false;
};
TaxBillMessage MessageFor(const TaxBillRead& read);

inline const char* const kTaxBillsTitle = "Print Real Estate Tax Bills";
inline const char* const kNoTaxBillsText =
    "There are no tax bills for the selected districts and billing time frame. Make sure that you have "
    "created the tax billing files for the selected districts.";
inline const char* const kSchoolMillageMissingText =
    "Township/Borough/City Millage Information not available for this tax year.";
