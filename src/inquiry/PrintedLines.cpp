/*
 * Prints three-part lines and full-width rule lines on a Surface. Both three-part variants share
 * PrintLine, which places the left and right texts in the current font, then centres the bold
 * middle at its own size.
 */
#include "inquiry/PrintedLines.h"

#include "platform/Surface.h"

namespace {

void PrintLine(Surface& s, const QString& left, const QString& middle, const QString& right, double size,
               bool raised) {
  const double current = s.font().size;
  const double middleSize = size == 0 ? 14 : size;
  double lift = 0;
  if (raised) {
    s.setFontSize(middleSize);
    // The lift is the text height at the middle size minus that at the current size, so larger
    // middle text raises the side texts.
    lift = s.textHeight(QStringLiteral("H"));
    s.setFontSize(current);
    lift -= s.textHeight(QStringLiteral("H"));
  }
  const double y = s.currentY();
  const double width = s.pageWidth();
  s.moveTo(0, y - lift);
  // The side texts use printKeep, so only the middle print ends the line.
  s.printKeep(left.trimmed());
  s.moveTo(width - s.textWidth(right.trimmed()), y - lift);
  s.printKeep(right.trimmed());
  s.setFontSize(middleSize);
  s.setBold(true);
  s.moveTo((width - s.textWidth(middle.trimmed())) / 2, y);
  s.print(middle.trimmed());
  s.setFontSize(current);
  s.setBold(false);
}

}  // namespace

void PrintLMRLine(Surface& s, const QString& left, const QString& middle, const QString& right, double size) {
  PrintLine(s, left, middle, right, size, false);
}

void PrintLMRLineRaised(Surface& s, const QString& left, const QString& middle, const QString& right, double size) {
  PrintLine(s, left, middle, right, size, true);
}

void PrintRuleLine(Surface& s) {
  s.print();
  s.setDrawWidth(5);
  s.setForeColor(Qt::black);
  const double y = s.currentY();
  s.line(0, y, s.pageWidth(), y);
  s.moveTo(0, y);
  s.print();
}
