/*
 * Draws text as a Code 39 barcode, where each character is a run of narrow and wide bars and
 * spaces. Framed adds the '*' start and stop characters and drops what cannot be encoded. Width
 * and Draw both work from that same framed text, so a measured width matches what is drawn.
 */
#include "platform/Code39.h"

#include <QColor>

#include "platform/Surface.h"

namespace Code39 {

namespace {

struct Entry {
  char c;
  const char* wide;  // 1 where the element is wide, bar first
};

constexpr Entry kTable[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
    {'$', "010101000"}, {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};

// Letters are uppercased. Any '*' in the text and any character missing from the table are
// dropped, so '*' appears only as start and stop: "ab*1" becomes "*AB1*".
QString Framed(const QString& text) {
  QString out = QStringLiteral("*");
  for (QChar c : text)
    if (c != '*' && !Pattern(c).isEmpty()) out += c.toUpper();
  return out + QLatin1Char('*');
}

}  // namespace

QString Pattern(QChar c) {
  const QChar upper = c.toUpper();
  for (const Entry& e : kTable)
    if (upper == QLatin1Char(e.c)) {
      QString p;
      // For '1', "100100001" becomes "wnnwnnnnw".
      for (const char* w = e.wide; *w; ++w) p += *w == '1' ? 'w' : 'n';
      return p;
    }
  // The empty result is how Framed knows to drop a character.
  return QString();
}

double Width(const QString& text, double narrow) {
  const QString framed = Framed(text);
  double width = 0;
  for (QChar c : framed)
    for (QChar e : Pattern(c)) width += e == 'w' ? 3 * narrow : narrow;
  // A wide element counts three narrows, and each gap between characters counts one: "1" framed as
  // "*1*" gives 15 + 15 + 15 + 2 = 47 narrows.
  return width + (framed.size() - 1) * narrow;
}

void Draw(Surface& s, const QString& text, double narrow) {
  const double top = s.currentY();
  const double height = s.textHeight();
  const int width = s.drawWidth();
  s.setDrawWidth(1);
  double x = s.currentX();
  for (QChar c : Framed(text)) {
    const QString pattern = Pattern(c);
    for (int i = 0; i < pattern.size(); ++i) {
      const double w = pattern[i] == 'w' ? 3 * narrow : narrow;
      // Even positions are bars, filled the full text height. Odd positions are spaces and only
      // move x.
      if (i % 2 == 0) s.fillBox(x, top, x + w, top + height, s.foreColor());
      x += w;
    }
    x += narrow;  // the gap between two characters
  }
  s.setDrawWidth(width);
  // The caller's draw width is restored above, and the position ends at x 0 just below the bars.
  s.moveTo(0, top + height);
}

}  // namespace Code39
