#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "platform/Surface.h"
#include "returns/LeftForCollection.h"

class Db;

// The pages of the left-for-collection report: one routine per block, drawn on
// any surface. Paper and preview are the two layouts of the same blocks.
struct LfcLayout {
  // false: the printed report, portrait letter: page totals at a fixed height
  // with a line per special tax and a "Total" line, bill blocks with every tax
  // line and a "Total" line.
  // true: the preview, landscape letter: one municipal line for the municipal
  // tax and its special taxes, at most three tax lines a block, page totals
  // following the last bill, no "Total" lines.
  bool preview = false;
};

// Where the report stands between blocks.
struct LfcPageState {
  bool firstPage = true;
  QString partTitle;  // "FULL PAYMENTS", "INSTALLMENT PAYMENTS", "ALL PAYMENTS - TOTALS"
  QString today;      // mm/dd/yyyy
};

inline constexpr double kLfcPageTotalsTop = 13750;  // the printed page totals stand here when they fit
inline constexpr double kLfcBreakMargin = 3000;     // a page breaks below page height less this

// Starts the page (except the run's first) and draws the heading.
void PrintPageHeading(Surface& s, const LfcOffice& office, const LfcLayout& layout, LfcPageState& state);
// The number of text lines a bill's block takes.
int BillDetailLineCount(const WalkedBill& bill, const std::vector<LfcTaxLine>& lines, bool installmentPass,
                        const LfcLayout& layout);
// A listed bill's block from the current line down, ending with an empty line.
void PrintBillDetail(Surface& s, const WalkedBill& bill, const std::vector<LfcTaxLine>& lines, bool installmentPass,
                     const LfcLayout& layout);
// The top of the printed page totals of a page with these totals: 13750, or
// higher when the largest block of the section (every line it can list) would
// end past the printable height there, so that every page of a section has its
// totals at one height.
double PrintedPageTotalsTop(const Surface& s, const LfcTotals& page, const LfcOffice& office, bool installmentPass);
// The page totals of a page of the full-payment or the installment section,
// then the page totals are cleared.
void PrintPageTotals(Surface& s, LfcRunTotals& totals, const LfcOffice& office, const LfcLayout& layout,
                     bool installmentPass);
// The totals block with the recapitulation of a section ("District Totals: ")
// and of the whole report; the two differ only in the set they print.
void PrintDistrictTotals(Surface& s, const LfcTotals& totals, const LfcOffice& office, const LfcLayout& layout);
inline void PrintGrandTotals(Surface& s, const LfcTotals& totals, const LfcOffice& office, const LfcLayout& layout) {
  PrintDistrictTotals(s, totals, office, layout);
}

// Where a page of the report begins: what drawing the report again from
// there needs (the preview keeps these instead of its pages).
struct LfcPageStart : PageStart {
  enum class Stage {
    Section,        // a section's first page
    Bill,           // a page broken before `billNo`
    SectionTotals,  // the page of a section's district totals
    GrandTotals,    // the all-payments totals
  };
  Stage stage = Stage::Section;
  bool installmentPass = false;
  QString billNo;             // the bill read first on the page (Stage::Bill)
  LfcTotals district, grand;  // as they stood when the page began
};

// The whole report on the surface: the full-payment section, the installment
// section and the all-payments totals. `progress` sees every bill read, listed
// or not. A bill flagged as address-changed or adjusted without its rows stops
// the run at once (what was drawn stays; the caller abandons a print job).
// With `from`, the report from that page start on, on a surface whose page
// numbering stands before that page (Surface::continueAfterPages). A surface
// that keeps page starts gets one before every page.
BillWalkStop DrawLeftForCollectionReport(Db& db, Surface& s, const LfcOffice& office, const LfcLayout& layout,
                                         const QString& today,
                                         const std::function<void(const WalkedBill&)>& progress = {},
                                         const LfcPageStart* from = nullptr);
