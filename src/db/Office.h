#pragma once
#include <QString>
#include <optional>

#include "db/Db.h"

// The office's own rows, chosen by key, never "the first row": the
// municipality and settings rows whose district and ward are those of
// tbl_District, and the county settings row (district "00", ward "0").
struct OfficeKey {
  QString district;  // "25"
  QString ward;      // "0"
  QString key() const { return district + ward; }
};

// The office's district and ward (the single row of tbl_District).
std::optional<OfficeKey> ReadOfficeKey(Db& db);
// The office's tbl_Twpboro row.
std::optional<Row> OfficeTwpboro(Db& db);
// The county settings row of Millfile (district "00", ward "0").
std::optional<Row> CountyMillfile(Db& db);
// The office's own Millfile row (of the county row's tax year when there are several).
std::optional<Row> OfficeMillfile(Db& db);
// The office's key with its tbl_Twpboro row and its own Millfile row, the
// rows most runs read before they start.
struct OfficeRows {
  OfficeKey key;
  Row twpboro;
  Row millfile;
};
// Reads the three in that order. When one is missing: nullopt, and `missing`
// (when given) names the first missing table: "tbl_District", "tbl_Twpboro"
// or "Millfile".
std::optional<OfficeRows> ReadOfficeRows(Db& db, QString* missing = nullptr);
// The office's special municipal taxes in TaxKey order (at most three are used).
Rows OfficeSpecialTaxes(Db& db);
// The tax year every key is built from: TaxYear of the county settings row,
// left-aligned in four characters (padded with blanks, cut to four). Empty when
// there is no county row or its TaxYear is null.
QString ReadTaxYear(Db& db);
// The four-character form of a stored tax year.
QString FourCharacterYear(const QString& stored);
