#pragma once
#include <QString>

class Surface;

// Page-header lines of the letter-size print-outs, drawn on any surface at its
// current print position.

// One line: the trimmed left text at x 0 and the trimmed right text flush with
// the printable width, both in the caller's font, then the trimmed middle text
// centred in bold at `size` points (14 when 0), ending the line by one line of
// that font. Afterwards the font size is the caller's again and bold is off.
void PrintLMRLine(Surface& s, const QString& left, const QString& middle, const QString& right, double size = 0);
// As PrintLMRLine, with the side texts raised by the difference between the
// heights of "H" in the heading font and in the caller's font.
void PrintLMRLineRaised(Surface& s, const QString& left, const QString& middle, const QString& right, double size = 0);
// An empty line, a rule of line width 5 across the printable width, an empty
// line. The line width stays 5.
void PrintRuleLine(Surface& s);
