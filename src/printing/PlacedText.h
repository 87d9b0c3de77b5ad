#pragma once
#include <QString>
#include <QStringList>
#include <vector>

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
// How a text too long for its room is cut: the column cut (FitToWidth) or
// the word cut (FitWordsToWidth).
enum class TextCut { Column, Words };
// A text between parts that are never cut, as one line of `width` twips:
// `before` + `text` + `after` when it fits, else the text cut by `cut` to the
// room the other two leave it. A caption and its value ("Requested by: " and
// a company), a name and the words after it ("Hempfield" " Tax Collector").
QString FitBetween(const Surface& s, const QString& before, const QString& text, const QString& after, double width,
                   TextCut cut = TextCut::Column);
// A text as it prints over one or more lines, in a size of its own: a
// reference the clerk typed (FitReference), a name or an address line
// (FitNameLine).
struct SizedLines {
  double size = 0;    // the font size its lines print in
  QStringList lines;  // the first begins with the caption, the last ends with the text after it
};
// The characters a Check # box takes: a reference of as many prints whole.
inline constexpr qsizetype kReferenceLength = 80;
// A reference the clerk typed (a check number, a bank's transfer reference)
// as it prints after its caption, on the lines a paper has for it: never as
// another text that looks complete.
// `rooms` holds the width of each line the paper has for it, the first the
// caption's line; `after` follows the reference on its last line ("Amount:").
// The caption, the reference and `after` on the first line, at the surface's
// font size where they fit ("Check #/Cash: " "2231" prints as before), else
// a little smaller (down to 85% of it); else over the lines, broken only after
// a blank or a "/" (so never inside a word or a number), at sizes down to
// `floor`. Where it fits none of these, it is laid over the lines and, where
// it needs them, as few more lines as it takes (each as wide as the last
// room; the paper moves what follows down by them), at the largest size down
// to `floor` that holds it there, broken after a blank or a "/" where it can
// and inside a word or a run of digits where it must: every character
// prints, in order. Only a text longer than
// kReferenceLength gives up its end, shown by "..." (MarkedCut). The
// surface's font is left as it is.
SizedLines FitReference(Surface& s, const QString& caption, const QString& reference, const QString& after,
                        const QList<double>& rooms, double floor);
// The beginning kept of a text whose end was cut, the cut shown by "...", a
// blank between it and a last digit (which it would read as more of); "..."
// alone where nothing is kept.
QString MarkedCut(const QString& kept);
// Prints the lines at x from the print position down, one to each line of
// the surface's font, a smaller size set on the foot of its line (where a
// text of the paper's size stands on it); the font is left as it was, the
// print position after the last text.
void PrintSizedLines(Surface& s, double x, const SizedLines& lines);

// A line that names or addresses someone (an owner, a payor, the collector's
// office, a requesting company, a city line before its state and ZIP code) or
// says where the property lies (a description line, its municipality): no
// word of it is dropped without a mark. `before` + `text` + `after` on the
// first of `rooms` (the width of its line, then of each free line under it
// that the paper lends it) at the surface's size where it fits, exactly as a
// column prints it (FitBetween: a text that fits but for its outer blanks
// prints as before); else a little smaller on its line (down to 85% of the
// size); else over the rooms, broken after a blank or a "/", at sizes down to
// the floor, three quarters of the size and never below 7 points. Where it
// fits none of these, the text gives up its end at the floor, "..." where it
// is cut (MarkedCut), laid over the rooms; `before` and `after` (a caption, a
// state and ZIP code) stay whole. The surface's font is left as it is.
SizedLines FitNameLine(Surface& s, const QString& before, const QString& text, const QString& after,
                       const QList<double>& rooms);
// The smallest size FitNameLine sets a line of `size` points in.
double NameLineFloor(double size);
// Prints a name or address line's lines at x from the print position
// (PrintSizedLines) and goes on to the line under its first, in the
// surface's font: a line under the first stands on a free line the paper lent it.
void PrintNameLines(Surface& s, double x, const SizedLines& fitted);
// The width of the first of the lines, in their size (where a centred line starts).
double SizedWidth(Surface& s, const SizedLines& fitted);
// Prints the text at x fitted to `room` on its line alone (FitNameLine) and
// goes on to the next line.
void PrintNameLine(Surface& s, double x, const QString& text, double room);

// A text of two parts of which only the first may be cut (a city line's city
// before its state and ZIP code, which the mail needs whole): `head` + `tail`
// when it fits `width`, else the head fitted (FitToWidth) to what the tail
// leaves of it, followed by the tail. FitBetween with nothing before.
QString FitHeadToWidth(const Surface& s, const QString& head, const QString& tail, double width);
// The same for a running sentence: the head cut by the word cut.
QString FitHeadWordsToWidth(const Surface& s, const QString& head, const QString& tail, double width);

// A city line in its two parts: the city, which gives way in a line too long
// for its room (FitNameLine), and what follows it (state and ZIP code), which
// the mail needs whole.
struct CityLine {
  QString city;
  QString stateAndZip;
};
// The mailing form "City State  ZIP ZIP2" of an owner's address block: the
// city less its trailing blanks, then " " State "  " ZipCode " " ZipCode2.
CityLine MailingCityLine(const QString& city, const QString& state, const QString& zip, const QString& zip2);
// The written form "City, ST.  ZIP-ZIP2" (PostalCityLine) in its two parts.
CityLine PostalCityParts(const QString& city, const QString& state, const QString& zip, const QString& zip2);

// Titles centred on x = `centre` of a heading in `font` (the surface's own
// font left as it is): where each starts, centre less half its width, the
// width first taken whole by `whole` (std::floor, std::nearbyint) where the
// paper places its titles at whole widths. A text beside the titles on their
// lines ends a blank before the leftmost of them (PrintBeforeTitles).
std::vector<double> CentredTitleStarts(Surface& s, const SurfaceFont& font, const QStringList& titles, double centre,
                                       double (*whole)(double) = nullptr);
// Starts the text at x, fitted to end a blank before the leftmost of the
// titles that start at `starts` on its lines (a municipality's or county's
// name gives way to the centred titles beside it).
void PrintBeforeTitles(Surface& s, double x, const std::vector<double>& starts, const QString& text);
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
