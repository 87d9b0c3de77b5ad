#pragma once
#include <QDate>
#include <QRectF>
#include <QStringList>
#include <QString>
#include <functional>
#include <limits>
#include <vector>

#include "db/Db.h"
#include "printing/PlacedText.h"

class Surface;
struct TaxBillData;

// Pieces of text and layout the municipal and the school bill share. Positions
// are twips from the bill's origin; widths kept as whole twips are rounded to
// the nearest twip, halves to even.
namespace BillLayout {

double WholeTwips(double twips);

// Sets X so that the text ends at `right`.
void RightAt(Surface& s, double right, const QString& text);
// Sets X so that the text stands centred between `left` and `right`.
void CentreIn(Surface& s, double left, double right, const QString& text);

// Dates in English whatever the locale; an invalid (null) date gives "".
// (The numeric "mm/dd/yyyy" form is ShowDate of db/Dates.h.)
QString MonthDay(const QDate& d);  // "mmm dd" upper-cased: "JUL 01"
QString Month3(const QDate& d);    // "mmm" upper-cased: "JUL"
QString LongDate(const QDate& d);  // "mmmm d, yyyy": "January 15, 2020"
// The day before / after a date; invalid stays invalid.
QDate DayBefore(const QDate& d);
QDate DayAfter(const QDate& d);

// "25-01-00010": characters 1-5, 6-8 and 9-13 of a 13-character map number.
QString MapPin(const QString& map);
// An address's city line in its two parts (MailingCityLine): the
// right-trimmed City, which a line too long for its room cuts, and
// " " State "  " ZipCode " " ZipCode2, which it keeps whole.
CityLine CityLineOf(const Row& address);
// ProperCase(TwpBoro) trimmed + " Tax Coll.".
QString CollectorLine(const Row& municipality);

// The right edge of a bill's texts: X 11050, where its bands and right-hand
// columns end, or the printable edge where the sheet ends sooner.
double BillRightEdge(const Surface& s);

// What a bill sets to the right of a column of its texts, noted from a drawing
// of it: the ink of every text and the extent of every rule, box and bar. A
// text of the column ends a blank of its font before the first piece that
// shares any of its line's height and starts right of it, and at the edge
// where none does.
class Beside {
 public:
  explicit Beside(double edge) : edge_(edge) {}
  // Notes what `draw` draws, drawn on a surface that keeps nothing but those
  // pieces, set up as `s` is (font, print position, printable size).
  void note(const Surface& s, const std::function<void(Surface&)>& draw);
  // The room of a text starting at `x` on the current line of `s`, in its
  // current font.
  double room(const Surface& s, double x) const;
  // The same on the line from `top`.
  double room(const Surface& s, double x, double top) const;

