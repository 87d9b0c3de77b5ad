#include "printing/PlacedText.h"

#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "core/PublicFunctions.h"

#include <algorithm>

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

QString FitEndToWidth(const Surface& s, const QString& whole, double width) {
  if (s.textWidth(whole) <= width) return whole;
  QString text = whole;
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  auto loose = [](QChar c) {
    return c.isSpace() || c == QLatin1Char('&') || c == QLatin1Char(',') || c == QLatin1Char('-');
  };
  // Whole words dropped from the front, one at a time, until the rest fits.
  qsizetype start = 0;
  for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0; blank = text.indexOf(QLatin1Char(' '), start)) {
    qsizetype next = blank;
    while (next < text.size() && loose(text.at(next))) ++next;
    if (next >= text.size()) break;
    start = next;
    if (s.textWidth(text.mid(start)) <= width) return text.mid(start);
  }
  // The last word alone is too wide: its last characters that fit.
  while (start < text.size() && (loose(text.at(start)) || s.textWidth(text.mid(start)) > width)) ++start;
  return text.mid(start);
}

namespace {

QString Cut(const Surface& s, const QString& text, double width, TextCut cut) {
  switch (cut) {
    case TextCut::Words: return FitWordsToWidth(s, text, width);
    case TextCut::End: return FitEndToWidth(s, text, width);
    case TextCut::Column: break;
  }
  return FitToWidth(s, text, width);
}

}  // namespace

QString FitBetween(const Surface& s, const QString& before, const QString& text, const QString& after, double width,
                   TextCut cut) {
  const QString whole = before + text + after;
  if (s.textWidth(whole) <= width) return whole;
  return before + Cut(s, text, width - s.textWidth(before) - s.textWidth(after), cut) + after;
}

QString FitHeadToWidth(const Surface& s, const QString& head, const QString& tail, double width) {
  return FitBetween(s, {}, head, tail, width);
}

QString FitHeadWordsToWidth(const Surface& s, const QString& head, const QString& tail, double width) {
  return FitBetween(s, {}, head, tail, width, TextCut::Words);
}

CityLine MailingCityLine(const QString& city, const QString& state, const QString& zip, const QString& zip2) {
  QString kept = city;
  while (kept.endsWith(QLatin1Char(' '))) kept.chop(1);
  return {kept, QLatin1Char(' ') + state + QStringLiteral("  ") + zip + QLatin1Char(' ') + zip2};
}

CityLine PostalCityParts(const QString& city, const QString& state, const QString& zip, const QString& zip2) {
  const QString line = PostalCityLine(city, state, zip, zip2);
  const QString kept = city.trimmed();
  if (kept.isEmpty() || !line.startsWith(kept)) return {{}, line};
  return {kept, line.mid(kept.size())};
}

QString FitCityLine(const Surface& s, const CityLine& line, double width) {
  return FitHeadToWidth(s, line.city, line.stateAndZip, width);
}

std::vector<double> CentredTitleStarts(Surface& s, const SurfaceFont& font, const QStringList& titles, double centre,
                                       double (*whole)(double)) {
  std::vector<double> starts;
  for (const QString& title : titles) {
    const double width = TextWidthIn(s, font, title);
    starts.push_back(centre - (whole ? whole(width) : width) / 2);
  }
  return starts;
}

void PrintBeforeTitles(Surface& s, double x, const std::vector<double>& starts, const QString& text) {
  double leftmost = s.pageWidth() + s.scaleLeft();
  for (double start : starts) leftmost = std::min(leftmost, start);
  PrintInColumn(s, x, leftmost, text);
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
