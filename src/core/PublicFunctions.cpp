/*
 * Formats numbers through masks, pads them on the left to a mask's width, tests and rounds typed
 * numeric text, and tidies names, sentences and address lines. All formatting goes through the
 * Decimal overload of FormatMask: the Money, double and integer overloads convert to Decimal
 * first. The FormatRightAligned and FormatPercentText helpers call FormatMask and then adjust its
 * text. The only shared state is the compiled pattern inside IsNumericText, which
 * NearestWholeNumber and the text overload of FormatRightAligned reuse.
 */
#include "core/PublicFunctions.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// These are the characters that widen the number part of a mask outward from its first and last
// digit places.
bool isPlaceholder(QChar c) { return c == '0' || c == '#' || c == ',' || c == '.'; }

// Puts a comma before each full group of three digits counted from the right: "1234567" gives
// "1,234,567", and "123" stays as it is.
QString groupDigits(const QString& digits) {
  QString out;
  int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    int left = n - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

}  // namespace

// Example with mask "$#,##0.00" and value 1234.5: the prefix is "$", the integer mask is "###0"
// with grouping, and there are 2 decimals. The rounded text "1234.5" pads its decimals to "50" and
// groups to "1,234", giving "$1,234.50".
QString FormatMask(const Decimal& input, const QString& mask) {
  // Literal prefix, number part, literal suffix.
  qsizetype first = -1, last = -1;
  // When the mask has no '0' or '#', it comes back unchanged as pure literal text.
  for (qsizetype i = 0; i < mask.size(); ++i)
    if (mask[i] == '0' || mask[i] == '#') {
      if (first < 0) first = i;
      last = i;
    }
  // A point right after the last digit place belongs to the number part.
  if (first < 0) return mask;
  while (last + 1 < mask.size() && isPlaceholder(mask[last + 1])) ++last;
  while (first > 0 && isPlaceholder(mask[first - 1])) --first;
  QString prefix = mask.left(first);
  QString number = mask.mid(first, last - first + 1);
  QString suffix = mask.mid(last + 1);

  Decimal value = input;
  // A '%' anywhere in the mask scales the value by 100, and the '%' itself stays in the suffix as
  // a literal.
  if (mask.contains('%')) value = value * Decimal::fromInt(100);

  qsizetype point = number.indexOf('.');
  QString intMask = point >= 0 ? number.left(point) : number;
  QString decMask = point >= 0 ? number.mid(point + 1) : QString();
  decMask.remove(',');
  bool grouping = intMask.contains(',');
  intMask.remove(',');
  int decimals = int(decMask.size());
  qsizetype firstZero = intMask.indexOf('0');
  // The forced integer digits run from the first '0' to the end of the integer mask: "###0" forces
  // 1 digit, and "#" forces none.
  int minInt = firstZero < 0 ? 0 : int(intMask.size() - firstZero);

  Decimal rounded = value.rounded(decimals);
  bool negative = rounded.sign() < 0;
  QString text = (negative ? -rounded : rounded).toString();
  QString intDigits = text.section('.', 0, 0);
  QString decDigits = text.contains('.') ? text.section('.', 1, 1) : QString();
  decDigits = decDigits.leftJustified(decimals, '0', true);
  // Clearing a lone "0" lets a mask with no forced integer digit print ".50" instead of "0.50";
  // minInt adds the zero back where the mask forces one.
  if (intDigits == "0") intDigits.clear();
  if (intDigits.size() < minInt) intDigits = QString(minInt - intDigits.size(), '0') + intDigits;
  if (grouping) intDigits = groupDigits(intDigits);
  // Optional places after the point: drop trailing zeros beyond the forced ones.
  qsizetype lastForced = decMask.lastIndexOf('0');
  while (decDigits.size() > lastForced + 1 && decDigits.endsWith('0')) decDigits.chop(1);

  QString out = prefix + intDigits;
  if (point >= 0) out += '.' + decDigits;
  out += suffix;
  // The sign goes in front of the prefix as well, so -5 with "$0.00" gives "-$5.00".
  if (negative && !(rounded.isZero())) out.prepend('-');
  return out;
}

QString FormatMask(Money value, const QString& mask) { return FormatMask(Decimal::fromMoney(value), mask); }
QString FormatMask(double value, const QString& mask) { return FormatMask(Decimal::fromDouble(value), mask); }

QString FormatRightAligned(const Decimal& value, const QString& mask) {
  QString working = mask;
  // For a non-zero value, ".##" becomes ".00" so 1.5 shows "1.50". Zero keeps ".##", formats to
  // ".", and is then blanked so the result is all blanks.
  if (working.endsWith(QStringLiteral(".##")) && !value.isZero()) {
    working.chop(3);
    working += QStringLiteral(".00");
  }
  QString text = FormatMask(value, working);
  if (text == QStringLiteral(".")) text.clear();
  // Padding is capped at 20 blanks; text longer than the mask gets no padding and is not cut.
  qsizetype pad = std::min<qsizetype>(20, working.size() - text.size());
  return pad > 0 ? QString(pad, ' ') + text : text;
}

