#pragma once
#include <functional>

#include <QStringList>

#include "printing/ReportPages.h"

class Surface;
struct SurfaceFont;

// The fixed-width reports share one page skeleton: the page is set up once, each
// page opens with the report's heading lines for its number, an entry (a block of
// lines) is printed whole on one page, and the report closes with a totals block.
//
// A block starts a new page when the print position lies within the report's
// bottom margin of the page's bottom, or when the block would end past the
// printable height (see PageIsFull). The closing block has no margin unless the
// report names one (setClosingMargin): it only has to end on the page.
//
//   LineReport report(s, kEntryMargin, [&](int page) { s.print(HeadingLines(page)); });
//   report.startPage();
//   for (const Entry& e : entries) report.printBlock(EntryLines(e));
//   report.printClosing(TotalLines(...));

// How the pages of a report are numbered.
enum class PageNumbering {
  PerCopy,  // each copy numbers its pages from 1, also when several copies share one job
  RunOn,    // the job's page count: copies in one job run on
};

// Letter paper turned to landscape, print position at the left edge, in `font`.
void SetUpLandscapeReport(Surface& s, const SurfaceFont& font);

// Prints each line at the print position.
void PrintLines(Surface& s, const QStringList& lines);

class LineReport {
 public:
  // Draws the heading of page `page` at the print position of a fresh page.
  using Heading = std::function<void(int page)>;

  // `bottomMargin` in twips; 0 keeps blocks whole without a margin.
  LineReport(Surface& s, double bottomMargin, Heading heading, PageNumbering numbering = PageNumbering::PerCopy);

  // The heading of the report's next page: on the page in hand the first time,
  // on a new page afterwards. Returns the page's number.
  int startPage();
  // The page test before a block `height` twips tall, with the report's bottom
  // margin; a full page starts the next page. Returns whether it did.
  bool keepWhole(double height);
  // The same test with the closing margin (none unless set): the closing block
  // has only to end on the page.
  bool keepWholeAtEnd(double height);
  // A block of lines kept whole on one page (the test measures down to its last
  // line that holds text), then printed.
  void printBlock(const QStringList& lines);
  // The closing block (totals, a final line), kept whole without a margin.
  void printClosing(const QStringList& lines);

  // The number of the page in hand.
  int page() const;
  Surface& surface() { return s_; }
  double bottomMargin() const { return bottomMargin_; }
  // A report whose totals start a new page within their own distance of the
  // bottom (twips) names it here; 0 by default.
  void setClosingMargin(double twips) { closingMargin_ = twips; }

 private:
  Surface& s_;
  double bottomMargin_;
  double closingMargin_ = 0;
  Heading heading_;
  PageNumbering numbering_;
  ReportPages pages_;
};
