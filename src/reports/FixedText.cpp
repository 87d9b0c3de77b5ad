/*
 * Pads or cuts a text to an exact width, aligned left or right; a width of zero or less gives an
 * empty text.
 */
#include "reports/FixedText.h"

QString FixedLeft(const QString& text, int width) {
  if (width <= 0) return {};
  return text.size() >= width ? text.left(width) : text.leftJustified(width, QChar(' '));
}

QString FixedRight(const QString& text, int width) {
  if (width <= 0) return {};
  return text.size() >= width ? text.left(width) : text.rightJustified(width, QChar(' '));
}
