#pragma once
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Surface.h"

// Checks of a printout as a sheet of paper: every text lies inside the
// printable area, no two texts on a page cover each other, and figures of
// neighbouring columns stand apart. They read a recorded printout, or a PDF
// file the built-in "PDF" printer wrote, word by word.
//
//   RecordingSurface s;
//   DrawSomething(s);
//   EXPECT_EQ(TextsPastPrintableArea(s), QStringList());
//   EXPECT_EQ(OverlappingTexts(s), QStringList());
//
// Both answer with one line per fault ("page 3: \"Total\" ends at 15180 ..."),
// empty when the sheet is sound, so a failing test names the texts.

// The box a text's ink takes on its page: leading and trailing blanks are not
// ink (a padded figure starts where its first digit stands); the height is the
// font's line height, as the surface advances by it.
QRectF TextBox(const RecordingSurface::Text& text);

// Texts that end past the printable width or height (or start before 0).
// The surface's printable size is the one of the page's orientation.
QStringList TextsPastPrintableArea(const RecordingSurface& s);

// Texts that run across the edge of a drawn box (not a filled one): partly
// inside, partly out. A text meets the box when they share more than
// `grace` of the text's height (a fifth: lines set a little closer than their
// font's height, 0: any part of it); a text that meets a box and stands within
// it widened by as much is inside.
QStringList TextsAcrossBoxes(const RecordingSurface& s, double grace = 0.2);

// Pairs of texts on one page whose boxes cover each other by more than
// `tolerance` twips across and more than `grace` of the lower text's height
// down (with a fifth, lines set slightly closer than their fonts' height do
// not meet; 0: any of it). `allowed` names the pairs a layout prints over
// each other on purpose (return true to let the pair pass).
using OverlapAllowed = std::function<bool(const RecordingSurface::Text&, const RecordingSurface::Text&)>;
QStringList OverlappingTexts(const RecordingSurface& s, const OverlapAllowed& allowed = {}, double tolerance = 1.0,
                             double grace = 0.2);
// Lets pass a rule printed as a run of underscores ("________") over the figure
// or the date it underlines.
bool UnderscoreRule(const RecordingSurface::Text& a, const RecordingSurface::Text& b);

// One word of a printout (a run of characters without blanks) and the box its
// ink takes on its page.
struct PlacedWord {
  int page = 0;
  QString word;
  QRectF box;
  int text = -1;  // the recorded text it belongs to (RecordingSurface::texts); -1 in a PDF
};
// The words of every recorded text, measured in the text's font.
std::vector<PlacedWord> WordBoxes(const RecordingSurface& s);

// Pairs of words of different texts on one line (their boxes share more than
// a fifth of the lower one's height) that stand less than a blank of the
// report font apart, or over each other: "229,191.892,521,055.50" reads as
// one figure. The blank is measured in the font of the left word's text.
QStringList WordsCloserThanABlank(const RecordingSurface& s);

// The faults of a PDF file as a sheet: words that end past the printable area
// (the page less the printer's margin of `margin` points on every side), and
// pairs of words of one page that cover each other. One line per fault, empty
// when the file is sound; nullopt when pdftotext is not installed.
std::optional<QStringList> PdfSheetFaults(const QString& file, double margin = 18);
