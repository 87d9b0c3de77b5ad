/*
 * Measures recorded or PDF text as boxes on a page and reports layout faults, one message line
 * each. TextBox and WordBoxes turn recorded texts into ink boxes from their fonts' metrics.
 * TextsPastPrintableArea and TextsAcrossBoxes compare those boxes with the page and with drawn
 * rectangles. OverlappingTexts, WordsCloserThanABlank and PdfSheetFaults hand page-tagged boxes to
 * SweepOverlaps, which calls back with the index pair of each overlap. PdfSheetFaults takes its
 * word boxes from the bounding-box text PdfText returns.
 */
#include "SheetCheck.h"

#include "support/PdfFiles.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

QString Describe(const RecordingSurface::Text& t) {
  // Positions are rounded to whole units: x 1439.6 shows as 1440.
  return QStringLiteral("\"%1\" at (%2, %3)").arg(t.text.trimmed()).arg(t.x, 0, 'f', 0).arg(t.y, 0, 'f', 0);
}

}  // namespace

QRectF TextBox(const RecordingSurface::Text& text) {
  const QFontMetricsF metrics(Surface::qtFont(text.font));
  const QString& s = text.text;
  // Blanks outside the ink are left out of the width, but leading ones are measured to shift the
  // left edge: "  42" starts two blanks right of x.
  qsizetype first = 0;
  while (first < s.size() && s.at(first).isSpace()) ++first;
  qsizetype last = s.size();
  while (last > first && s.at(last - 1).isSpace()) --last;
  const double left = text.x + metrics.horizontalAdvance(s.left(first));
  const double width = metrics.horizontalAdvance(s.mid(first, last - first));
  // The top is the text's y and the height the font's line height, whatever the glyphs.
  return QRectF(left, text.y, width, metrics.height());
}

QStringList TextsPastPrintableArea(const RecordingSurface& s) {
  QStringList faults;
  for (const auto& t : s.texts) {
    // A blank text has no ink and is skipped.
    if (t.text.trimmed().isEmpty()) continue;
    const QRectF box = TextBox(t);
    const double width = s.pageWidth(), height = s.pageHeight();
    // Half a unit either way lets rounding in font measurement pass.
    if (box.left() < -0.5 || box.top() < -0.5 || box.right() > width + 0.5 || box.bottom() > height + 0.5)
      faults << QStringLiteral("page %1: %2 ends at (%3, %4), printable area %5 x %6")
                    .arg(t.page)
                    .arg(Describe(t))
                    .arg(box.right(), 0, 'f', 0)
                    .arg(box.bottom(), 0, 'f', 0)
                    .arg(width, 0, 'f', 0)
                    .arg(height, 0, 'f', 0);
  }
  return faults;
}

QStringList TextsAcrossBoxes(const RecordingSurface& s, double grace) {
  QStringList faults;
  for (const auto& r : s.rects) {
    // Only outlined boxes count; filled rectangles are skipped.
    if (r.fill) continue;
    // Normalized, so a rectangle drawn from any corner has positive width and height.
    const QRectF box = QRectF(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2)).normalized();
    for (const auto& t : s.texts) {
      if (t.page != r.page || t.text.trimmed().isEmpty()) continue;
      const QRectF ink = TextBox(t);
      // With grace 0.2 and a 240-high text, slack is 48: the text meets the box only when they
      // share more than 48 down and more than 1 across.
      const double slack = ink.height() * grace;
      const QRectF common = box.intersected(ink);
      const bool meets = common.width() > 1 && common.height() > slack;
      // A meeting text passes if it fits the box grown by 1 across and slack down: a 240-high line
      // hanging 40 below the bottom edge passes, one hanging 60 fails.
      if (meets && !box.adjusted(-1, -slack, 1, slack).contains(ink))
        faults << QStringLiteral("page %1: %2 runs across the box (%3, %4)-(%5, %6)")
                      .arg(t.page)
                      .arg(Describe(t))
                      .arg(box.left(), 0, 'f', 0)
                      .arg(box.top(), 0, 'f', 0)
                      .arg(box.right(), 0, 'f', 0)
                      .arg(box.bottom(), 0, 'f', 0);
    }
  }
  return faults;
}

