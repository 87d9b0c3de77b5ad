/*
 * Sets up and prints the fixed-width reports: each page opens with its heading, and a block starts
 * a new page whenever PageIsFull finds it would not fit. Blocks test against the bottom margin;
 * the closing block tests against the closing margin, which is 0 unless set.
 */
#include "printing/LineReport.h"

#include "platform/Surface.h"
#include "printing/PrintState.h"

void SetUpLandscapeReport(Surface& s, const SurfaceFont& font) {
  s.setPaperSize(1);  // letter
  s.setOrientation(PageOrientation::Landscape);
  s.setCurrentX(0);
  s.setFont(font);
}

void PrintLines(Surface& s, const QStringList& lines) {
  for (const QString& line : lines) s.print(line);
}

LineReport::LineReport(Surface& s, double bottomMargin, Heading heading, PageNumbering numbering)
    : s_(s), bottomMargin_(bottomMargin), heading_(std::move(heading)), numbering_(numbering) {}

int LineReport::startPage() {
  pages_.begin(s_);
  // In RunOn mode gPageNumber takes the job's page count before the heading is drawn.
  if (numbering_ == PageNumbering::RunOn) gPageNumber = s_.page();
  const int number = page();
  heading_(number);
  return number;
}

int LineReport::page() const { return numbering_ == PageNumbering::RunOn ? s_.page() : pages_.page(); }

bool LineReport::keepWhole(double height) {
  if (!PageIsFull(s_, bottomMargin_, height)) return false;
  startPage();
  return true;
}

bool LineReport::keepWholeAtEnd(double height) {
  if (!PageIsFull(s_, closingMargin_, height)) return false;
  startPage();
  return true;
}

void LineReport::printBlock(const QStringList& lines) {
  // The result is not needed here: when the page was full, the new page and its heading are
  // already drawn, so the lines follow the heading.
  keepWhole(BlockHeight(s_, lines));
  PrintLines(s_, lines);
}

void LineReport::printClosing(const QStringList& lines) {
  keepWholeAtEnd(BlockHeight(s_, lines));
  PrintLines(s_, lines);
}
