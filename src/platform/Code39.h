#pragma once
#include <QString>

class Surface;

// Code 39 bar codes drawn as filled bars, for printers without a bar-code font.
// Each character is nine elements, bar and gap by turns starting with a bar,
// three of them wide; a wide element is three narrow ones, and one narrow gap
// separates two characters. The start and stop character "*" surrounds the text.
namespace Code39 {

// The nine element widths of a character, 'n' narrow and 'w' wide, bar first;
// empty for a character Code 39 cannot carry. Letters are taken in capitals.
QString Pattern(QChar c);

// Draws "*" + text + "*" from the print position: bars `narrow` twips per
// narrow element, as high as one line of the surface's current font. The print
// position then moves as a printed line's does (start of the next line).
// Characters Code 39 cannot carry are left out.
void Draw(Surface& s, const QString& text, double narrow = 15);

// The width Draw takes for a text.
double Width(const QString& text, double narrow = 15);

}  // namespace Code39