namespace {

// Pairs of boxes of one page that cover each other by more than `tolerance`
// across and more than `grace` of the lower one's height (or `tolerance`)
// down: with a fifth, lines set slightly closer than their fonts' height do
// not meet. `report(i, j)` hears each pair of indices into `boxes`.
template <typename Report>
void SweepOverlaps(const std::vector<std::pair<int, QRectF>>& boxes, double tolerance, Report report,
                   double grace = 0.2) {
  // Grouped by page; report receives indices into boxes, not into a page's list.
  std::map<int, std::vector<size_t>> pages;
  for (size_t i = 0; i < boxes.size(); ++i) pages[boxes[i].first].push_back(i);
  for (auto& [page, placed] : pages) {
    // Sweep down the page: only boxes that share a band of height can meet.
    std::sort(placed.begin(), placed.end(),
              [&](size_t a, size_t b) { return boxes[a].second.top() < boxes[b].second.top(); });
    for (size_t i = 0; i < placed.size(); ++i) {
      const QRectF& upper = boxes[placed[i]].second;
      // Sorted by top, so once a box starts below upper's bottom less tolerance, none after it can
      // share more than tolerance down, and the inner loop stops.
      for (size_t j = i + 1; j < placed.size() && boxes[placed[j]].second.top() < upper.bottom() - tolerance; ++j) {
        const QRectF& lower = boxes[placed[j]].second;
        const QRectF common = upper.intersected(lower);
        const double shorter = std::min(upper.height(), lower.height());
        // The overlap must exceed tolerance across and, down, the larger of tolerance and grace
        // times the shorter box: boxes 240 and 200 high with grace 0.2 must share more than 40.
        if (common.width() <= tolerance || common.height() <= std::max(tolerance, grace * shorter)) continue;
        // Each pair is reported once, the higher box first.
        report(placed[i], placed[j]);
      }
    }
  }
}

}  // namespace

QStringList OverlappingTexts(const RecordingSurface& s, const OverlapAllowed& allowed, double tolerance, double grace) {
  std::vector<const RecordingSurface::Text*> texts;
  std::vector<std::pair<int, QRectF>> boxes;
  for (const auto& t : s.texts)
    if (!t.text.trimmed().isEmpty()) {
      // texts and boxes stay parallel, so an index from the sweep finds its text.
      texts.push_back(&t);
      boxes.push_back({t.page, TextBox(t)});
    }
  QStringList faults;
  SweepOverlaps(
      boxes, tolerance,
      [&](size_t i, size_t j) {
        // Asked both ways round, so a rule passes as first or second text of the pair.
        if (allowed && (allowed(*texts[i], *texts[j]) || allowed(*texts[j], *texts[i]))) return;
        faults << QStringLiteral("page %1: %2 and %3 overlap")
                      .arg(texts[i]->page)
                      .arg(Describe(*texts[i]))
                      .arg(Describe(*texts[j]));
      },
      grace);
  return faults;
}

std::vector<PlacedWord> WordBoxes(const RecordingSurface& s) {
  std::vector<PlacedWord> words;
  for (size_t n = 0; n < s.texts.size(); ++n) {
    const auto& t = s.texts[n];
    const QFontMetricsF metrics(Surface::qtFont(t.font));
    const QString& text = t.text;
    // Words split on whitespace; each left edge is x plus the advance of all that comes before it,
    // so blanks inside the text keep their width.
    for (qsizetype at = 0; at < text.size();) {
      if (text.at(at).isSpace()) {
        ++at;
        continue;
      }
      qsizetype end = at;
      while (end < text.size() && !text.at(end).isSpace()) ++end;
      const double left = t.x + metrics.horizontalAdvance(text.left(at));
      const double width = metrics.horizontalAdvance(text.mid(at, end - at));
      // The word records which recorded text it came from, for its font.
      words.push_back({t.page, text.mid(at, end - at), QRectF(left, t.y, width, metrics.height()), int(n)});
      at = end;
    }
  }
  return words;
}

// "<file >page n: "a" at (x, y) and "b" at (x, y) <what>", positions with
// `decimals` decimals.
static QString WordPairFault(const QString& file, const PlacedWord& a, const PlacedWord& b, int decimals,
                             const QString& what) {
  const auto at = [&](const PlacedWord& w) {
    return QStringLiteral("\"%1\" at (%2, %3)")
        .arg(w.word)
        .arg(w.box.left(), 0, 'f', decimals)
        .arg(w.box.top(), 0, 'f', decimals);
  };
  // file is empty for recorded surfaces; the PDF check passes its name and a blank.
  return QStringLiteral("%1page %2: %3 and %4 %5").arg(file).arg(a.page).arg(at(a), at(b), what);
}

