/*
 * Finds the office's own rows by the district and ward read from tbl_District, and the county row
 * by the fixed key "00"/"0". Every lookup except CountyMillfile reads the key again before its own
 * query. ReadOfficeRows runs the three reads in turn and stops at the first that finds nothing.
 */
#include "db/Office.h"

std::optional<OfficeKey> ReadOfficeKey(Db& db) {
  // With several tbl_District rows, the one inserted first (lowest rowid) supplies the key.
  auto r = db.queryOne(QStringLiteral("SELECT District, Ward FROM tbl_District ORDER BY rowid LIMIT 1"));
  if (!r) return std::nullopt;
  return OfficeKey{r->text(QStringLiteral("District")), r->text(QStringLiteral("Ward"))};
}

std::optional<Row> OfficeTwpboro(Db& db) {
  auto k = ReadOfficeKey(db);
  if (!k) return std::nullopt;
  return db.queryOne(QStringLiteral("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?"),
                     {k->district, k->ward});
}

std::optional<Row> CountyMillfile(Db& db) {
  // TaxYear DESC puts the newest county row first.
  return db.queryOne(
      QStringLiteral("SELECT * FROM Millfile WHERE District = '00' AND Ward = '0' ORDER BY TaxYear DESC"));
}

std::optional<Row> OfficeMillfile(Db& db) {
  auto k = ReadOfficeKey(db);
  if (!k) return std::nullopt;
  // The comparison gives 1 for rows whose TaxYear equals the newest county TaxYear, so DESC puts
  // them first. For example, with office rows of 2023 and 2024 and a newest county year of 2023,
  // the 2023 row comes first. Ties, or no match, fall back to newest year first.
  return db.queryOne(QStringLiteral("SELECT * FROM Millfile WHERE District = ? AND Ward = ? "
                                    "ORDER BY (TaxYear = (SELECT TaxYear FROM Millfile WHERE District = '00' "
                                    "AND Ward = '0' ORDER BY TaxYear DESC LIMIT 1)) DESC, TaxYear DESC"),
                     {k->district, k->ward});
}

std::optional<OfficeRows> ReadOfficeRows(Db& db, QString* missing) {
  // Records which table was missing before giving nullopt, so callers can name it.
  auto fail = [missing](const char* table) -> std::optional<OfficeRows> {
    if (missing) *missing = QString::fromLatin1(table);
    return std::nullopt;
  };
  auto key = ReadOfficeKey(db);
  if (!key) return fail("tbl_District");
  auto twpboro = OfficeTwpboro(db);
  if (!twpboro) return fail("tbl_Twpboro");
  auto millfile = OfficeMillfile(db);
  if (!millfile) return fail("Millfile");
  return OfficeRows{std::move(*key), std::move(*twpboro), std::move(*millfile)};
}

Rows OfficeSpecialTaxes(Db& db) {
  auto k = ReadOfficeKey(db);
  if (!k) return {};
  return db.query(QStringLiteral("SELECT * FROM Spectax WHERE District = ? AND Ward = ? ORDER BY TaxKey"),
                  {k->district, k->ward});
}

// With truncation on, "24" becomes "24  " and "20245" becomes "2024"; an empty value becomes four
// blanks.
QString FourCharacterYear(const QString& stored) { return stored.leftJustified(4, ' ', true); }

QString ReadTaxYear(Db& db) {
  auto r = CountyMillfile(db);
  if (!r || r->isNull(QStringLiteral("TaxYear"))) return QString();
  return FourCharacterYear(r->text(QStringLiteral("TaxYear")));
}
