/*
 * Implements Money, a count of cents held in 64 bits, and Decimal, a 128-bit mantissa with a
 * decimal scale, so that amounts and rates are computed without binary rounding. Text is read
 * through parsePlain, which accepts only ASCII digits and at most one point. Any step that drops
 * digits goes through roundDrop, which rounds half away from zero. Decimal normalizes after each
 * operation: no trailing zero decimals and at most 18 decimals. toMoney rounds to cents and throws
 * when the result does not fit in 64 bits.
 */
#include "core/Money.h"

#include <cmath>
#include <stdexcept>

namespace {

// Rounds n / 10^drop half away from zero.
__int128 roundDrop(__int128 n, int drop) {
  // roundDrop(12345, 2) gives 123, because the remainder 45 doubled is 90 < 100. roundDrop(-125,
  // 1) gives -13, because 5 doubled reaches 10.
  if (drop <= 0) return n;
  __int128 p = 1;
  for (int i = 0; i < drop; ++i) p *= 10;
  bool neg = n < 0;
  __int128 a = neg ? -n : n;
  __int128 q = a / p;
  if ((a % p) * 2 >= p) ++q;
  return neg ? -q : q;
}

QString int128Text(__int128 v) {
  if (v == 0) return QStringLiteral("0");
  bool neg = v < 0;
  unsigned __int128 a = neg ? (unsigned __int128)(-v) : (unsigned __int128)v;
  QString s;
  while (a) {
    s.prepend(QChar('0' + int(a % 10)));
    a /= 10;
  }
  if (neg) s.prepend('-');
  return s;
}

// Splits plain decimal text (optional sign, digits, optional point and digits)
// into mantissa and scale.
std::optional<std::pair<__int128, int>> parsePlain(QStringView t) {
  if (t.isEmpty()) return std::nullopt;
  bool neg = false;
  qsizetype i = 0;
  if (t[0] == '-' || t[0] == '+') {
    neg = t[0] == '-';
    i = 1;
  }
  __int128 m = 0;
  int scale = 0, digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    QChar c = t[i];
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    // Only the digits 0-9: other scripts' digits are no number here.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // More than 30 digits is rejected, which keeps the mantissa below 10^30, well inside 128 bits.
    if (++digits > 30) return std::nullopt;
    m = m * 10 + (c.unicode() - '0');
    if (point) ++scale;
  }
  // A lone sign or point, such as "-" or ".", has no digits and is rejected.
  if (digits == 0) return std::nullopt;
  return std::make_pair(neg ? -m : m, scale);
}

}  // namespace

std::optional<Money> Money::parse(const QString& text) {
  QString t = text.trimmed();
  bool neg = false;
  // Parentheses mean negative, and a minus inside them flips the sign back: "(-5)" reads as 5.
  if (t.startsWith('(') && t.endsWith(')')) {
    neg = true;
    t = t.mid(1, t.size() - 2).trimmed();
  }
  if (t.startsWith('-')) {
    neg = !neg;
    t = t.mid(1).trimmed();
  } else if (t.startsWith('+')) {
    t = t.mid(1).trimmed();
  }
  if (t.startsWith('$')) t = t.mid(1).trimmed();
  // Handles "$-5.00". If neg is already set, as in "-$-5", the minus is left in place and the
  // check below rejects the text.
  if (t.startsWith('-') && !neg) {  // "$-5.00"
    neg = true;
    t = t.mid(1);
  }
  // Commas are removed wherever they stand, so "1,2,3" reads as 123.
  t.remove(',');
  if (t.isEmpty() || t.startsWith('-') || t.startsWith('+')) return std::nullopt;
  auto p = parsePlain(t);
  if (!p) return std::nullopt;
  auto [m, scale] = *p;
  // "7" gives 700 cents and "7.5" gives 750. "12.345" has mantissa 12345 at scale 3, and
  // roundDrop(12345, 1) gives 1235 cents.
  __int128 cents = scale <= 2 ? m * (scale == 0 ? 100 : (scale == 1 ? 10 : 1)) : roundDrop(m, scale - 2);
  // cents is still the magnitude at this point, so this one bound caps both signs.
  if (cents > __int128(999999999999999LL) * 100) return std::nullopt;
  return Money::fromCents(std::int64_t(neg ? -cents : cents));
}

Money Money::fromVariant(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  bool ok = false;
  // An integer value is taken as cents as it stands.
  qlonglong c = v.toLongLong(&ok);
  if (ok) return Money::fromCents(c);
  // A value stored with a fraction of a cent (never written by the program).
  double d = v.toDouble(&ok);
  if (ok) return Decimal::fromDouble(d).toMoney();
  return {};
}

QString Money::toPlain() const {
  std::int64_t a = cents_ < 0 ? -cents_ : cents_;
  // Works on the magnitude: -5 cents gives "-0.05" and -105 gives "-1.05".
  return QStringLiteral("%1%2.%3").arg(cents_ < 0 ? "-" : "").arg(a / 100).arg(int(a % 100), 2, 10, QChar('0'));
}

Money Money::times(const Decimal& factor) const { return (Decimal::fromMoney(*this) * factor).toMoney(); }

