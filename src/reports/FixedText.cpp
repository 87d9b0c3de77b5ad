#include "reports/FixedText.h"

QString FixedLeft(const QString& text, int width) { return text.left(width).leftJustified(width, QLatin1Char(' ')); }

QString FixedRight(const QString& text, int width) {
  return text.size() > width ? text.left(width) : text.rightJustified(width, QLatin1Char(' '));
}
