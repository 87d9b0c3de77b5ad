#pragma once
#include <QString>

class Surface;

// Printed-line helpers of the letter-size print-outs.

// One line: the trimmed left text at x 0 and the trimmed right text ending at
// the printable width in the current font, then the trimmed middle text
// centred in bold at `size` points (14 when 0), ending the line. The font size
// is put back and bold switched off afterwards.
void PrintLMRLine(Surface& s, const QString& left, const QString& middle, const QString& right, double size);
// As PrintLMRLine, with the left and right texts raised by the difference of
// the text heights at the middle text's size and at the current size.
void PrintLMRLineRaised(Surface& s, const QString& left, const QString& middle, const QString& right, double size);
// An empty line, a rule of width 5 across the printable width, an empty line.
void PrintRuleLine(Surface& s);
