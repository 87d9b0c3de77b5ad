#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "db/Db.h"
#include "db/Office.h"

// What the Receive Payment window reads once when it opens: the office's
// district and ward, its settings and municipality rows, the rates that decide
// which taxing items and bodies the office collects, the special taxes in
// TaxKey order and the list of states.
struct DeskSettings {
  OfficeKey office;
  Row millfile;  // the office's Millfile row
  Row twpboro;   // the office's tbl_Twpboro row

  Decimal countyRate;                     // SMR of the county row
  Decimal countyDebtRate;                 // S1MR of the county row
  Decimal libraryRate;                    // LMR of the office row
  Decimal twpRate;                        // TMR of the office row
  Decimal schoolRate;                     // SMR of the office row
  QString debtName;                       // S1TaxName of the office row, trimmed
  QStringList specialNames;               // Desc1 of each special tax, trimmed (at most three)
  std::array<Decimal, 3> specialMills{};  // their mills, 0 where there is no tax
  QStringList states;

  // Which items and bodies are shown.
  bool countyShown() const { return !countyRate.isZero(); }
  bool libraryShown() const { return !libraryRate.isZero(); }
  bool countyDebtShown() const { return !countyDebtRate.isZero(); }
  bool countyCollected() const { return countyShown() || libraryShown() || countyDebtShown(); }
  bool twpShown() const { return !twpRate.isZero(); }
  bool municipalCollected() const;
  bool schoolShown() const { return !schoolRate.isZero(); }
  bool schoolDebtShown() const { return !debtName.isEmpty(); }
  bool schoolCollected() const { return schoolShown() || schoolDebtShown(); }
  bool installmentsShown() const { return schoolShown(); }
  // "Township:", "Borough:", "City:" by BTFlag (exact), else "Twp/Boro:".
  QString twpCaption() const;
};

// The settings, or nullopt with `missing` naming the row that is not on file
// (tbl_District, the county or office Millfile row, the office's tbl_Twpboro row).
std::optional<DeskSettings> ReadDeskSettings(Db& db, QString* missing = nullptr);
