#pragma once
#include <QString>

class Surface;

// Texts placed on a report line by measured width, for the reports laid out in
// a proportional font. Each prints on the current line and stays on it.

// Ends the text at x = `rightEdge` (it starts at rightEdge less its width).
void PrintRightAligned(Surface& s, double rightEdge, const QString& text);
// Centres the text on x = `centre`.
void PrintCentredOn(Surface& s, double centre, const QString& text);
// Starts the text at x.
void PrintAt(Surface& s, double x, const QString& text);
// A rule across the printable width from the print position: a box of zero
// height, drawn in the surface's line width. The position ends at its right end.
void PrintWidthRule(Surface& s);
