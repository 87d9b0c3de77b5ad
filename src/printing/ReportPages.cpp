/*
 * Page-break tests compare the print position with the page height, taken in whole twips.
 * ReportPages numbers each copy's headings and writes the page being drawn into gPageNumber.
 */
#include "printing/ReportPages.h"

#include <algorithm>
#include <cmath>

#include "platform/Surface.h"
#include "printing/PrintState.h"

namespace {
double PrintableBottom(const Surface& s) { return std::floor(s.pageHeight()); }
}  // namespace

bool BlockFits(const Surface& s, double height) { return s.currentY() + height <= PrintableBottom(s); }

bool PageIsFull(const Surface& s, double bottomMargin, double blockHeight) {
  return s.currentY() > s.pageHeight() - bottomMargin || !BlockFits(s, blockHeight);
}

double LinesHeight(const Surface& s, int lines) { return lines * s.textHeight(); }

double BlockHeight(const Surface& s, const QStringList& lines) {
  // Trailing blank lines add no height: a text line followed by two blanks measures one line.
  qsizetype n = lines.size();
  while (n > 0 && lines[n - 1].trimmed().isEmpty()) --n;
  return LinesHeight(s, int(n));
}

double FitOnPage(const Surface& s, double y, double height) { return std::min(y, PrintableBottom(s) - height); }

int ReportPages::begin(Surface& s) {
  // The first heading prints on the page in hand, so it stays page 1 without calling newPage.
  if (first_) {
    first_ = false;
  } else {
    s.newPage();
    ++page_;
  }
  gPageNumber = page_;
  return page_;
}
