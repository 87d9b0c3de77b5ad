#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "core/Items.h"
#include "core/Money.h"

class Db;

// The adjustment report: for a range of dates, the bills added to the
// duplicate, every adjustment and every exoneration, each set against the bill
// as it stood before, with section totals. This file holds the report's data
// (read and checked in one pass before anything is drawn) and its printed lines
// as exact texts; AdjustmentReportPages.h draws them.

// One state of a bill, or the sum of such states over a section.
struct AdjustmentFigures {
  qint64 Land = 0;                        // assessed land, whole dollars
  qint64 Impr = 0;                        // assessed improvements, whole dollars
  Money Tax;                              // the sum of the nine Items
  std::array<Money, kItemCount> Items{};  // face amounts, in the file's item order

  // The figures of land, improvements and nine face amounts; Tax is their sum.
  static AdjustmentFigures Of(qint64 land, qint64 impr, const std::array<Money, kItemCount>& items);
  Money item(Item i) const { return Items[size_t(i)]; }
  AdjustmentFigures& operator+=(const AdjustmentFigures& other);
  bool operator==(const AdjustmentFigures&) const = default;
};

// The five print orders of the report window.
enum class AdjustmentOrder { Control, Map, Name, Bill, MapRef };
// "Control Number Order", "Map Number Order", "Name Order", "Bill Number Order",
// "Map Ref. Number Order".
QString OrderTitle(AdjustmentOrder order);

enum class AdjustmentSection { Added, Adjusted, Exonerated };
inline constexpr std::array<AdjustmentSection, 3> kAdjustmentSections = {
    AdjustmentSection::Added, AdjustmentSection::Adjusted, AdjustmentSection::Exonerated};
// "ADDED BILLS", "ADJUSTED BILLS", "EXONERATED BILLS".
QString SectionTitle(AdjustmentSection section);

// One listed change: what the progress boxes show while it is drawn, and what
// its entry prints.
struct AdjustmentEntry {
  // The listed row's own identifiers (the progress boxes).
  QString control, map3, map4, map5, name, billNo;
  // The bill as the entry prints it: its TCMaster row (the row itself for a
  // change whose bill is not on file), with the owner's current name and
  // mailing address (the bill's latest address change, when it has any).
  QString billControl, billNo5, mapNumber, mapRef;
  QString ownerName, coOwner, addr1, addr2, city, state, zipCode;
  QString cPayFlag, tPayFlag, sPayFlag;
  // The change.
  int mAdjNo = 0;  // 0 for an added bill
  QString mReason;
  QString mAdjDate;  // the system's short date
  AdjustmentFigures mPrevious;
  AdjustmentFigures mAdjusted;
};

// The three sections of one run, read before anything is drawn.
struct AdjustmentReportData {
  std::array<std::vector<AdjustmentEntry>, 3> sections;  // added, adjusted, exonerated
  // The bill number of a bill flagged with address changes that has no
  // TCAddress row: the run must stop (nothing else is read after it).
  std::optional<QString> incompleteAddressBill;

  const std::vector<AdjustmentEntry>& section(AdjustmentSection s) const { return sections[size_t(s)]; }
  bool empty() const;
};

// The rows of one section within [first, last] (whole days), in the order:
//  added       TCAdds joined to TCMaster by BillNo; before all zero, after the
//              bill as added
//  adjusted    TCAdjust rows whose AdjFlag is not 'X'
//  exonerated  TCAdjust rows whose AdjFlag is 'X'
// For a change the bill before it is its last TCAdjust row with a lower AdjNo
// (any flag, any date), else its TCMaster row. Every order ends with the bill
// number and the adjustment number; the Name order of the adjusted section
// sorts each adjustment once under the name of the bill's latest address
// change (else the row's own name), and the Map Ref order sorts changes on the
// bill's TCMaster.MapRef. A change whose bill is not on file prints from its own
// row. `incomplete` receives the first bill flagged with address changes that
// has none, and reading stops there.
std::vector<AdjustmentEntry> ReadAdjustmentSection(Db& db, AdjustmentSection section, const QDate& first,
                                                   const QDate& last, AdjustmentOrder order,
                                                   std::optional<QString>* incomplete);
// All three sections; stops at the first incomplete address history.
AdjustmentReportData ReadAdjustmentReport(Db& db, const QDate& first, const QDate& last, AdjustmentOrder order);

// The names the pages print, as the window reads them when it loads and as
// each run sets them.
struct AdjustmentReportNames {
  QString district, ward;                  // tbl_District
  QString mTwpBoroName;                    // TwpBoro, 30 characters
  QString mTwpBoroType;                    // "TOWNSHIP", " BOROUGH" or "    CITY"
  QString mCountySpecialName;              // label of C1Face, 10 characters right-aligned
  QString mSchoolSpecialName;              // label of Sch1Face
  std::array<QString, 5> mSpecialTaxName;  // elements 1 to 3: labels of S1Face to S3Face
  QString startText, endText;              // the date boxes as the run rewrote them
  QString mOrderTitle;                     // the chosen order
  QDate today;
};

// "TOWNSHIP" for BTFlag "T", "BOROUGH" for "B", else "CITY", right-aligned in 8.
QString TwpBoroType(const QString& btFlag);
// A special tax's name as a label: right-aligned in 10 characters, or 10
// blanks when the name is empty or blank.
QString SpecialTaxLabel(const QString& name);
// The office's names and labels: tbl_District, tbl_Twpboro, the county and
// office Millfile rows (S1TaxName) and the office's special taxes in TaxKey
// order. nullopt, with the missing row's description in `missing`, when a row
// the report needs is not on file.
std::optional<AdjustmentReportNames> ReadAdjustmentReportNames(Db& db, QString* missing);

// The printed lines, 164 characters wide.
QStringList AdjustmentPageHeadingLines(const AdjustmentReportNames& names, int page);
QStringList AdjustmentColumnHeadLines(const QString& sectionTitle);
QStringList AdjustmentEntryLines(const AdjustmentEntry& entry, const AdjustmentReportNames& names);
QStringList AdjustmentTotalsLines(qint64 count, const AdjustmentFigures& previous, const AdjustmentFigures& adjusted,
                                  const AdjustmentReportNames& names);
// The line of the report that found nothing.
QString NoAdjustmentsLine();
