#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "returns/ReturnedBills.h"

class Db;
class Surface;

// The returns proof: one fixed-pitch line of 134 characters per returned bill,
// the report totals and a recapitulation by taxing body in four boxes.

// The office rows the proof reads before it draws anything.
struct ReturnsOffice {
  QString district, ward;  // of tbl_District, as stored
  QString twpBoroName;     // tbl_Twpboro.TwpBoro, left-aligned in 30
  QString muniTypeName;    // "Township" (T), "Borough" (B) or "City", right-aligned in 8
  QString specialTaxName;  // the first special tax (TaxKey order), right-aligned in 10, or blanks
  QString schoolDebtName;  // Millfile.S1TaxName, trimmed
};
// nullopt with the missing row's name in *missing ("tbl_District",
// "tbl_Twpboro", "Millfile").
std::optional<ReturnsOffice> ReadReturnsOffice(Db& db, QString* missing);

// The lines of the listing.
QString ReturnsTitleLine(const ReturnsOffice& office, const QString& today, int page);
QString ReturnsRule();
QString ReturnsHeadingLine1(const ReturnsOffice& office);
QString ReturnsHeadingLine2(const ReturnsOffice& office);
QString ReturnsDetailLine(const ReturnLineValues& line);
// The totals block: an empty line, the counts and face totals on two lines,
// three empty lines, total face and total penalty (empty texts are empty lines).
QStringList ReturnsTotalsLines(const ReturnTotals& totals);

// The heading of page `page` (the print job's page count: pages run on over
// the job). The preview leaves an empty line after the second rule.
QStringList ReturnsHeadingLines(const ReturnsOffice& office, const QString& today, int page, bool preview);
// The four boxes of the recapitulation from the current line down.
void PrintReturnsRecap(Surface& s, const ReturnTotals& totals, const ReturnsOffice& office);

inline constexpr int kReturnsPreviewPageCap = 9;  // the preview ends at this page's heading

// The whole proof on the surface (landscape letter, Courier New 9 bold): the
// listing, then a heading, the totals and the recapitulation. The preview
// ends at its ninth page's heading without totals. A bill flagged as adjusted
// without its rows stops the run at once.
BillWalkStop DrawReturnsProof(Db& db, Surface& s, const ReturnsOffice& office, bool preview, const QString& today,
                              const std::function<void(const WalkedBill&)>& progress = {},
                              ReturnTotals* totalsOut = nullptr);
