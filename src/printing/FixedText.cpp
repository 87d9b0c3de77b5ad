#include "printing/FixedText.h"

qsizetype WordCut(const QString& text, qsizetype fitting) {
  qsizetype end = fitting;
  if (fitting < text.size() && !text.at(fitting).isSpace()) {
    // Back to the blank before the word the cut falls in; a first word too
    // long by itself is cut inside.
    qsizetype blank = fitting;
    while (blank > 0 && !text.at(blank - 1).isSpace()) --blank;
    qsizetype before = blank;
    while (before > 0 && text.at(before - 1).isSpace()) --before;
    if (before > 0) end = before;
  }
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return end;
}

QString FixedLeft(const QString& text, int width) {
  if (width <= 0) return {};
  const QString kept = text.size() > width ? text.left(WordCut(text, width)) : text;
  return kept.leftJustified(width, QChar(' '));
}

QString FixedRight(const QString& text, int width) {
  if (width <= 0) return {};
  const QString kept = text.size() > width ? text.left(WordCut(text, width)) : text;
  return kept.rightJustified(width, QChar(' '));
}
