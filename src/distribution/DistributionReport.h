#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

#include "db/Db.h"
#include "core/Items.h"
#include "core/Money.h"

class Surface;

// The county and the school distribution reports: what one numbered
// distribution paid over to the body, every receipt and every void as a line of
// 149 fixed-pitch characters, section totals, and a grand totals page by pay
// level (the school's also by installment). One design for both bodies; the
// body chooses the items, the key column and the texts.
//
// What can stop a report is read before a print job opens
// (ReadDistributionReportHead); the rows are read as they are drawn, so a
// district's distribution is never held whole. The lines come from the plain
// builders below; DrawDistributionReport places them on paper or on the
// preview.

// A report that cannot be made from the data on file; the message says why.
class ReportDataError : public std::runtime_error {
 public:
  explicit ReportDataError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

struct OfficeKey;
// The office's district and ward for a distribution report; throws
// ReportDataError when tbl_District has no row.
OfficeKey ReportOfficeKey(Db& db);
// The office's tbl_Twpboro row for a distribution report; throws
// ReportDataError when it is missing.
Row ReportTwpboro(Db& db, const OfficeKey& key);

// The items of a body in the file's order: County, Library, CountyDebt for the
// county; Twp and the three special taxes for the municipality; School,
// SchoolDebt for the school.
std::vector<Item> BodyItems(Body body);

// One distribution row (a receipt or a void) as the report reads it. `items`
// holds the body's items in BodyItems order (the places a body has no item
// for stay zero).
struct DistributionReportRow {
  QString recnum, billNo, control, map3, map4, map5, name;
  qint64 adjNo = 0;
  std::array<ItemAmount, 4> items{};
  QString payFlag;                            // CPayFlag, TPayFlag or SPayFlag
  std::array<QString, 3> installmentFlags;    // Pay1Flag..Pay3Flag
  std::array<Money, 3> installmentFace{};     // Payment1..Payment3
  std::array<Money, 3> installmentPenalty{};  // PenPayment1..PenPayment3
  // Face + discount + penalty of every item: what the receipt paid the body.
  Money totalDue() const;
};

// A set of totals: the count of lines and each item's face, discount and penalty.
struct SectionFigures {
  qint64 count = 0;
  std::array<ItemAmount, 4> items{};
  void add(const DistributionReportRow& row);
  Money total() const;  // every amount of every item
};

// The lines paid at one level: their count and the faces of the body's items.
struct PayLevelFigures {
  qint64 count = 0;
  std::array<Money, 4> faces{};
};
// The school installments paid at one level (counted one by one).
struct InstallmentLevelFigures {
  qint64 count = 0;
  Money face, penalty;
};
struct DistributionInstallmentFigures {
  Money face, penalty;
};

// The running totals of a report copy. Counts are 64-bit.
struct DistributionTotals {
  SectionFigures section;                   // the section being drawn
  SectionFigures grand;                     // both sections
  PayLevelFigures face, discount, penalty;  // by the pay flag (school: and the installment flags)
  InstallmentLevelFigures installmentsAtFace, installmentsAtPenalty;
  std::array<DistributionInstallmentFigures, 3> installments{};

