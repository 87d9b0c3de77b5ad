/*
 * Gathers the office's settings for the payment window, stopping at the first row that is missing
 * and naming it. The rates read here decide which items and bodies the desk shows. The
 * municipality also counts as collected through a nonzero special tax mill when it has no township
 * rate.
 */
#include "payments/DeskSettings.h"

bool DeskSettings::municipalCollected() const {
  // Example: TMR 0 with a special mill of 1.5 still gives true; only all-zero mills with no
  // township rate give false.
  if (twpShown()) return true;
  for (const Decimal& m : specialMills)
    if (!m.isZero()) return true;
  return false;
}

QString DeskSettings::twpCaption() const {
  const QString flag = twpboro.text(QStringLiteral("BTFlag"));
  if (flag == QStringLiteral("T")) return QStringLiteral("Township:");
  if (flag == QStringLiteral("B")) return QStringLiteral("Borough:");
  if (flag == QStringLiteral("C")) return QStringLiteral("City:");
  return QStringLiteral("Twp/Boro:");
}

std::optional<DeskSettings> ReadDeskSettings(Db& db, QString* missing) {
  // Stores the description only when the caller passed a pointer, and always yields nullopt.
  auto fail = [&](const QString& what) -> std::optional<DeskSettings> {
    if (missing) *missing = what;
    return std::nullopt;
  };
  DeskSettings s;
  // The rows are checked in a fixed order, so `missing` names the first absent one.
  auto key = ReadOfficeKey(db);
  if (!key) return fail(QStringLiteral("the district row (tbl_District)"));
  s.office = *key;
  auto county = CountyMillfile(db);
  if (!county) return fail(QStringLiteral("the county settings row (Millfile 00-0)"));
  auto office = OfficeMillfile(db);
  if (!office) return fail(QStringLiteral("the office settings row (Millfile %1-%2)").arg(key->district, key->ward));
  auto twp = OfficeTwpboro(db);
  if (!twp) return fail(QStringLiteral("the municipality row (tbl_Twpboro %1-%2)").arg(key->district, key->ward));
  s.millfile = *office;
  s.twpboro = *twp;
  // The county rates come from the county row's SMR and S1MR, while the school rate further down
  // is SMR of the office row: the same column on different rows.
  s.countyRate = county->decimal(QStringLiteral("SMR"));
  s.countyDebtRate = county->decimal(QStringLiteral("S1MR"));
  s.libraryRate = office->decimal(QStringLiteral("LMR"));
  s.twpRate = office->decimal(QStringLiteral("TMR"));
  s.schoolRate = office->decimal(QStringLiteral("SMR"));
  s.debtName = office->text(QStringLiteral("S1TaxName")).trimmed();
  const Rows specials = OfficeSpecialTaxes(db);
  // Only the first three special taxes are taken; with fewer, the names list is shorter and the
  // remaining mills stay 0.
  for (size_t i = 0; i < specials.size() && i < 3; ++i) {
    s.specialNames << specials[i].text(QStringLiteral("Desc1")).trimmed();
    s.specialMills[i] = specials[i].decimal(QStringLiteral("Mill"));
  }
  // The states come in rowid order.
  for (const Row& r : db.query(QStringLiteral("SELECT State FROM tbl_States ORDER BY rowid")))
    s.states << r.text(QStringLiteral("State"));
  return s;
}