 private:
  double edge_;
  std::vector<QRectF> pieces_;
};

// Prints the text at `x` on the current line, fitted to its room there (the
// column cut), and goes to the next line.
void PrintFitted(Surface& s, double x, const QString& text, const Beside& beside);
// The same for a line that names or addresses someone (an owner, the
// collector's office) or says where the property lies (its description): in
// its room there whole, smaller, or cut where "..." shows it (FitNameLine),
// never a word dropped without a mark; with `freeLineUnder` it may go on to
// the line under it, which the paper leaves empty.
void PrintNameLine(Surface& s, double x, const QString& text, const Beside& beside, bool freeLineUnder = false);
// The same for a city line, its state and ZIP code whole after the city.
void PrintNameLine(Surface& s, double x, const CityLine& line, const Beside& beside, bool freeLineUnder);

// The name in capitals, the address lines that are not blank and the city
// line, each at X `x` from the current Y, in their room beside what `beside`
// notes (PrintNameLine). With `keepHeight` one empty line for each blank
// address line and one more follow, so the block always takes the height of a
// four-line address; a city line with an empty line under it (a blank address
// line's, or nothing below the block) may go on to it.
void PrintMailingAddress(Surface& s, const Row& address, double x, bool keepHeight, const Beside& beside);

// A tax table's description at x 500 (a district's caption, a special tax's
// ten-character name), kept left of the MILLS column at 3500 and 100 twips
// clear of `rightOfIt`, the text set right aligned at `millsRight` on its row:
// a caption too long for it is cut after its last whole word (the word cut).
// The print position stays on the row.
void PrintBillDescription(Surface& s, const QString& text, double millsRight, const QString& rightOfIt);

// Whether a text line from `top`, `height` high, meets the lines of text
// from `textTop` to `textBottom`: they share any of their height (more than
// a twip, which sums of line heights may be out by), so that a line set
// under the text keeps the gap lines have between them.
bool LineMeetsText(double top, double height, double textTop, double textBottom);
// Whether a text line from `top`, `height` high, meets a drawn box from
// `boxTop` to `boxBottom` by any part of its height: a line that only grazes
// the box's border would still be printed on it.
bool LineMeetsBox(double top, double height, double boxTop, double boxBottom);

// Where a bill has room for the lines naming where delinquent taxes go.
struct DelinquencyRoom {
  double top = 0;         // the line they start on
  double highestTop = 0;  // the highest line they may start on when they need more lines
  double bottom = std::numeric_limits<double>::infinity();  // they end above it
  // The lowest they may end above when they need more lines (what follows
  // them closes up under them); below `bottom` only where something can.
  double lowestBottom = -std::numeric_limits<double>::infinity();
  // The foot of the text beside them that narrows their lines (the office
  // hours): a line that would start less than a line above it may start there
  // instead, a line's gap under it and as wide as the room is below it, the
  // lines after it moving down with it.
  double besideFoot = -std::numeric_limits<double>::infinity();
  // How far right a line from `top`, `height` high, may reach.
  std::function<double(double top, double height)> rightEdgeAt;
};

// "Pay Tax Collector before " the last date and the two texts naming where
// delinquent taxes go after it (the Tax Claim Bureau for agency "T", else the
// county's collection agency: name, street, city, state, ZIP code and
// telephone), each at X 500 on lines of its own, in the surface's font. A
// line keeps left of rightEdgeAt(its top); a text that would pass it goes on
// on the next line (before the agency's telephone number, else after its last
// ", " that fits, else at its last blank), as long as the lines end above the
// room's bottom. Where the texts do not all fit whole so, they take the room
// they need, at the surface's size before a smaller one: lines from the
// highest top, then down to the lowest bottom, then from the highest top down
// to the lowest bottom, in each the lines as they fall before the one that
// meets the foot of the text beside them moves down clear of it (besideFoot);
// then the same a half point smaller each time, down to 7 points. Only where
// they fit in none of these is a text cut (in the layout that keeps most),
// every cut shown by "..." where it is: an address gives up its street parts
// from the last, then the first part's last words, and keeps its city, state
// and ZIP code (and the agency's telephone) whole; where the city does not fit
// with them the street goes and the city is cut after a whole word, the state
// and ZIP code still whole. No street is left as a bare house number; a
// sentence is cut after its last whole word that fits. The print position ends
// below the last line, in the surface's font.
void PrintDelinquencyLines(Surface& s, const TaxBillData& d, const QDate& lastDate, const DelinquencyRoom& room);

// The X of the office-hours column: the widest payee line (Line1, Line1A for
// office "250", the collector line, Line2, Line3) + 1000, at least 5000, and
// 6000 when it is below 6000 while every office-hours line (Line4-Line7), set
// 100 right of it, still ends within the right edge 11050 (4950 twips at most);
// never right of OfficeHoursLimit. Measured in the surface's current font.
double OfficeHoursColumn(Surface& s, const TaxBillData& d);
// The furthest right the office-hours column goes: the office's fixed lines
// keep their room whatever the payee lines beside them (a long collector
// line is set smaller before the column instead, or cut where "..." shows it). "Office Hours:" at the column and
// every office-hours line (Line4-Line7, PLine1 and PLine2, bold for office
// "130"), set 100 right of it, end within the bill's right edge; but the
// column stays at 5000 or right of it, where lines too wide even for that room
// are cut. Measured in the surface's current font.
double OfficeHoursLimit(Surface& s, const TaxBillData& d);

// "ASSESSED VALUE -" with the assessment right-aligned at 3000 and, for a bill
// with an Act 1 exclusion (ExcFace > 0), the exclusion, a sum rule and the
// adjusted total; without one three empty lines, so the block keeps its height.
void PrintAssessmentLines(Surface& s, const Row& amounts);

// A postage box drawn as four strokes of line width 5 from its upper left
// corner, 1150 high, then one empty line in Arial 9 and the lines inside it,
// each at `textX`, or centred in the box when `textX` is 0.
void PrintPostageBox(Surface& s, double left, double top, double width, const QStringList& lines, double textX);

// The conditions the bills share.
bool PrintsBarCode(const TaxBillData& d);            // (SchoolID 8 and district not "55") or district "13"
bool HoursLineCarriesLine1A(const TaxBillData& d);   // SchoolID 8 and district not "55"
bool AgencyIsTaxClaimBureau(const TaxBillData& d);   // CollectionAgency "T"
bool ExclusionApproved(const TaxBillData& d);        // HFFlag "A" of the current amounts
bool HasAct1Exclusion(const TaxBillData& d);         // ExcFace > 0 of the current amounts
bool WithoutInstallments(const TaxBillData& d);      // Payment1 is 0 (a null is not)
bool ShowsInstallmentOne(const TaxBillData& d);      // Payment1 is an amount other than 0
bool PenaltyOnInstallmentOne(const TaxBillData& d);  // the bill's district is "51"

}  // namespace BillLayout
