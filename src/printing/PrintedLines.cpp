/*
 * Draws page-header lines on a Surface. PrintLMRLine and its raised form print the trimmed side
 * texts first in the caller's font, go back to the line's starting height, then print the bold
 * middle text centred at the heading size. The middle's print is the only step that advances the
 * line. Both forms restore the caller's size and turn bold off afterwards. PrintRuleLine draws a
 * thick rule between two empty lines.
 */
#include "printing/PrintedLines.h"

#include <cmath>

#include "platform/Surface.h"

namespace {

// A size of 0 stands for the default heading size of 14 points.
double HeadingSize(double size) { return size == 0 ? 14.0 : size; }

void PrintSides(Surface& s, const QString& left, const QString& right) {
  s.setCurrentX(0);
  s.printKeep(left.trimmed());
  const QString r = right.trimmed();
  s.setCurrentX(s.pageWidth() - s.textWidth(r));
  s.printKeep(r);
}

void PrintMiddle(Surface& s, const QString& middle, double size, double callerSize) {
  s.setFontSize(HeadingSize(size));
  s.setBold(true);
  const QString m = middle.trimmed();
  s.setCurrentX(s.pageWidth() / 2 - s.textWidth(m) / 2);
  // print, unlike printKeep, moves to the next line, so the line advances by the heading font's
  // height.
  s.print(m);
  s.setFontSize(callerSize);
  s.setBold(false);
}

}  // namespace

void PrintLMRLine(Surface& s, const QString& left, const QString& middle, const QString& right, double size) {
  const double callerSize = s.font().size;
  const double y0 = s.currentY();
  PrintSides(s, left, right);
  // Both side texts and the middle start from the same y.
  s.setCurrentY(y0);
  PrintMiddle(s, middle, size, callerSize);
}

void PrintLMRLineRaised(Surface& s, const QString& left, const QString& middle, const QString& right, double size) {
  const double callerSize = s.font().size;
  const double h1 = s.textHeight(QStringLiteral("H"));
  s.setFontSize(HeadingSize(size));
  const double h2 = s.textHeight(QStringLiteral("H"));
  s.setFontSize(callerSize);
  const double y0 = s.currentY();
  // The absolute value makes the side texts always go up, whichever font is taller; a taller
  // heading "H" lifts them by that difference so they line up with the larger middle text.
  s.setCurrentY(y0 - std::abs(h2 - h1));
  PrintSides(s, left, right);
  s.setCurrentY(y0);
  PrintMiddle(s, middle, size, callerSize);
}

void PrintRuleLine(Surface& s) {
  s.print();
  const double y = std::nearbyint(s.currentY());  // halves to even
  s.setDrawWidth(5);
  s.line(0, y, s.pageWidth(), y);
  s.print();
}
