/*
 * Converts dates between the ISO text stored in the file, the mm/dd/yyyy and m/d/yyyy display
 * forms, and what a person types. Every formatter returns "" for an invalid date, and every reader
 * returns an invalid date or nullopt for null or unreadable input. Blanks therefore pass through
 * each conversion unchanged.
 */
#include "core/Dates.h"

#include <QRegularExpression>

QString IsoDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString IsoDateTime(const QDateTime& dt) {
  return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDate DateFromIso(const QVariant& stored) {
  if (stored.isNull()) return {};
  if (stored.typeId() == QMetaType::QDate) return stored.toDate();
  if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime().date();
  QString t = stored.toString().trimmed();
  // Text shorter than ten characters cannot hold yyyy-MM-dd. left(10) drops any time part:
  // "2019-04-30 13:05:00" gives 2019-04-30.
  if (t.size() < 10) return {};
  return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime DateTimeFromIso(const QVariant& stored) {
  if (stored.isNull()) return {};
  QString t = stored.toString().trimmed();
  QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (dt.isValid()) return dt;
  QDate d = DateFromIso(stored);
  // Text that holds only a date falls back to that date at midnight.
  return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QString ShowDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString(); }

QString ShowDate(const QVariant& stored) { return ShowDate(DateFromIso(stored)); }

QString ShortDate(const QDate& d) {
  if (!d.isValid()) return {};
  // Only the year is padded. March 6 2019 gives "3/6/2019".
  return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year(), 4, 10, QChar('0'));
}

QString ShortDate(const QVariant& stored) { return ShortDate(DateFromIso(stored)); }

std::optional<QDate> ParseTypedDate(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral("^\\s*([0-9]{1,2})\\s*[/-]\\s*([0-9]{1,2})\\s*[/-]\\s*([0-9]{2}|[0-9]{4})\\s*$"));
  auto m = re.match(text);
  if (!m.hasMatch()) {
    // If the text is not in the m/d/y form, it is tried as ISO text.
    QDate iso = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (iso.isValid()) return iso;
    return std::nullopt;
  }
  int month = m.captured(1).toInt();
  int day = m.captured(2).toInt();
  int year = m.captured(3).toInt();
  // Pivot at 30: "29" becomes 2029 and "30" becomes 1930.
  if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
  QDate d(year, month, day);
  // Impossible dates such as 2/30/2019 match the pattern but give an invalid QDate, so they return
  // nullopt.
  if (!d.isValid()) return std::nullopt;
  return d;
}

QVariant DateValue(const QDate& d) {
  // A null QVariant of string type, so a bound invalid date is stored as a NULL text value.
  return d.isValid() ? QVariant(IsoDate(d)) : QVariant(QMetaType(QMetaType::QString));
}
