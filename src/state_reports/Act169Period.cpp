/*
 * Turns the month box's text and the county's tax-year setting into the report's month and year
 * strings and the month's first and last dates. The twelve month names also fill the month box,
 * and ListPosition finds a box's current text in its list.
 */
#include "state_reports/Act169Period.h"

#include <QComboBox>

const QStringList& Act169MonthNames() {
  static const QStringList names = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  return names;
}

bool IsAct169Month(const QString& monthText) { return Act169MonthNames().contains(monthText); }

std::optional<int> Act169TaxYear(const QString& taxYear) {
  bool ok = false;
  const int year = taxYear.trimmed().toInt(&ok);
  // The upper bound is 9998 so that the January report year, one more, still has four digits; 9999
  // would give 10000.
  if (!ok || year < 1000 || year > 9998) return std::nullopt;
  return year;
}

QString Act169TaxYearProblem(const QString& taxYear) {
  return QStringLiteral(
             "The tax year of the county settings is \"%1\", which is not a year from 1000 to 9998.\n\n"
             "The tax year is kept in the county's settings row of Millfile, the row of the Maintain "
             "County Millages window. Nothing was printed.")
      .arg(taxYear.trimmed());
}

std::optional<Act169Period> Act169PeriodFor(const QString& monthText, const QString& taxYear) {
  // indexOf gives -1 for a text that is no month name, so month becomes 0 and is refused on the
  // next line.
  const int month = int(Act169MonthNames().indexOf(monthText)) + 1;
  if (month < 1) return std::nullopt;
  const auto year = Act169TaxYear(taxYear);
  if (!year) return std::nullopt;
  Act169Period p;
  // Tax year 2019 with "January" gives reportYear "2020" and reportMonth "01"; with "March" it
  // gives "2019" and "03".
  const int reportYear = month == 1 ? *year + 1 : *year;
  p.reportMonth = QStringLiteral("%1").arg(month, 2, 10, QChar('0'));
  p.reportYear = QStringLiteral("%1").arg(reportYear, 4, 10, QChar('0'));
  p.first = QDate(reportYear, month, 1);
  // One month on and one day back gives the month's last day, 28 to 31 as the month and leap year
  // require.
  p.last = p.first.addMonths(1).addDays(-1);
  return p;
}

int ListPosition(const QComboBox* box) {
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i) == box->currentText()) return i;
  return -1;
}
