#pragma once
#include <QString>
#include <QtGlobal>

class Db;

// Synthetic districts for benchmarks and the demo: the reference rows of the
// test district (office 25-0, its rates, calendars, special taxes, printers,
// reference lists and certifying companies, read from tests/support/district.sql
// of the source tree) and `bills` generated bills in map order, with amounts
// worked out from the rates in the file:
//   face     = assessment x mills / 1000, rounded half up to the cent
//   discount = face less the body's discount percent, rounded half up
//   penalty  = face plus the body's penalty percent, rounded half up
//   school installments = whole-cent thirds of school plus school debt, the
//   leftover cents going to installment 1 then 2, penalty on 2 and 3 only.
// A few bills are non-taxable (X0001...), added during the year (A0001... with
// their TCAdds rows), paid at discount (receipts numbered yyyymmdd and a
// four-digit sequence), adjusted, exonerated or address-changed; the counters
// TCReceiptNum and TCBillNum give the next numbers. The same seed gives the
// same file.
struct GeneratedDistrict {
  int bills = 0;           // TCMaster rows
  int nonTaxable = 0;      // X bills
  int added = 0;           // A bills
  int receipts = 0;        // TCReceipt rows (one per paid bill)
  int adjusted = 0;        // bills with TCAdjust rows of AdjFlag 'A'
  int exonerated = 0;      // bills with a TCAdjust row of AdjFlag 'X'
  int addressChanged = 0;  // bills with TCAddress rows
};

// The largest district the five-character bill numbers allow.
inline constexpr int kMaxGeneratedBills = 100000;

// Fills `db`, which holds the schema and nothing else, in one transaction.
// Throws std::invalid_argument for a number of bills outside 0..kMaxGeneratedBills
// and DbError when the file refuses a row.
GeneratedDistrict GenerateDistrict(Db& db, int bills = kMaxGeneratedBills, quint32 seed = 2019);

// Creates the database file `path` (which must not exist) and fills it.
GeneratedDistrict GenerateDistrictFile(const QString& path, int bills = kMaxGeneratedBills, quint32 seed = 2019);
