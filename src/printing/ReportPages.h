#pragma once
#include <QStringList>

class Surface;

// Page furniture of the reports.
//
// The bottom of the sheet. Every report keeps one rule there: a block (an
// entry, a totals block, a closing line) is printed whole on one page. Before a
// block the report makes its page test, and a block that would end past the
// printable height (taken in whole twips) starts a new page with the page's
// headings first, as a full page does. A block the report places at a fixed
// height is moved up, when it would end past the printable height, to the last
// place where it ends on the page (FitOnPage). The tests read
// Surface::pageHeight() on every backend, so a preview breaks its pages before
// the same blocks as the paper.
//
// The page-break test: the print position has passed the page height less the
// report's bottom margin (strictly greater: a line starting exactly at the
// limit stays on the page), or the block of `blockHeight` twips that follows
// would end past the printable height.
bool PageIsFull(const Surface& s, double bottomMargin, double blockHeight = 0);
// Whether a block of `height` twips printed from the print position ends on the page.
bool BlockFits(const Surface& s, double height);
// The height of `lines` lines of the surface's current font.
double LinesHeight(const Surface& s, int lines);
// The height of a block of printed lines in the current font, down to its last
// line that holds text (empty lines at its end leave nothing on the sheet).
double BlockHeight(const Surface& s, const QStringList& lines);
// The top of a block of `height` twips that a report places at `y`: `y`, or
// higher when the block would end past the printable height there.
double FitOnPage(const Surface& s, double y, double height);

// The page headings of one copy of a report: the first heading of the copy
// prints on the page in hand, every later heading begins a new page. Pages are
// numbered from 1 for each copy, also when several copies share one print job,
// and gPageNumber follows the page being drawn.
//
//   ReportPages pages;                  // a new copy
//   const int page = pages.begin(s);    // at every heading
class ReportPages {
 public:
  // Begins the page of the next heading and returns its number.
  int begin(Surface& s);
  // The page in hand (1 before the first heading).
  int page() const { return page_; }
  bool firstPage() const { return first_; }

 private:
  bool first_ = true;
  int page_ = 1;
};