  // Adds a printed row: to both sets of totals and to the pay-level summary
  // (flags compared exactly: "F", "D", "P"); the school also by installment.
  void accumulate(Body body, const DistributionReportRow& row);
  void clearSection() { section = {}; }
};

enum class ReportHeading { Distributed, Voided, GrandTotals };

// What the page headings print besides the title.
struct DistributionReportHeading {
  QString district, ward;
  QString municipality;            // blank-padded or cut to 30
  QString number;                  // two digits
  QString periodStart, periodEnd;  // mm/dd/yyyy
};

// The lines of the report, 149 characters where the layout says so.
QString DistributionHeadingTitleLine(Body body, ReportHeading heading, const QDate& today, int page);
QString DistributionHeadingPeriodLine(Body body, const DistributionReportHeading& h);
QStringList DistributionColumnHeadings(Body body);  // the two heading lines
QString DistributionDetailLine(const DistributionReportRow& row);
QString DistributionSectionTotalsLine(const SectionFigures& figures);
QString DistributionGrandTotalsLine(const SectionFigures& figures);
// The left block of the grand totals page from the line after the heading:
// the grand totals line between its rules, then the summary by pay level
// ("" is an empty line).
QStringList DistributionGrandTotalsBlock(Body body, const DistributionTotals& totals);
// The school's installment block printed beside it at 9000 twips, from its
// first row: with `paymentLines` the three "Payment #n Distributed" lines come
// first (paper); without them (the preview) the block starts five lines above
// "Inst. Face Only:".
QStringList DistributionInstallmentBlock(const DistributionTotals& totals, bool paymentLines);
inline const QString kNoReceiptsLine = QString(68, ' ') + QStringLiteral("***  NO RECEIPTS FOUND  ***");
inline const QString kNoVoidedReceiptsLine = QString(58, ' ') + QStringLiteral("***  NO VOIDED RECEIPTS FOUND  ***");

// The checked number of the distribution to print.
struct ReportNumberCheck {
  int number = 0;
  QString twoDigits;  // "05"
  QString message;    // empty when the number is good
  QString title;
  bool ok() const { return message.isEmpty(); }
};
// The typed number must be numeric and name one of the body's distributions
// from 1 to the last one (`lastNumber`, the number the window shows); a
// number in that range without its own tbl_DisbDates row is refused with the
// range message too.
ReportNumberCheck CheckReportNumber(Db& db, Body body, const QString& typed, int lastNumber);

// The period of distribution n: from the date of the body's previous
// distribution (that date itself), or March 1 of the tax year for the first,
// to its own date; both mm/dd/yyyy.
struct ReportPeriod {
  QString start, end;
};
ReportPeriod DistributionPeriod(Db& db, Body body, int number);

// One section of a report: the rows it prints and whether the distribution
// had rows in it before the void rule left some out.
struct DistributionSection {
  bool hadRows = false;
  std::vector<DistributionReportRow> rows;
};
using DistributionRowVisitor = std::function<void(const DistributionReportRow& row)>;
// Whether the body has rows of the key in TCDistribution (TCVoidDistribution
// when `voided`), before the void rule. `byBody` also tests CTS; the
// municipal key alone names the municipality's rows.
bool DistributionSectionHadRows(Db& db, Body body, const QString& key, bool voided, bool byBody = true);
// Hands the body's rows of the key to `each`, one at a time, in BillNo,
// AdjNo, RecNum order, less those whose receipt is in the other table under
// the same key: a receipt and its void paid over in the same distribution are
// in neither section.
void ForEachDistributionRow(Db& db, Body body, const QString& key, bool voided, bool byBody,
                            const DistributionRowVisitor& each);
// The statement ForEachDistributionRow runs (also the bare read the
// benchmarks compare with) and its values.
QString DistributionSectionSql(Body body, bool voided, bool byBody = true);
QVariantList DistributionSectionParams(Body body, const QString& key, bool byBody = true);
// The section read whole: hadRows and every row ForEachDistributionRow hands.
DistributionSection ReadDistributionSection(Db& db, Body body, const QString& key, bool voided, bool byBody = true);

// Where a drawing routine takes the rows of a section from (the voided one
// when `voided`), one at a time in report order.
using SectionRows = std::function<void(bool voided, const DistributionRowVisitor& each)>;
// The rows held in the two sections (they must outlive the drawing).
SectionRows HeldRows(const DistributionSection& distributed, const DistributionSection& voided);
// The rows read from the file while the report is drawn; nothing is kept.
SectionRows StreamedRows(Db& db, Body body, const QString& key, bool byBody = true);

// Everything one report prints.
struct DistributionReportData {
  using Section = DistributionSection;
  Body body = Body::County;
  int number = 0;
  QString key;
  DistributionReportHeading heading;
  Section distributed, voided;
};

// Reads what the report of distribution `number` of the body prints besides
// its rows: the period, the municipality's name, the key and whether each
// section had rows. Throws ReportDataError when the office's tbl_District or
// tbl_Twpboro row is missing, DbError when a statement fails.
DistributionReportData ReadDistributionReportHead(Db& db, Body body, int number);
// The same with both sections' rows held (ReadDistributionSection).
DistributionReportData ReadDistributionReport(Db& db, Body body, int number);

// Called for each row as it is drawn (the window's progress boxes).
using ReportRowDrawn = std::function<void(const DistributionReportRow& row, bool voided)>;

// Draws one complete copy from the page in hand with the sections' rows taken
// from `rows`: sets the font (Courier New 8 bold), numbers its pages from 1,
// and returns its totals. A detail line starts a new page within 1500 twips
// of the page's bottom. `previewLayout` leaves out the school's "Payment #n
// Distributed" lines, as the preview shows it.
DistributionTotals DrawDistributionReport(Surface& s, const DistributionReportData& data, const SectionRows& rows,
                                          const QDate& today, bool previewLayout = false,
                                          const ReportRowDrawn& drawn = {});
// The same with the rows the data holds.
DistributionTotals DrawDistributionReport(Surface& s, const DistributionReportData& data, const QDate& today,
                                          bool previewLayout = false, const ReportRowDrawn& drawn = {});

// Sets a surface up for the report: landscape letter paper in its font.
void SetUpDistributionReportPage(Surface& s);

// Prints `copies` copies on letter print jobs named `documentName`, each copy
// taking its rows from `rows`: the county as one job for all copies, the
// school as one job per copy. False when a job could not be printed (it said
// so; no further copy is tried).
bool PrintDistributionReport(const DistributionReportData& data, const SectionRows& rows, int copies,
                             const QDate& today, const QString& documentName, const ReportRowDrawn& drawn = {});
