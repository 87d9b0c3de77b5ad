#pragma once
#include <QString>

class Surface;
struct SurfaceFont;

// Texts placed on a report line by measured width, for the reports laid out in
// a proportional font. Each prints on the current line and stays on it.

// Ends the text at x = `rightEdge` (it starts at rightEdge less its width).
void PrintRightAligned(Surface& s, double rightEdge, const QString& text);
// Centres the text on x = `centre`.
void PrintCentredOn(Surface& s, double centre, const QString& text);
// Starts the text at x.
void PrintAt(Surface& s, double x, const QString& text);
// The number of first characters of the text that fit `width` twips in the
// surface's current font: its length when it fits whole.
qsizetype FittingLength(const Surface& s, const QString& text, double width);
// The text as it fits `width` twips in the surface's current font, for a text
// in a column of its own: whole when it fits, else cut by the column cut (its
// longest beginning that fits, less the blanks and joining marks it would end
// with; FixedText.h). A figure (an amount, a count) is never cut: a part of a
// number would be a wrong number, so it comes back whole. No room at all
// gives "".
QString FitToWidth(const Surface& s, const QString& text, double width);
// The same for a running caption without a column of its own (a bill's
// district caption): cut by the word cut, after its last whole word that fits.
QString FitWordsToWidth(const Surface& s, const QString& text, double width);
// A text of two parts of which only the first may be cut (a city line's city
// before its state and ZIP code, which the mail needs whole): `head` + `tail`
// when it fits `width`, else the head fitted (FitToWidth) to what the tail
// leaves of it, followed by the tail.
QString FitHeadToWidth(const Surface& s, const QString& head, const QString& tail, double width);
// The same for a running sentence: the head cut by the word cut.
QString FitHeadWordsToWidth(const Surface& s, const QString& head, const QString& tail, double width);
// The room of a column from x up to the next column at `nextX`, one blank of
// the current font kept clear before it.
double ColumnRoom(const Surface& s, double x, double nextX);
// Starts the text at x, fitted to end at least a blank before `nextX`.
void PrintInColumn(Surface& s, double x, double nextX, const QString& text);
// The room of a text from x that nothing follows on its line: up to the right
// edge of the printable area, wherever the origin stands.
double EdgeRoom(const Surface& s, double x);
// The text as it fits from x to the printable edge (FitToWidth).
QString FitToEdge(const Surface& s, double x, const QString& text);
// The width of the text in `font`, the surface's font left as it is: the room
// a text has before a text of another font that follows it.
double TextWidthIn(Surface& s, const SurfaceFont& font, const QString& text);
// A rule across the printable width from the print position: a box of zero
// height, drawn in the surface's line width. The position ends at its right end.
void PrintWidthRule(Surface& s);
