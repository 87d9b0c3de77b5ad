#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

#include "distribution/DistributionReport.h"

class Surface;

// The township/borough/city distribution report: the receipts one numbered
// municipal distribution paid over and the voids it took back, section
// totals, and a summary page by item and pay level. Laid out in Arial with
// amounts right-aligned at measured widths (the summary in Courier New); every
// copy is a print job of its own. What can stop the report is read before a
// job opens; the rows are read as they are drawn.

// What the report prints of the office.
struct TwpReportOffice {
  QString district, ward;
  QVariant intNo;            // tbl_District.IntNo; a null prints " Interim #" alone
  QString twpBoroName;       // TwpBoro, 30 characters
  QString municipalityWord;  // "Township", "Borough" or "City", 8 characters
  // Slots 1 to 4 (index 0 to 3): the captions of the special taxes in TaxKey
  // order, their short names (a slot without a tax is captioned with its
  // number), and their short names right-justified in 10 characters (blank
  // when there is none).
  std::array<QString, 4> specialTaxName;
  std::array<QString, 4> specTaxShortName;
};

// "Township" for BTFlag "T", "Borough" for "B", else "City"; 8 characters.
QString MunicipalityWord(const QString& btFlag);
// The office's rows. Throws ReportDataError when tbl_District, the office's
// Millfile row or its tbl_Twpboro row is missing.
TwpReportOffice ReadTwpReportOffice(Db& db);

// The number box checked: numeric, and a municipal distribution of that number
// on file ("Distribution #05 has not yet been created." otherwise).
ReportNumberCheck CheckTwpReportNumber(Db& db, const QString& typed);

// Everything one copy prints.
struct TwpReportData {
  int number = 0;
  QString key;
  QString twoDigits;
  QString periodStart, distributionDate;  // mm/dd/yyyy
  TwpReportOffice office;
  DistributionSection regular, voided;
};
// What a copy prints besides its rows: the office, the key, whether each
// section had rows, and the period, from the date of distribution n - 1
// (March 1 of the tax year when there is none) to the distribution's own
// date. Throws ReportDataError as ReadTwpReportOffice does, and when the
// distribution is not on file.
TwpReportData ReadTwpDistributionReportHead(Db& db, int number);
// The same with both sections' rows held.
TwpReportData ReadTwpDistributionReport(Db& db, int number);
// The sections' rows read from the file while a copy is drawn.
SectionRows TwpStreamedRows(Db& db, const TwpReportData& data);

// The heading's title: the section's report name, the municipality word and,
// when IntNo is not 0, " Interim #" and the number.
QString TwpReportTitle(bool voided, const TwpReportOffice& office);
// The bill column: the bill number, and "-" with the two-digit adjustment
// number when there is one; 9 characters.
QString TwpBillText(const QString& billNo, qint64 adjNo);
// The owner name, trimmed, with as many characters as let it end, at x 3300,
// at least 100 twips before the municipal face amount that ends at
// `amountRight` (the column cut).
QString FitTwpName(const Surface& s, const QString& name, double amountRight, const QString& amountText);
// The summary lines in fixed-pitch text ("" is an empty line).
QStringList TwpSummaryLines(const TwpReportOffice& office, const DistributionTotals& totals);

// Draws one copy from the page in hand with the sections' rows taken from
// `rows` and returns its totals: headings, both sections (a line starts a new
// page within 1000 twips of the page's bottom), section totals and the
// summary page.
DistributionTotals DrawTwpDistributionReport(Surface& s, const TwpReportData& data, const SectionRows& rows,
                                             const QDate& today, const ReportRowDrawn& drawn = {});
// The same with the rows the data holds.
DistributionTotals DrawTwpDistributionReport(Surface& s, const TwpReportData& data, const QDate& today,
                                             const ReportRowDrawn& drawn = {});
// Sets a print job up for the report: landscape letter, line width 5, Arial 9 bold.
void SetUpTwpReportPage(Surface& s);
// Prints `copies` copies, each its own letter print job taking its rows from
// `rows`. False when a job could not be printed (it said so; no further copy
// is tried).
bool PrintTwpDistributionReport(const TwpReportData& data, const SectionRows& rows, int copies, const QDate& today,
                                const QString& documentName, const ReportRowDrawn& drawn = {});
