#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;

// The month of an Act 169 report.
struct Act169Period {
  QString reportMonth;  // "01" to "12"
  QString reportYear;   // the tax year, or the next year for January
  QDate first, last;    // the first and the last day of the month
  bool operator==(const Act169Period&) const = default;
};

// "January" to "December", the items of the month box.
const QStringList& Act169MonthNames();

// The period of a month box's text, which must be one of the twelve names
// exactly (same case, no blanks); nullopt otherwise. January belongs to the
// year after the tax year.
std::optional<Act169Period> Act169PeriodFor(const QString& monthText, const QString& taxYear);

// The position in the box's list of the item equal to its text, else -1.
int ListPosition(const QComboBox* box);
