#include "printing/PlacedText.h"

#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "core/PublicFunctions.h"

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

qsizetype FittingLength(const Surface& s, const QString& text, double width) {
  auto fits = [&](qsizetype length) { return s.textWidth(text.left(length)) <= width; };
  if (fits(text.size())) return text.size();
  // The longest beginning that fits, found by halving: a longer beginning is
  // never narrower, so this is the cut one character at a time would reach.
  qsizetype fitting = 0;            // fits, or is the empty text
  qsizetype tooLong = text.size();  // does not fit
  while (tooLong - fitting > 1) {
    const qsizetype middle = fitting + (tooLong - fitting) / 2;
    (fits(middle) ? fitting : tooLong) = middle;
  }
  return fitting;
}

namespace {

QString Fitted(const Surface& s, const QString& text, double width, qsizetype (*cut)(const QString&, qsizetype)) {
  const qsizetype fitting = FittingLength(s, text, width);
  if (fitting == text.size() || IsNumericText(text)) return text;
  return text.left(cut(text, fitting));
}

}  // namespace

QString FitToWidth(const Surface& s, const QString& text, double width) { return Fitted(s, text, width, ColumnCut); }

QString FitWordsToWidth(const Surface& s, const QString& text, double width) { return Fitted(s, text, width, WordCut); }

namespace {

QString HeadFitted(const Surface& s, const QString& head, const QString& tail, double width,
                   qsizetype (*cut)(const QString&, qsizetype)) {
  if (s.textWidth(head + tail) <= width) return head + tail;
  return Fitted(s, head, width - s.textWidth(tail), cut) + tail;
}

}  // namespace

QString FitHeadToWidth(const Surface& s, const QString& head, const QString& tail, double width) {
  return HeadFitted(s, head, tail, width, ColumnCut);
}

QString FitHeadWordsToWidth(const Surface& s, const QString& head, const QString& tail, double width) {
  return HeadFitted(s, head, tail, width, WordCut);
}

double ColumnRoom(const Surface& s, double x, double nextX) { return nextX - x - s.textWidth(QStringLiteral(" ")); }

void PrintInColumn(Surface& s, double x, double nextX, const QString& text) {
  PrintAt(s, x, FitToWidth(s, text, ColumnRoom(s, x, nextX)));
}

double EdgeRoom(const Surface& s, double x) { return s.pageWidth() + s.scaleLeft() - x; }

QString FitToEdge(const Surface& s, double x, const QString& text) { return FitToWidth(s, text, EdgeRoom(s, x)); }

double TextWidthIn(Surface& s, const SurfaceFont& font, const QString& text) {
  const SurfaceFont own = s.font();
  s.setFont(font);
  const double width = s.textWidth(text);
  s.setFont(own);
  return width;
}
