/*
 * Turns typed box text into the values bound into settings rows, and stored row values back into
 * box text. Numbers are screened by IsNumericText, stripped of commas, dollar signs, spaces and a
 * leading plus, then parsed as Decimal. A value too large for money is refused.
 */
#include "settings/SettingsValues.h"

#include "core/Dates.h"
#include "core/PublicFunctions.h"

std::optional<Decimal> ParseSettingsNumber(const QString& text) {
  if (!IsNumericText(text)) return std::nullopt;
  QString t = text;
  t.remove(',').remove('$').remove(' ');
  // The plus goes after the spaces, so " +1,250" becomes "1250".
  if (t.startsWith('+')) t.remove(0, 1);
  // A number too large to be an amount of money is no number a setting can hold.
  const auto value = Decimal::parse(t);
  if (value && !value->fitsInMoney()) return std::nullopt;
  return value;
}

QVariant SettingsNumberValue(const QString& text, NumberKind kind) {
  switch (kind) {
    case NumberKind::Rate: {
      auto d = ParseSettingsNumber(text);
      return d ? QVariant(d->toDouble()) : QVariant();
    }
    case NumberKind::WholePercent: {
      auto d = ParseSettingsNumber(text);
      // A percent must equal itself rounded to 0 places, so "5.5" gives an invalid QVariant; a
      // failed toLongLong gives one too.
      if (!d || !(d->rounded(0) == *d)) return {};
      bool ok = false;
      qlonglong whole = d->toString().toLongLong(&ok);
      return ok ? QVariant(whole) : QVariant();
    }
    case NumberKind::Amount: {
      // Amounts are parsed by Money::parse straight from the raw text, not through
      // ParseSettingsNumber.
      auto m = Money::parse(text);
      return m ? m->toVariant() : QVariant();
    }
  }
  return {};
}

std::optional<QDate> ParseSettingsDate(const QString& text) { return ParseTypedDate(text); }

QVariant SettingsDateValue(const QString& text) {
  auto d = ParseSettingsDate(text);
  return DateValue(d ? *d : QDate());
}

QString ShownNumber(const Row& row, const QString& column, NumberKind kind) {
  if (row.isNull(column)) return QString();
  if (kind == NumberKind::Amount) return Decimal::parse(row.money(column).toPlain())->toString();
  return row.decimal(column).toString();
}

QString ShownDate(const Row& row, const QString& column) { return ShowDate(row.value(column)); }

QString ShownText(const Row& row, const QString& column) { return row.text(column).trimmed(); }