__int128 Decimal::pow10(int n) {
  __int128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

void Decimal::normalize() {
  // Trailing zero decimals are stripped: 1500 at scale 3 becomes 15 at scale 1, that is 1.5.
  while (scale_ > 0 && m_ % 10 == 0) {
    m_ /= 10;
    --scale_;
  }
  // Keep products within range: 18 decimals is far beyond any rate or amount.
  if (scale_ > 18) {
    m_ = roundDrop(m_, scale_ - 18);
    scale_ = 18;
  }
}

Decimal Decimal::fromDouble(double v) {
  // The double's text to 15 significant digits: the value the rate shows.
  QString g = QString::number(v, 'g', 15);
  int exponent = 0;
  qsizetype e = g.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
  if (e >= 0) {
    exponent = g.mid(e + 1).toInt();
    g.truncate(e);
  }
  auto p = parsePlain(g);
  if (!p) return {};
  Decimal d(p->first, p->second);
  // "1.5e+20" scales the mantissa up. "1e-05" adds five decimals and becomes 0.00001.
  if (exponent > 0)
    d.m_ *= pow10(exponent);
  else
    d.scale_ -= exponent;
  d.normalize();
  return d;
}

Decimal Decimal::fromVariant(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  if (v.typeId() == QMetaType::QString) {
    auto p = parse(v.toString());
    return p ? *p : Decimal();
  }
  // Integers are taken exactly; any other type goes through the double's text.
  if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return fromInt(v.toLongLong());
  return fromDouble(v.toDouble());
}

std::optional<Decimal> Decimal::parse(const QString& text) {
  // Unlike Money::parse, this accepts no "$", commas or parentheses.
  auto p = parsePlain(text.trimmed());
  if (!p) return std::nullopt;
  Decimal d(p->first, p->second);
  d.normalize();
  return d;
}

Decimal Decimal::operator+(const Decimal& o) const {
  // Both sides are aligned to the larger scale: 1.5 + 0.25 becomes 150 + 25 at scale 2, which is
  // 1.75.
  int s = std::max(scale_, o.scale_);
  Decimal d(m_ * pow10(s - scale_) + o.m_ * pow10(s - o.scale_), s);
  d.normalize();
  return d;
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

Decimal Decimal::operator*(const Decimal& o) const {
  Decimal d(m_ * o.m_, scale_ + o.scale_);
  d.normalize();
  return d;
}

Decimal Decimal::dividedBy(const Decimal& o, int places) const {
  if (o.m_ == 0) throw std::domain_error("division by zero");
  // (m1/10^s1) / (m2/10^s2) = m1 * 10^(s2 - s1) / m2, carried to places+1 digits.
  int shift = o.scale_ - scale_ + places + 1;
  __int128 num = m_, den = o.m_;
  if (shift >= 0)
    num *= pow10(shift);
  else
    den *= pow10(-shift);
  __int128 q = num / den;  // truncated, places + 1 decimals
  Decimal d(roundDrop(q, 1), places);
  d.normalize();
  return d;
}

Decimal Decimal::rounded(int places) const {
  // Never adds decimals, only removes them.
  if (scale_ <= places) return *this;
  Decimal d(roundDrop(m_, scale_ - places), places);
  d.normalize();
  return d;
}

namespace {
// Up to 18 integer digits of cents stay far inside 128 bits; anything longer
// cannot be an amount.
constexpr __int128 kInt64Max = __int128(INT64_MAX);
}  // namespace

bool Decimal::fitsInMoney() const {
  if (scale_ < 2) {
    // m_ * 10^(2 - scale_) must fit: compare before multiplying.
    const __int128 limit = kInt64Max / pow10(2 - scale_);
    return m_ <= limit && m_ >= -limit;
  }
  const __int128 cents = roundDrop(m_, scale_ - 2);
  return cents <= kInt64Max && cents >= -kInt64Max;
}

Money Decimal::toMoney() const {
  if (!fitsInMoney()) throw std::overflow_error("The amount " + toString().toStdString() + " is too large.");
  // Scale 3 with mantissa 12345 gives 1235 cents.
  __int128 cents = scale_ <= 2 ? m_ * pow10(2 - scale_) : roundDrop(m_, scale_ - 2);
  return Money::fromCents(std::int64_t(cents));
}

// Goes through the decimal text, so the double is the nearest one to the digits shown.
double Decimal::toDouble() const { return toString().toDouble(); }

QString Decimal::toString() const {
  QString digits = int128Text(m_ < 0 ? -m_ : m_);
  if (scale_ > 0) {
    // Pads with zeros so the point has a digit before it: 5 at scale 3 becomes "0005", which gives
    // "0.005".
    if (digits.size() <= scale_) digits = QString(scale_ - digits.size() + 1, '0') + digits;
    digits.insert(digits.size() - scale_, '.');
  }
  return (m_ < 0 ? "-" : "") + digits;
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
  int s = std::max(scale_, o.scale_);
  // Compares the mantissas at a common scale, so values held at different scales compare by their
  // amount.
  __int128 a = m_ * pow10(s - scale_), b = o.m_ * pow10(s - o.scale_);
  return a < b ? std::strong_ordering::less : (a > b ? std::strong_ordering::greater : std::strong_ordering::equal);
}
