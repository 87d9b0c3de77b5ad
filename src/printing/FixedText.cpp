#include "printing/FixedText.h"

namespace {

bool JoiningMark(QChar c) { return c == QLatin1Char('&') || c == QLatin1Char(',') || c == QLatin1Char('-'); }

// The end of the first `end` characters less the blanks and joining marks they end with.
qsizetype WithoutLooseEnd(const QString& text, qsizetype end) {
  while (end > 0 && (text.at(end - 1).isSpace() || JoiningMark(text.at(end - 1)))) --end;
  return end;
}

}  // namespace

qsizetype ColumnCut(const QString& text, qsizetype fitting) { return WithoutLooseEnd(text, fitting); }

qsizetype WordBreak(const QString& text, qsizetype fitting) {
  qsizetype end = fitting;
  if (fitting < text.size() && !text.at(fitting).isSpace()) {
    // Back to the blank before the word the break falls in; a first word too
    // long by itself is broken inside.
    qsizetype blank = fitting;
    while (blank > 0 && !text.at(blank - 1).isSpace()) --blank;
    qsizetype before = blank;
    while (before > 0 && text.at(before - 1).isSpace()) --before;
    if (before > 0) end = before;
  }
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return end;
}

qsizetype WordCut(const QString& text, qsizetype fitting) { return WithoutLooseEnd(text, WordBreak(text, fitting)); }

QString FixedLeft(const QString& text, int width) {
  if (width <= 0) return {};
  const QString kept = text.size() > width ? text.left(ColumnCut(text, width)) : text;
  return kept.leftJustified(width, QChar(' '));
}

QString FixedRight(const QString& text, int width) {
  if (width <= 0) return {};
  const QString kept = text.size() > width ? text.left(ColumnCut(text, width)) : text;
  return kept.rightJustified(width, QChar(' '));
}

QString FixedLeftClear(const QString& text, int width) {
  if (width <= 0) return {};
  return FixedLeft(text, width - 1) + QLatin1Char(' ');
}

QString SpecialTaxShortName(const QString& name) {
  return name.size() > kSpecialTaxNameLength ? name.left(ColumnCut(name, kSpecialTaxNameLength)) : name;
}
