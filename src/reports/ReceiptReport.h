#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "db/Db.h"
#include "core/Items.h"
#include "core/Money.h"

class Surface;

// The receipt report for deposit: the receipts of a range of credit dates,
// entry dates or receipt numbers, each followed by its void when it was voided
// within the range, then the range's other voids, section totals and a page of
// grand totals by taxing item.
//
// The work is split as every report here is: the range and the figures are
// read into plain values first (ReadReceiptReport), the printed lines are plain
// texts made from them (the *Lines functions), and one drawing routine
// (DrawReceiptReport) puts one copy on any surface: the paper driver calls it
// once per copy on one print job, the preview driver once on the preview.

// ---------------------------------------------------------------------------
// Selection and order.

enum class ReceiptSelection { DateCredited, DateEntered, ReceiptNumber };

// The order of both lists, chosen by the menu item that opened the window
// (gReceiptReportOrder): "BILL" bill number, "DATE" date credited, anything
// else receipt number.
enum class ReceiptOrder { ReceiptNumber, BillNumber, DateCredited };
ReceiptOrder ReceiptOrderFromCode(const QString& code);
// "Receipt Number Order", "Bill Number Order", "Date Credited Order".
QString ReceiptOrderCaption(ReceiptOrder order);

// A typed receipt number as the Receipt # selection takes it: numeric and,
// without leading and trailing blanks, exactly 12 characters.
bool IsReceiptNumberText(const QString& text);

// The range of one run.
struct ReceiptRange {
  ReceiptSelection selection = ReceiptSelection::DateEntered;
  QDate start, end;            // the date selections
  QString startKey, endKey;    // receipt-number bounds (Date Entered, Receipt #), 12 characters
  QString startText, endText;  // as the range line prints them
};
// Receipts credited, and voids dated, from start to end.
ReceiptRange DateCreditedRange(const QDate& start, const QDate& end);
// Receipts entered on the days from start to end (their numbers begin with the
// entry date: from yyyymmdd and four blanks to yyyymmdd and "9999"), and voids
// entered on those days.
ReceiptRange DateEnteredRange(const QDate& start, const QDate& end);
// Receipts and voids by receipt number, the typed numbers padded to 12.
ReceiptRange ReceiptNumberRange(const QString& start, const QString& end);

// ---------------------------------------------------------------------------
// Figures.

// The 29 money columns of a receipt or void row: the nine items' face,
// discount and penalty, the overage (negative when under) and the refund.
struct ReceiptMoney {
  ItemAmounts items;
  Money overage, refund;

  Money discounts() const;      // the nine discount columns
  Money penalties() const;      // the nine penalty columns
  Money totalDue() const;       // the 27 item columns
  Money totalReceived() const;  // the 27 item columns, the overage and the refund
  ReceiptMoney& operator+=(const ReceiptMoney& o);
  bool operator==(const ReceiptMoney&) const = default;
};

// One detail block: a receipt, or a void (the receipt's amounts with the sign
// reversed, dated by the void date).
struct ReceiptEntry {
  bool isVoid = false;
  QString billNo;
  qint64 adjNo = 0;
  QString control, recnum, map3, map4, map5, name, checkNum;
  QDate date;  // credited (receipt) or voided (void)
  ReceiptMoney money;
};

// A count of detail blocks and the sums of the rows added to the totals.
struct ReceiptTotals {
  qint64 count = 0;
  ReceiptMoney money;
};

struct ReceiptReportData {
  // The receipt section in the chosen order; a receipt voided within the
  // range is followed by its void (both counted, neither in the totals).
  std::vector<ReceiptEntry> receipts;
  // The voided section: the range's voids not listed under their receipt and
  // whose receipt is on file (their negated amounts lower the totals).
  std::vector<ReceiptEntry> voids;
  bool noReceipts = true;  // the receipt list found no row
  bool noVoids = true;     // the void list found no row
  ReceiptTotals receiptTotals, voidTotals, grandTotals;
};

// Reads both lists of the range in the order, pairs each receipt with its void
// in the range, and adds up the sections.
ReceiptReportData ReadReceiptReport(Db& db, const ReceiptRange& range, ReceiptOrder order);

// What the headings and the summary name: the office and its taxes.
struct ReceiptReportHeader {
  QDate runDate;
  QString district, ward;
  QString municipalityName;             // 30 characters
  QString municipalKind;                // "Township", "Borough" or "City", right-aligned in 8
  std::array<QString, 3> specialTaxes;  // the office's special taxes, right-aligned in 10, blank when absent
  // The debt taxes' names (S1TaxName of the county and the office rows),
  // right-aligned in 10, blank when absent.
  QString countyDebtName, schoolDebtName;
  QString orderCaption;  // 20 characters
  ReceiptRange range;
};
ReceiptReportHeader ReadReceiptReportHeader(Db& db, const ReceiptRange& range, ReceiptOrder order,
                                            const QDate& runDate);

// ---------------------------------------------------------------------------
// Printed lines (156 columns of Courier New 8 bold).

enum class ReceiptHeading { Receipts, Voided, GrandTotals };

// The seven lines of a page heading and the empty line after them.
QStringList ReceiptHeadingLines(const ReceiptReportHeader& h, ReceiptHeading heading, int page);
// The four lines of a detail block (the last one empty).
QStringList ReceiptDetailLines(const ReceiptEntry& e);
// The block that closes a section.
QStringList ReceiptSectionTotalsLines(const ReceiptTotals& t);
// The grand totals block with the summary by taxing item.
QStringList ReceiptGrandTotalsLines(const ReceiptTotals& t, const ReceiptReportHeader& h);
QString NoReceiptsLine();
QString NoVoidedReceiptsLine();

// ---------------------------------------------------------------------------
// Pages.

// Letter paper, landscape, Courier New 8 bold from the left edge.
void SetUpReceiptReportSurface(Surface& s);
// One copy of the report from the surface's current page: the receipt section,
// the voided section on a new page, the grand totals on another. A new heading
// starts a page when the print position has passed the page height less 1000
// twips before a listed row, or when the row's block (a receipt with the void
// under it) or a section's totals would not end on the page. `listing` is
// told each receipt of the receipt section and each void of the voided
// section as it is listed (the window's progress boxes).
using ReceiptListing = std::function<void(const ReceiptEntry& row, bool voidedSection)>;
void DrawReceiptReport(Surface& s, const ReceiptReportHeader& h, const ReceiptReportData& data,
                       const ReceiptListing& listing = {});
