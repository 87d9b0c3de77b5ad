#pragma once
#include <QDate>
#include <QString>
#include <vector>

#include "core/Items.h"
#include "core/Money.h"
#include "state_reports/Act169Figures.h"
#include "state_reports/Act169LevyPage.h"

class Surface;

// Page two of the Act 169 report of one taxing body, "C. Payment of Taxes":
// the month's remittances to the body (line 14), lines 15 to 18, the box for
// the district's own use and the signatures; and the addendum that lists the
// remittances when they do not fit the page's eight rows.

// One row of the remittance table.
struct Act169PaymentRow {
  QDate date;
  QString transaction;  // "RE - 03", "RE VOID - 03"
  Money amount;
  bool operator==(const Act169PaymentRow&) const = default;
};

// The rows the page has room for.
inline constexpr int kAct169PaymentSlots = 8;

// The body's entries: its remittances, zero amounts included, and for the
// school also the remittances with voids. More than eight go to the addendum.
int Act169PaymentEntries(Body body, const Act169Figures& figures);
// Whether the remittances are listed on the addendum instead of page two.
inline bool Act169NeedsAddendum(Body body, const Act169Figures& figures) {
  return Act169PaymentEntries(body, figures) > kAct169PaymentSlots;
}

// The rows of the body's remittances in list order: each non-zero amount, and
// for the school each non-zero void amount right after its remittance's row.
std::vector<Act169PaymentRow> Act169PaymentRows(Body body, const Act169Figures& figures);

// The figure of the "Total" row and of line 16: page one's line 13 (the cash
// collected in the columns A and C, for the municipality also B), never the
// sum of the listed rows.
Money Act169PaymentsTotal(Body body, const Act169ColumnTotals& totals);

// Draws page two from the top of the surface and ends it with newPage().
// `totals` are the line-12 totals DrawLevyPage returned. The preview draws thin
// lines.
void DrawPaymentsPage(Surface& s, Body body, const Act169Figures& figures, const Act169ColumnTotals& totals,
                      bool preview);

// Draws the addendum when the entries do not fit page two (nothing otherwise):
// every row and the "Total" row, going on over further sheets under the
// repeated headings when the rows pass the bottom of a sheet; ends with
// newPage().
void DrawPaymentsAddendum(Surface& s, Body body, const Act169Figures& figures, const Act169ColumnTotals& totals,
                          bool preview);
