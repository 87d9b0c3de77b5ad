#pragma once
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

class Decimal;

// An amount of money: a whole number of cents. Stored in the file as INTEGER
// cents. No binary floating point ever holds an amount.
class Money {
 public:
  constexpr Money() = default;
  static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
  // Parses what a person types or a mask printed: "$1,234.50", "-5", "1234.5",
  // "(5.00)", "-$5.00", ".50". More than two decimals round half up. Empty text,
  // stray characters or more than 15 integer digits give nullopt.
  static std::optional<Money> parse(const QString& text);
  // Null, empty and non-numeric values read as 0 (the file holds cents).
  static Money fromVariant(const QVariant& v);

  constexpr std::int64_t cents() const { return cents_; }
  constexpr bool isZero() const { return cents_ == 0; }
  constexpr Money abs() const { return Money(cents_ < 0 ? -cents_ : cents_); }
  // "1234.50", "-5.00", "0.00": plain decimal text, no grouping.
  QString toPlain() const;
  // The value bound into SQL: integer cents.
  QVariant toVariant() const { return QVariant::fromValue<qlonglong>(cents_); }
  // For display code that needs a number (never for arithmetic on amounts).
  double toDouble() const { return double(cents_) / 100.0; }

  constexpr Money operator-() const { return Money(-cents_); }
  constexpr Money operator+(Money o) const { return Money(cents_ + o.cents_); }
  constexpr Money operator-(Money o) const { return Money(cents_ - o.cents_); }
  constexpr Money operator*(std::int64_t n) const { return Money(cents_ * n); }
  Money& operator+=(Money o) {
    cents_ += o.cents_;
    return *this;
  }
  Money& operator-=(Money o) {
    cents_ -= o.cents_;
    return *this;
  }
  constexpr auto operator<=>(const Money&) const = default;

  // This amount times an exact decimal, rounded half up to the cent.
  Money times(const Decimal& factor) const;

 private:
  constexpr explicit Money(std::int64_t c) : cents_(c) {}
  std::int64_t cents_ = 0;
};

// An exact decimal number: rates (mills, percents), ratios and intermediate
// products. A rate read from the file as a double is first turned into the
// decimal that its shortest 15-digit text shows, so 12.345 mills is exactly
// 12.345 and never 12.3449999...
class Decimal {
 public:
  Decimal() = default;
  static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
  static Decimal fromDouble(double v);
  static Decimal fromMoney(Money m) {
    Decimal d(m.cents(), 2);
    d.normalize();
    return d;
  }
  static Decimal fromVariant(const QVariant& v);  // null -> 0
  // "12.345", "-0.5", "1e-3" is not accepted; empty or bad text gives nullopt.
  static std::optional<Decimal> parse(const QString& text);

  Decimal operator+(const Decimal& o) const;
  Decimal operator-(const Decimal& o) const;
  Decimal operator*(const Decimal& o) const;
  Decimal operator-() const { return Decimal(-m_, scale_); }
  // Division carried to `places` decimals, rounded half up.
  Decimal dividedBy(const Decimal& o, int places = 12) const;
  // Rounded half up (away from zero) to `places` decimals.
  Decimal rounded(int places) const;
  // Rounded half up to the cent; throws std::overflow_error when the amount
  // does not fit in 64-bit cents (never wraps).
  Money toMoney() const;
  // Whether toMoney() can hold this value.
  bool fitsInMoney() const;
  double toDouble() const;
  QString toString() const;  // plain decimal text without trailing zeros
  bool isZero() const { return m_ == 0; }
  int sign() const { return m_ < 0 ? -1 : (m_ > 0 ? 1 : 0); }
  std::strong_ordering operator<=>(const Decimal& o) const;
  bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

 private:
  Decimal(__int128 m, int scale) : m_(m), scale_(scale) {}
  static __int128 pow10(int n);
  void normalize();
  __int128 m_ = 0;  // value = m_ / 10^scale_
  int scale_ = 0;
};
