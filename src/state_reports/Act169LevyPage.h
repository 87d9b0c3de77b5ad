#pragma once
#include <QColor>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "core/Items.h"
#include "core/Money.h"
#include "db/Db.h"
#include "state_reports/Act169Figures.h"

class Surface;

// Page one of the Act 169 report of one taxing body: "A. Levy Collections"
// (lines 1 to 7) and "B. Reconciliation of Cash Collected" (lines 8 to 13) in
// the money columns A to D.

// What the page's heading and column heads name, as the report window holds it.
struct Act169Heading {
  QString monthText;                              // the month box's text, "March"
  QString reportYear;                             // "2019" (the tax year, or the next for January)
  QString municipalityName;                       // 30 characters
  QString municipalityType;                       // "Township", "Borough" or "City", 8 characters
  std::array<QString, 5> specialTaxDescriptions;  // elements 1 to 4, 10 characters each
  int specialTaxCount = 0;
};

// One line of the page: its number, caption (with a bold part), and its cells
// in the columns A to D; a cell that is absent is not printed. `colour` is the
// colour of the A (and B) cells.
struct Act169LevyLine {
  QString label;
  QString caption;
  QString boldPart;
  std::array<std::optional<Money>, 4> cells;
  QColor colour = Qt::black;
};

// The line-12 cash totals of the columns A, B and C, which page two prints.
struct Act169ColumnTotals {
  Money A, B, C;
  Money sum() const { return A + B + C; }
  bool operator==(const Act169ColumnTotals&) const = default;
};

inline const QColor kAct169Green = QColor(0, 255, 0);  // 65280: raises the levy or the cash
inline const QColor kAct169Red = QColor(255, 0, 0);    // 255: lowers it

// The thirteen lines of the body's page (1, 2A to 2D, 3 to 13), amounts
// worked out from the figures with exact money; `totals` receives line 12.
std::vector<Act169LevyLine> Act169LevyLines(Body body, const Act169Figures& figures, const QString& monthText,
                                            Act169ColumnTotals* totals = nullptr);

// "Township", "Borough" or "City" for the municipality's BTFlag.
QString MunicipalityTypeOf(const QString& btFlag);
// The office's part of the heading (the month and year left empty): its
// municipality (`twpboro`, its tbl_Twpboro row), the municipality's type and
// its special taxes (`specialTaxes`, in TaxKey order; four names at most, a
// fifth still counts).
Act169Heading Act169OfficeHeading(const Row& twpboro, const Rows& specialTaxes);

// "County Report", "School Report" or "Township Report" (the municipality's type).
QString Act169BodyHeading(Body body, const Act169Heading& heading);
// The heading of the municipal column B: the one special tax's name, else "Other".
QString Act169ColumnBHeading(const Act169Heading& heading);

// Draws the page from the top of the surface and ends it with newPage(). The
// preview draws thin lines and its box a little lower (screen fonts); on every
// page the box ends below line 13 and above the footnote, the municipal page's
// one line higher as its lines start higher. Returns the line-12 totals.
Act169ColumnTotals DrawLevyPage(Surface& s, Body body, const Act169Figures& figures, const Act169Heading& heading,
                                bool preview);