QStringList WordsCloserThanABlank(const RecordingSurface& s) {
  std::vector<PlacedWord> words = WordBoxes(s);
  // Each word's box widened on its right by a blank of its font: two words a
  // blank apart then just touch.
  std::vector<std::pair<int, QRectF>> boxes;
  for (const PlacedWord& w : words) {
    // Measured in the font of the word's own text.
    const double blank =
        QFontMetricsF(Surface::qtFont(s.texts[size_t(w.text)].font)).horizontalAdvance(QLatin1Char(' '));
    // Grown by a blank less half a unit; with the sweep needing more than 0.5 across, blank 60 and
    // a word ending at 1000 give 1059.5, so a next word at 1058 is reported and one at 1059 is
    // not.
    boxes.push_back({w.page, w.box.adjusted(0, 0, blank - 0.5, 0)});
  }
  QStringList faults;
  SweepOverlaps(boxes, 0.5, [&](size_t i, size_t j) {
    // Words of one recorded text are never paired.
    if (words[i].text == words[j].text) return;
    faults << WordPairFault(QString(), words[i], words[j], 0, QStringLiteral("are less than a blank apart"));
  });
  return faults;
}

std::optional<QStringList> PdfSheetFaults(const QString& file, double margin) {
  const std::optional<QString> xhtml = PdfText(file, {QStringLiteral("-bbox")});
  if (!xhtml) return std::nullopt;
  // <page width="612.000000" height="792.000000"> and
  // <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>, in points.
  static const QRegularExpression tag(QStringLiteral(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re"));
  std::vector<PlacedWord> words;
  std::vector<std::pair<int, QRectF>> boxes;
  QStringList faults;
  int page = 0;
  QRectF printable;
  const double slack = 0.5;  // points
  // Tags come in document order, so each word takes the page and printable area of the last page
  // tag before it.
  for (auto m = tag.globalMatch(*xhtml); m.hasNext();) {
    const auto hit = m.next();
    if (!hit.captured(1).isEmpty()) {
      ++page;
      printable =
          QRectF(margin, margin, hit.captured(1).toDouble() - 2 * margin, hit.captured(2).toDouble() - 2 * margin);
      continue;
    }
    const QRectF box(QPointF(hit.captured(3).toDouble(), hit.captured(4).toDouble()),
                     QPointF(hit.captured(5).toDouble(), hit.captured(6).toDouble()));
    // Text -1 marks a word read from a PDF.
    const PlacedWord w{page, hit.captured(7), box, -1};
    if (box.left() < printable.left() - slack || box.top() < printable.top() - slack ||
        box.right() > printable.right() + slack || box.bottom() > printable.bottom() + slack)
      faults << QStringLiteral("%1 page %2: \"%3\" ends at (%4, %5), printable area ends at (%6, %7)")
                    .arg(file)
                    .arg(page)
                    .arg(w.word)
                    .arg(box.right(), 0, 'f', 1)
                    .arg(box.bottom(), 0, 'f', 1)
                    .arg(printable.right(), 0, 'f', 1)
                    .arg(printable.bottom(), 0, 'f', 1);
    words.push_back(w);
    boxes.push_back({page, box});
  }
  // A run of underscores is a rule printed over the figure or date it underlines.
  auto rule = [](const QString& word) { return word.count(QLatin1Char('_')) == word.size(); };
  SweepOverlaps(boxes, slack, [&](size_t i, size_t j) {
    if (rule(words[i].word) || rule(words[j].word)) return;
    faults << WordPairFault(file + QLatin1Char(' '), words[i], words[j], 1, QStringLiteral("overlap"));
  });
  return faults;
}

bool UnderscoreRule(const RecordingSurface::Text& a, const RecordingSurface::Text&) {
  const QString t = a.text.trimmed();
  // Only the first text is checked; OverlappingTexts asks both orders, so either text being the
  // rule lets the pair pass.
  return !t.isEmpty() && t.count(QLatin1Char('_')) == t.size();
}
