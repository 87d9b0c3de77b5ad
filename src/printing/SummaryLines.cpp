/*
 * Builds the summary lines as plain strings whose columns come from fixed widths: a 17-character
 * right-aligned label and a blank, then 12-character figures joined by single blanks.
 */
#include "printing/SummaryLines.h"

#include <QStringList>

#include "printing/FixedText.h"
#include "core/PublicFunctions.h"

QString SummaryLabel(const QString& text) { return FixedRight(text, 17) + QLatin1Char(' '); }

QString SummaryLine(const QString& label, std::initializer_list<Money> figures) {
  QStringList parts;
  for (Money m : figures) parts << FormatRightAligned(m, QStringLiteral("#,###,###.00"));
  return label + parts.join(QLatin1Char(' '));
}

QString SummaryCountLine(const QString& text, qint64 count) {
  return FixedRight(text, 17) + QString(6, QLatin1Char(' ')) + FormatRightAligned(count, QStringLiteral("###,##0")) +
         QStringLiteral(" Transactions");
}

QString SummaryRule(int runs) {
  QStringList r;
  for (int i = 0; i < runs; ++i) r << QString(12, QLatin1Char('-'));
  // The 18 blanks cover the label, so each run of dashes sits under a figure; the first figure
  // starts in column 19.
  return QString(18, QLatin1Char(' ')) + r.join(QLatin1Char(' '));
}

QString SummaryHeading(const QString& words) { return QString(26, QLatin1Char(' ')) + words; }
