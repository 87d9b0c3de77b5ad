#include "printing/PlacedText.h"

#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "core/PublicFunctions.h"

#include <algorithm>
#include <optional>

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

QString Cut(const Surface& s, const QString& text, double width, TextCut cut) {
  switch (cut) {
    case TextCut::Words: return FitWordsToWidth(s, text, width);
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

namespace {

// Where the line of `text` from `from` ends when it may break a word: the
// word it starts with is wider than a line of `room` (even `nextRoom`, the
// room of the line after it, for the line of the caption `lead`), so it
// breaks after as much of it as fits; else `from`, the caption alone.
qsizetype InsideWord(const Surface& s, const QString& lead, const QString& text, qsizetype from, double room,
                     double nextRoom) {
  qsizetype wordEnd = from;
  while (wordEnd < text.size() && text.at(wordEnd) != QLatin1Char(' ') && text.at(wordEnd) != QLatin1Char('/'))
    ++wordEnd;
  if (wordEnd < text.size() && text.at(wordEnd) == QLatin1Char('/')) ++wordEnd;
  if (!lead.isEmpty() && s.textWidth(text.mid(from, wordEnd - from)) <= nextRoom) return from;
  return from + std::max<qsizetype>(0, FittingLength(s, lead + text.mid(from), room) - lead.size());
}

// The text laid after `caption` over lines of `rooms`, `after` on the last:
// each line but the last holds the longest head that ends before a blank or
// after a "/" and fits (the first may hold the caption alone); nothing when
// the rest does not fit the last line. With `breakingWords`, a word wider
// than a line goes on over the next inside it, after as much as fits (the
// lines read on lose nothing).
std::optional<QStringList> Laid(const Surface& s, const QString& caption, const QString& text, const QString& after,
                                const QList<double>& rooms, bool breakingWords = false) {
  QStringList lines;
  qsizetype from = 0;
  for (qsizetype i = 0; i < rooms.size(); ++i) {
    const QString lead = i == 0 ? caption : QString();
    const QString last = lead + text.mid(from) + after;
    if (s.textWidth(last) <= rooms[i]) return lines << last;
    if (i + 1 == rooms.size()) break;
    qsizetype next = from;  // where the next line starts
    QString head;
    for (qsizetype at = text.size() - 1; at > from; --at) {
      const QChar before = text.at(at - 1);
      if (before != QLatin1Char(' ') && before != QLatin1Char('/')) continue;
      const QString candidate = text.mid(from, at - from).trimmed();
      if (!candidate.isEmpty() && s.textWidth(lead + candidate) <= rooms[i]) {
        next = at;
        head = candidate;
        break;
      }
    }
    if (head.isEmpty() && breakingWords) {
      next = InsideWord(s, lead, text, from, rooms[i], rooms[i + 1]);
      head = text.mid(from, next - from);
    }
    lines << (head.isEmpty() ? lead.trimmed() : lead + head);
    while (next < text.size() && text.at(next) == QLatin1Char(' ')) ++next;
    from = next;
  }
  return std::nullopt;
}

}  // namespace

QString MarkedCut(const QString& kept) {
  const QString mark = QStringLiteral("...");
  const QString trimmed = kept.trimmed();
  if (trimmed.isEmpty()) return mark;
  return trimmed + (trimmed.back().isDigit() ? QLatin1Char(' ') + mark : mark);
}

namespace {

// The caption, the text and `after` on the first of `rooms` at the surface's
// size or a little smaller (down to 85% of it, not below `floor`), else the
// text less its outer blanks over the rooms (Laid) at sizes from the
// surface's down to `floor`: the first that holds them, each a half point
// smaller than the last; nothing where none does. A layout whose first line
// would be empty (no caption, the text's first word wider than it) is none.
// The surface's font size is left as it was.
std::optional<SizedLines> LaidSmaller(Surface& s, const QString& caption, const QString& text, const QString& after,
                                      const QList<double>& rooms, double floor) {
  const double size = s.font().size;
  auto laid = [&](double points, const QString& laidText, qsizetype lines) -> std::optional<SizedLines> {
    s.setFontSize(points);
    auto laidLines = Laid(s, caption, laidText, after, rooms.first(lines));
    s.setFontSize(size);
    if (!laidLines || laidLines->first().isEmpty()) return std::nullopt;
    return SizedLines{points, *laidLines};
  };
  floor = std::min(floor, size);
  for (double points = size; points >= std::max(floor, size * 0.85) - 1e-9; points -= 0.5)
    if (auto lines = laid(points, text, 1)) return lines;
  const QString trimmed = text.trimmed();
  for (double points = size; points >= floor - 1e-9; points -= 0.5)
    if (auto lines = laid(points, trimmed, rooms.size())) return lines;
  return std::nullopt;
}

// A text without its blanks: what a reader gets of it whatever its spacing.
QString Blankless(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace

SizedLines FitReference(Surface& s, const QString& caption, const QString& reference, const QString& after,
                        const QList<double>& rooms, double floor) {
  const double size = s.font().size;
  auto result = [&](double points, const QStringList& lines) {
    s.setFontSize(size);
    return SizedLines{points, lines};
  };
  floor = std::min(floor, size);
  if (auto lines = LaidSmaller(s, caption, reference, after, rooms, floor)) return *lines;

  // Over as few lines as it takes, the paper's and more as wide as its last,
  // a word wider than a line broken inside it; a text longer than the box
  // takes gives up its end.
  const QString trimmed = reference.trimmed();
  const QString text = trimmed.size() > kReferenceLength ? MarkedCut(trimmed.left(kReferenceLength)) : trimmed;
  for (QList<double> lines = rooms; lines.size() <= text.size() + 1; lines << rooms.last())
    for (double points = size; points >= floor - 1e-9; points -= 0.5) {
      s.setFontSize(points);
      if (auto laidLines = Laid(s, caption, text, after, lines, true)) return result(points, *laidLines);
    }
  return result(floor, {caption + MarkedCut({}) + after});
}

void PrintSizedLines(Surface& s, double x, const SizedLines& lines) {
  const double top = s.currentY();
  const double line = s.textHeight();
  const double size = s.font().size;
  s.setFontSize(lines.size);
  const double drop = line - s.textHeight();
  for (qsizetype i = 0; i < lines.lines.size(); ++i) {
    s.setCurrentY(top + double(i) * line + drop);
    PrintAt(s, x, lines.lines[i]);
  }
  s.setFontSize(size);
}

double NameLineFloor(double size) { return std::min(size, std::max(7.0, size * 0.75)); }

SizedLines FitNameLine(Surface& s, const QString& before, const QString& text, const QString& after,
                       const QList<double>& rooms) {
  const double size = s.font().size;
  const QString asBefore = FitBetween(s, before, text, after, rooms.first());
  if (Blankless(asBefore) == Blankless(before + text + after)) return {size, {asBefore}};
  const double floor = NameLineFloor(size);
  if (auto lines = LaidSmaller(s, before, text.trimmed(), after, rooms, floor)) return *lines;

  // At the floor, the longest beginning of the text that holds with the mark
  // of its cut, a word too wide for a line broken inside it.
  const QString trimmed = text.trimmed();
  s.setFontSize(floor);
  std::optional<QStringList> laid;
  for (qsizetype fitting = trimmed.size() - 1; !laid && fitting >= 0; --fitting)
    laid = Laid(s, before, MarkedCut(trimmed.left(ColumnCut(trimmed, fitting))), after, rooms, true);
  s.setFontSize(size);
  return {floor, laid ? *laid : QStringList{before + MarkedCut({}) + after}};
}

void PrintNameLines(Surface& s, double x, const SizedLines& fitted) {
  const double top = s.currentY();
  const double line = s.textHeight();
  PrintSizedLines(s, x, fitted);
  s.moveTo(0, top + line);
}

double SizedWidth(Surface& s, const SizedLines& fitted) {
  SurfaceFont font = s.font();
  font.size = fitted.size;
  return TextWidthIn(s, font, fitted.lines.value(0));
}

void PrintNameLine(Surface& s, double x, const QString& text, double room) {
  PrintNameLines(s, x, FitNameLine(s, {}, text, {}, {room}));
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
