#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

#include "db/Db.h"
#include "core/Money.h"

// How the settings windows read what is typed into their boxes and show what
// the settings rows hold. Every number, amount and date of the three windows
// goes through these functions.

// How a box's number is kept in the settings row.
enum class NumberKind {
  Rate,          // millage, ratio, per-capita rate, exclusion: an exact decimal
  WholePercent,  // a discount or penalty percent that every reader takes as whole
  Amount,        // money (tolerance, certification fee): whole cents
};

// A typed number: blanks around it, a sign, a "$" and grouping commas are
// allowed and dropped ("1,250.5" is 1250.5). nullopt for anything else
// (letters, two points, an exponent).
std::optional<Decimal> ParseSettingsNumber(const QString& text);

// The value bound into the settings row for a typed number of the given kind,
// or an invalid QVariant when the text is not such a number (a whole percent
// with a fraction is not one).
QVariant SettingsNumberValue(const QString& text, NumberKind kind);

// A typed date (m/d/yyyy, mm/dd/yyyy, m/d/yy, m-d-yyyy). nullopt when it is no date.
std::optional<QDate> ParseSettingsDate(const QString& text);
// The bound value of a date box: ISO text, or NULL for a blank box. Only called
// for a box that holds a date or nothing.
QVariant SettingsDateValue(const QString& text);

// What a box shows of a stored value: a null is the empty box; numbers without
// trailing zeros ("16.5", "0"), amounts from their cents ("1", "1.5"), dates as
// mm/dd/yyyy, texts trimmed.
QString ShownNumber(const Row& row, const QString& column, NumberKind kind);
QString ShownDate(const Row& row, const QString& column);
QString ShownText(const Row& row, const QString& column);
