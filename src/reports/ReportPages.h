#pragma once

class Surface;

// Page furniture of the reports.
//
// The page-break test: a report begins a new page before a line when the print
// position has passed the page height less the report's bottom margin. It is
// strictly greater: a line starting exactly at the limit stays on the page. The
// test reads Surface::pageHeight() on every backend, so a preview breaks its
// pages before the same lines as the paper.
bool PageIsFull(const Surface& s, double bottomMargin);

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
