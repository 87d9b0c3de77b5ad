#pragma once
#include <QString>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/Code39.h"
#include "platform/Surface.h"

// Reads the Code 39 bars a surface filled between two X positions, across the
// line at `y`, back into text ("*00123*"); "?" for a character it cannot read.
inline QString DecodeBars(const RecordingSurface& s, double fromX, double toX, double y) {
  std::vector<std::pair<double, double>> bars;
  for (const auto& r : s.rects)
    if (r.fill && r.x1 >= fromX && r.x2 <= toX && r.y1 <= y && r.y2 >= y) bars.push_back({r.x1, r.x2});
  std::sort(bars.begin(), bars.end());
  if (bars.empty()) return QString();
  // Elements: bar, gap, bar, ... with the gaps between characters in between.
  std::vector<double> widths;
  for (size_t i = 0; i < bars.size(); ++i) {
    widths.push_back(bars[i].second - bars[i].first);
    if (i + 1 < bars.size()) widths.push_back(bars[i + 1].first - bars[i].second);
  }
  std::map<QString, QChar> table;
  for (QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%")) table[Code39::Pattern(c)] = c;
  QString text;
  for (size_t i = 0; i + 9 <= widths.size(); i += 10) {
    QString pattern;
    for (size_t k = 0; k < 9; ++k) pattern += widths[i + k] > 30 ? 'w' : 'n';
    text += table.count(pattern) ? table[pattern] : QChar('?');
  }
  return text;
}
