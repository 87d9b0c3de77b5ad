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

// Whether a month box's text is one of the twelve names exactly (same case, no blanks).
bool IsAct169Month(const QString& monthText);

// The tax year as a number when it is a year from 1000 to 9998, so that the
// report year (the next one for January) has four digits; nullopt otherwise.
std::optional<int> Act169TaxYear(const QString& taxYear);
// What is wrong with a tax year that Act169TaxYear refuses: the setting and
// where it is kept.
QString Act169TaxYearProblem(const QString& taxYear);

// The period of a month box's text for the tax year; nullopt when the month
// is not one of the twelve names or the tax year is not a year. January
// belongs to the year after the tax year.
std::optional<Act169Period> Act169PeriodFor(const QString& monthText, const QString& taxYear);

// The position in the box's list of the item equal to its text, else -1.
int ListPosition(const QComboBox* box);
