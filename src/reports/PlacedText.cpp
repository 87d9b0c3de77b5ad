/*
 * Prints text at an x position computed from its measured width: from a right edge, a centre or a
 * plain start. It also draws a zero-height box as a rule across the page width.
 */
#include "reports/PlacedText.h"

#include "platform/Surface.h"

void PrintRightAligned(Surface& s, double rightEdge, const QString& text) {
  s.setCurrentX(rightEdge - s.textWidth(text));
  s.printKeep(text);
}

void PrintCentredOn(Surface& s, double centre, const QString& text) {
  s.setCurrentX(centre - s.textWidth(text) / 2);
  s.printKeep(text);
}

void PrintAt(Surface& s, double x, const QString& text) {
  s.setCurrentX(x);
  s.printKeep(text);
}

void PrintWidthRule(Surface& s) {
  const double x = s.currentX();
  const double y = s.currentY();
  s.box(x, y, x + s.pageWidth(), y);
}
