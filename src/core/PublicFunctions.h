#pragma once
#include <QString>
#include <QVariant>
#include <optional>

#include "core/Money.h"

// The small helpers that windows of nearly every area call.

// Formats a number with a mask:
// 0 (digit always shown), # (digit when significant), "," (thousands grouping),
// "." (decimal point), "$", "(", ")", blank (literals), "%" (times 100). Rounds
// halves away from zero; a negative value gets a leading "-" before everything.
// '#' places after the point are optional: trailing zeros there are dropped.
QString FormatMask(const Decimal& value, const QString& mask);
QString FormatMask(Money value, const QString& mask);
QString FormatMask(double value, const QString& mask);

// A value formatted with the mask and padded on the left with blanks to the
// mask's length (at most 20 blanks). A mask ending in ".##" shows two decimals
// for a non-zero amount; a zero formatted to "." alone becomes blanks. A text
// holding a number is formatted as that number; any other text (A0001, X1234)
// is taken unchanged and padded.
QString FormatRightAligned(Money value, const QString& mask);
QString FormatRightAligned(const Decimal& value, const QString& mask);
QString FormatRightAligned(double value, const QString& mask);
QString FormatRightAligned(qint64 value, const QString& mask);
QString FormatRightAligned(int value, const QString& mask);
QString FormatRightAligned(const QString& value, const QString& mask);
QString FormatRightAligned(const char* value, const QString& mask);

// The value formatted with the mask; a trailing ".%" becomes "%".
QString FormatPercentText(double value, const QString& mask);
QString FormatPercentText(const Decimal& value, const QString& mask);

// Trimmed, first character and every character after a blank in upper case,
// all others in lower case. Inner runs of blanks stay.
QString ProperCase(const QString& text);

// A text of the engine (or of the system) as a sentence of its own, for a
// message that puts it beside sentences of the program: its first letter a
// capital and a full stop at its end ("disk I/O error" -> "Disk I/O error.").
// A text that already ends a sentence keeps its end.
QString AsSentence(const QString& text);

// Whether a text is a number as a typed amount may be: optional
// blanks, sign, "$", grouping commas, digits and one point.
bool IsNumericText(const QString& text);

// The whole number a typed number stands for: a fraction goes to the nearest whole number and a half
// to the even one (.5 is 0, 1.5 is 2, 2.5 is 2). nullopt when the text is not
// a number (IsNumericText) or is too large to count with.
std::optional<qint64> NearestWholeNumber(const QString& text);

// The parts that are not blank (trimmed), joined by the separator: a blank part
// takes its separator with it. JoinFilled({"PA", "", "15666"}, " ") = "PA 15666".
QString JoinFilled(const QStringList& parts, const QString& separator);

// The city line of a mailing address: "CITY, ST.  15666-1021". A blank part
// takes its punctuation with it: no state gives "CITY  15666", no extension
// "CITY, ST.  15666", nothing at all the empty text.
QString PostalCityLine(const QString& city, const QString& state, const QString& zip, const QString& zip2);