QString FormatRightAligned(Money value, const QString& mask) {
  return FormatRightAligned(Decimal::fromMoney(value), mask);
}
QString FormatRightAligned(double value, const QString& mask) {
  return FormatRightAligned(Decimal::fromDouble(value), mask);
}
QString FormatRightAligned(qint64 value, const QString& mask) {
  return FormatRightAligned(Decimal::fromInt(value), mask);
}
QString FormatRightAligned(int value, const QString& mask) { return FormatRightAligned(Decimal::fromInt(value), mask); }

// Accepts a sign before or after an optional "$", digits with commas after the first digit, and
// one point, as in "-$1,234.5", "$ -5" or ".5". Empty text and exponents such as "1e3" do not
// match.
bool IsNumericText(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral("^\\s*[-+]?\\s*\\$?\\s*[-+]?([0-9][0-9,]*(\\.[0-9]*)?|\\.[0-9]+)\\s*$"));
  return re.match(text).hasMatch();
}

std::optional<qint64> NearestWholeNumber(const QString& text) {
  if (!IsNumericText(text)) return std::nullopt;
  QString plain;
  for (QChar c : text)
    if (!c.isSpace() && c != QLatin1Char(',') && c != QLatin1Char('$')) plain += c;
  if (plain.startsWith(QLatin1Char('+'))) plain.remove(0, 1);
  const auto value = Decimal::parse(plain);
  if (!value) return std::nullopt;
  const double d = value->toDouble();
  // The 9.0e15 bound keeps the value inside the range where a double holds every whole number
  // exactly.
  if (!std::isfinite(d) || std::fabs(d) > 9.0e15) return std::nullopt;
  return qint64(std::nearbyint(d));  // halves to the even neighbour
}

QString FormatRightAligned(const QString& value, const QString& mask) {
  if (IsNumericText(value)) {
    QString t = value;
    // Only commas, '$' and spaces are removed here. If the remaining text does not parse, the
    // function falls through and pads the original text unchanged.
    t.remove(',').remove('$').remove(' ');
    if (auto d = Decimal::parse(t.startsWith('+') ? t.mid(1) : t)) return FormatRightAligned(*d, mask);
  }
  qsizetype pad = std::min<qsizetype>(20, mask.size() - value.size());
  return pad > 0 ? QString(pad, ' ') + value : value;
}

QString FormatRightAligned(const char* value, const QString& mask) {
  return FormatRightAligned(QString::fromUtf8(value), mask);
}

QString FormatPercentText(const Decimal& value, const QString& mask) {
  QString text = FormatMask(value, mask);
  if (text.endsWith(QStringLiteral(".%"))) {
    text.chop(2);
    text += '%';
  }
  return text;
}

QString FormatPercentText(double value, const QString& mask) {
  return FormatPercentText(Decimal::fromDouble(value), mask);
}

QString ProperCase(const QString& text) {
  QString t = text.trimmed();
  QString out;
  out.reserve(t.size());
  bool afterBlank = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    QChar c = t[i];
    // "  mary ANN  smith " becomes "Mary Ann  Smith". Only a space, not a tab, starts a new
    // capital.
    out += (i == 0 || afterBlank) ? c.toUpper() : c.toLower();
    afterBlank = c == ' ';
  }
  return out;
}

QString AsSentence(const QString& text) {
  QString sentence = text.trimmed();
  if (sentence.isEmpty()) return sentence;
  sentence[0] = sentence[0].toUpper();
  if (!sentence.endsWith(QLatin1Char('.')) && !sentence.endsWith(QLatin1Char('!')) &&
      !sentence.endsWith(QLatin1Char('?')))
    sentence += QLatin1Char('.');
  return sentence;
}

QString JoinFilled(const QStringList& parts, const QString& separator) {
  QStringList filled;
  for (const QString& part : parts)
    if (!part.trimmed().isEmpty()) filled << part.trimmed();
  return filled.join(separator);
}

QString PostalCityLine(const QString& city, const QString& state, const QString& zip, const QString& zip2) {
  const QString st = state.trimmed().isEmpty() ? QString() : state.trimmed() + QLatin1Char('.');
  // The extension is used only with a main zip: "15666" and "1021" give "15666-1021", while a
  // blank zip drops the extension too.
  const QString code = zip.trimmed().isEmpty() ? QString() : JoinFilled({zip, zip2}, QStringLiteral("-"));
  return JoinFilled({JoinFilled({city, st}, QStringLiteral(", ")), code}, QStringLiteral("  "));
}
