#include "SheetCheck.h"

#include <QFontMetricsF>
#include <algorithm>
#include <map>
#include <vector>

namespace {

QString Describe(const RecordingSurface::Text& t) {
  return QStringLiteral("\"%1\" at (%2, %3)").arg(t.text.trimmed()).arg(t.x, 0, 'f', 0).arg(t.y, 0, 'f', 0);
}

}  // namespace

QRectF TextBox(const RecordingSurface::Text& text) {
  const QFontMetricsF metrics(Surface::qtFont(text.font));
  const QString& s = text.text;
  qsizetype first = 0;
  while (first < s.size() && s.at(first).isSpace()) ++first;
  qsizetype last = s.size();
  while (last > first && s.at(last - 1).isSpace()) --last;
  const double left = text.x + metrics.horizontalAdvance(s.left(first));
  const double width = metrics.horizontalAdvance(s.mid(first, last - first));
  return QRectF(left, text.y, width, metrics.height());
}

QStringList TextsPastPrintableArea(const RecordingSurface& s) {
  QStringList faults;
  for (const auto& t : s.texts) {
    if (t.text.trimmed().isEmpty()) continue;
    const QRectF box = TextBox(t);
    const double width = s.pageWidth(), height = s.pageHeight();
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

QStringList OverlappingTexts(const RecordingSurface& s, const OverlapAllowed& allowed, double tolerance) {
  struct Placed {
    const RecordingSurface::Text* text;
    QRectF box;
  };
  std::map<int, std::vector<Placed>> pages;
  for (const auto& t : s.texts)
    if (!t.text.trimmed().isEmpty()) pages[t.page].push_back({&t, TextBox(t)});

  QStringList faults;
  for (auto& [page, placed] : pages) {
    // Sweep down the page: only texts whose boxes share a band of height can meet.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.box.top() < b.box.top(); });
    for (size_t i = 0; i < placed.size(); ++i) {
      for (size_t j = i + 1; j < placed.size() && placed[j].box.top() < placed[i].box.bottom() - tolerance; ++j) {
        const QRectF common = placed[i].box.intersected(placed[j].box);
        // Lines set a little closer than their fonts' full height (descenders
        // over the next line's accents) do not cover each other's ink.
        const double shorter = std::min(placed[i].box.height(), placed[j].box.height());
        if (common.width() <= tolerance || common.height() <= std::max(tolerance, 0.2 * shorter)) continue;
        if (allowed && (allowed(*placed[i].text, *placed[j].text) || allowed(*placed[j].text, *placed[i].text)))
          continue;
        faults << QStringLiteral("page %1: %2 and %3 overlap").arg(page).arg(Describe(*placed[i].text)).arg(Describe(*placed[j].text));
      }
    }
  }
  return faults;
}

bool UnderscoreRule(const RecordingSurface::Text& a, const RecordingSurface::Text&) {
  const QString t = a.text.trimmed();
  return !t.isEmpty() && t.count(QLatin1Char('_')) == t.size();
}
