#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Dates are kept in the file as ISO text ("2019-04-30", with " hh:mm:ss" where a
// time is kept) and shown and typed as mm/dd/yyyy.
QString IsoDate(const QDate& d);            // "" for an invalid date
QString IsoDateTime(const QDateTime& dt);   // "yyyy-mm-dd hh:mm:ss"
QDate DateFromIso(const QVariant& stored);  // invalid for null, "" or bad text
QDateTime DateTimeFromIso(const QVariant& stored);
QString ShowDate(const QDate& d);          // "04/30/2019"; "" for invalid
QString ShowDate(const QVariant& stored);  // stored ISO text shown as mm/dd/yyyy
// The system's short date, as an office machine shows a date without a mask:
// month and day without leading zeros, four-digit year ("3/6/2019"); "" for an
// invalid or null date. The same whatever the machine's locale.
QString ShortDate(const QDate& d);
QString ShortDate(const QVariant& stored);
// A date as a person types it: m/d/yyyy, m/d/yy, m-d-yyyy, mm/dd/yyyy. Two-digit
// years run 1930 to 2029. nullopt when it is no date.
std::optional<QDate> ParseTypedDate(const QString& text);
// Bound value for a date column: ISO text, or NULL for an invalid date.
QVariant DateValue(const QDate& d);
