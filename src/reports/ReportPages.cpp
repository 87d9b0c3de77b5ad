/*
 * PageIsFull tests the print position against the bottom margin; begin breaks before each later
 * heading and sets gPageNumber.
 */
#include "reports/ReportPages.h"

#include "platform/Surface.h"
#include "shell/Globals.h"

bool PageIsFull(const Surface& s, double bottomMargin) { return s.currentY() > s.pageHeight() - bottomMargin; }

int ReportPages::begin(Surface& s) {
  if (first_) {
    first_ = false;
  } else {
    s.newPage();
    ++page_;
  }
  gPageNumber = page_;
  return page_;
}
