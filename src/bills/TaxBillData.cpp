/*
 * Reads one bill's rows from the database and checks the typed entries that come before printing.
 * ReadBillRows fetches the bill, its current amounts and its address through the bill history.
 * ReadMunicipalTaxBill and ReadSchoolTaxBill then add the county, municipality and millage rows.
 * Each read stops at the first missing row and records a status, which MessageFor turns into the
 * text to show. For municipal runs, the office rows are read once by ReadMunicipalOffice and then
 * copied into every bill.
 */
#include "bills/TaxBillData.h"

#include <cmath>
#include <limits>

#include "adjustments/BillHistory.h"
#include "db/Office.h"
#include "printing/FixedText.h"
#include "core/PublicFunctions.h"

namespace {

const QString kSelectBillNumber = QStringLiteral("Select Bill Number");

// The first row of a look-up made again for every bill of a run; the
// statement is kept prepared.
std::optional<Row> KeptOne(Db& db, const QString& sql, const QVariantList& values = {}) {
  // Only the first row is kept and moved out; any further rows the query returns are dropped.
  Rows rows = db.queryKept(sql, values);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// The bill row, its current amounts and address, or the status that stops the run.
TaxBillRead ReadBillRows(Db& db, const QString& billNo) {
  TaxBillRead r;
  // An over-long number returns the read as it was constructed, with no rows and no status set
  // here.
  if (billNo.size() > 5) return r;  // longer than any bill number on file
  const BillLookUp found = ReadBillHistory(db, billNo);
  switch (found.status) {
    case BillLookUpStatus::NotOnFile: return r;
    case BillLookUpStatus::AdjustmentRowsMissing: r.status = TaxBillStatus::IncompleteAdjustment; return r;
    case BillLookUpStatus::AddressChangeRowsMissing: r.status = TaxBillStatus::IncompleteAddressChange; return r;
    case BillLookUpStatus::Found: break;
  }
  const BillHistory& h = found.bill;
  r.data.bill = h.master;
  // The amounts are the history's current row, so adjustments already show in what is printed.
  r.data.amounts = h.current();
  // The address of a bill without address changes is its own TCMaster row,
  // never an adjustment row.
  r.data.address = h.addresses.empty() ? h.master : h.addresses.back();
  r.status = TaxBillStatus::Found;
  return r;
}

bool ReadCounty(Db& db, TaxBillRead& r) {
  auto county = KeptOne(db, QStringLiteral("SELECT * FROM tbl_County"));
  if (!county) {
    r.status = TaxBillStatus::CountyMissing;
    // `missing` names the row for MessageFor, which builds its text from it.
    r.missing = QStringLiteral("the county row (tbl_County)");
    return false;
  }
  r.data.county = *county;
  return true;
}

}  // namespace

QString TaxBillData::millageDistrictWard() const {
  // District and Ward are joined with no separator, so callers compare the result as one key
  // against literals such as "290".
  return millage.text(QStringLiteral("District")) + millage.text(QStringLiteral("Ward"));
}

QString TaxBillData::municipalityDistrictWard() const {
  return municipality.text(QStringLiteral("District")) + municipality.text(QStringLiteral("Ward"));
}

std::optional<MunicipalOffice> ReadMunicipalOffice(Db& db, QString* missing) {
  // The reason is written only when the caller passes somewhere to put it; the result is empty
  // either way.
  auto fail = [missing](const QString& what) -> std::optional<MunicipalOffice> {
    if (missing) *missing = what;
    return std::nullopt;
  };
  const auto key = ReadOfficeKey(db);
  if (!key) return fail(QStringLiteral("the office's district row (tbl_District)"));
  const auto twpboro = OfficeTwpboro(db);
  if (!twpboro)
    return fail(QStringLiteral("the office's municipality row (tbl_Twpboro %1-%2)").arg(key->district, key->ward));
  const auto millfile = OfficeMillfile(db);
  if (!millfile)
    return fail(QStringLiteral("the office's settings row (Millfile %1-%2)").arg(key->district, key->ward));
  MunicipalOffice office;
  office.municipality = *twpboro;
  office.millage = *millfile;
  const Rows specials = OfficeSpecialTaxes(db);
  // Stops at whichever runs out first, the special-tax rows or the office's slots; extra rows are
  // ignored and unfilled slots stay as constructed.
  for (size_t n = 0; n < specials.size() && n < office.specialTaxName.size(); ++n) {
    // Names are padded or cut to a fixed width so they line up in the bill's columns.
    office.specialTaxName[n] =
        FixedLeft(SpecialTaxShortName(specials[n].text(QStringLiteral("Desc1")).toUpper()), kSpecialTaxNameLength);
    office.specialTaxMill[n] = specials[n].decimal(QStringLiteral("Mill"));
  }
  return office;
}

std::optional<int> MarginTwips(const QString& text) {
  if (!IsNumericText(text)) return std::nullopt;
  QString t = text;
  // Commas, dollar signs and blanks are stripped before parsing, so "1,250.5" parses as 1250.5 and
  // rounds to 1250, while "1,251.5" rounds to 1252.
  t.remove(',').remove('$').remove(' ');
  bool ok = false;
  const double value = t.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  const double whole = std::nearbyint(value);  // halves to the even neighbour
  // The range check comes before the cast, because converting an out-of-range double to int is
  // undefined.
  if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return std::nullopt;
  return int(whole);
}

std::optional<TaxBillEntryProblem> CheckTaxBillEntry(const TaxBillEntry& e) {
  if (e.billNo.isEmpty())
    return TaxBillEntryProblem{QStringLiteral("Bill Number Must Be Specified"), kSelectBillNumber, TaxBillBox::BillNo};
  const QString trimmed = e.billNo.trimmed();
  // Bill numbers starting with "A" or "X" skip the numeric test.
  const bool lettered = trimmed.startsWith('A') || trimmed.startsWith('X');
  if (!lettered && !IsNumericText(e.billNo))
    return TaxBillEntryProblem{QStringLiteral("Bill Number Must Be Numeric"), kSelectBillNumber, TaxBillBox::BillNo};
  const struct {
    const QString& text;
    const char* name;
    TaxBillBox box;
  } margins[] = {{e.leftMargin, "Left", TaxBillBox::LeftMargin}, {e.topMargin, "Top", TaxBillBox::TopMargin}};
  // Left is checked before Top, and only the first problem found is returned, with the box to
  // focus.
  for (const auto& m : margins) {
    const QString title = QStringLiteral("Select %1 Margin").arg(QLatin1String(m.name));
    if (m.text.isEmpty())
      return TaxBillEntryProblem{QStringLiteral("%1 Margin Must Be Specified").arg(QLatin1String(m.name)), title,
                                 m.box};
    if (!MarginTwips(m.text))
      return TaxBillEntryProblem{QStringLiteral("%1 Margin Must Be Numeric").arg(QLatin1String(m.name)), title, m.box};
  }
  return std::nullopt;
}

QString NormalizeBillNumber(const QString& typed) {
  const QString trimmed = typed.trimmed();
  // For a lettered number, the part after the letter is padded through the "0000" mask, so "A12"
  // becomes "A0012".
  if (trimmed.startsWith('A') || trimmed.startsWith('X'))
    return trimmed.left(1) + FormatRightAligned(trimmed.mid(1), QStringLiteral("0000"));
  return FormatRightAligned(typed, QStringLiteral("####0"));
}

TaxBillRead ReadMunicipalTaxBill(Db& db, const QString& billNo, const MunicipalOffice& office) {
  TaxBillRead r = ReadBillRows(db, billNo);
  if (r.status != TaxBillStatus::Found) return r;
  // The county row is read again for each bill, which the kept statement makes cheap; the office
  // rows are shared copies.
  if (!ReadCounty(db, r)) return r;
  r.data.millage = office.millage;
  r.data.municipality = office.municipality;
  r.data.specialTaxName = office.specialTaxName;
  r.data.specialTaxMill = office.specialTaxMill;
  return r;
}

TaxBillRead ReadSchoolTaxBill(Db& db, const QString& billNo, const QString& taxYear) {
  TaxBillRead r = ReadBillRows(db, billNo);
  if (r.status != TaxBillStatus::Found) return r;
  const QString district = r.data.bill.text(QStringLiteral("District"));
  const QString ward = r.data.bill.text(QStringLiteral("Ward"));
  // The order is municipality, then millage for the tax year, then county; no row is stored until
  // all three are found.
  auto municipality =
      KeptOne(db, QStringLiteral("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?"), {district, ward});
  if (!municipality) {
    r.status = TaxBillStatus::MunicipalityMissing;
    r.missing = QStringLiteral("the municipality row (tbl_Twpboro %1-%2)").arg(district, ward);
    return r;
  }
  auto millage = KeptOne(db, QStringLiteral("SELECT * FROM Millfile WHERE District = ? AND Ward = ? AND TaxYear = ?"),
                         {district, ward, taxYear});
  if (!millage) {
    // No `missing` text is set here because MessageFor uses a fixed message for this status.
    r.status = TaxBillStatus::MillageMissing;
    return r;
  }
  if (!ReadCounty(db, r)) return r;
  r.data.municipality = *municipality;
  r.data.millage = *millage;
  r.data.taxYear = taxYear;
  return r;
}

TaxBillMessage MessageFor(const TaxBillRead& read) {
  const QString title = QString::fromLatin1(kTaxBillsTitle);
  switch (read.status) {
    case TaxBillStatus::Found: return {};
    case TaxBillStatus::NotOnFile: return {QString::fromLatin1(kNoTaxBillsText), title, false, false};
    case TaxBillStatus::IncompleteAdjustment:
      return {QString::fromLatin1(kIncompleteAdjustmentText), QStringLiteral("Database Integrity Error"), true, true};
    case TaxBillStatus::IncompleteAddressChange:
      return {QString::fromLatin1(kIncompleteAddressChangeText), QStringLiteral("Database Integrity Error"), true,
              true};
    case TaxBillStatus::MillageMissing: return {QString::fromLatin1(kSchoolMillageMissingText), title, false, false};
    case TaxBillStatus::MunicipalityMissing:
    case TaxBillStatus::CountyMissing:
      // Both statuses share one message, built from the row name that the failed read recorded.
      return {QStringLiteral("The bill cannot be printed: ") + read.missing + QStringLiteral(" is missing."), title,
              true, false};
  }
  // Reached only for a status value outside the listed cases; it returns an empty message, as for
  // Found.
  return {};
}
