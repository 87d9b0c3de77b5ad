#pragma once
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Surface.h"

// Checks of a recorded printout as a sheet of paper: every text lies inside
// the printable area, and no two texts on a page cover each other.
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

// Pairs of texts on one page whose boxes cover each other by more than
// `tolerance` twips across and more than a fifth of the lower text's height
// down (lines set slightly closer than their fonts' height do not meet). `allowed` names the pairs a layout
// prints over each other on purpose (return true to let the pair pass).
using OverlapAllowed = std::function<bool(const RecordingSurface::Text&, const RecordingSurface::Text&)>;
QStringList OverlappingTexts(const RecordingSurface& s, const OverlapAllowed& allowed = {},
                             double tolerance = 1.0);
// Lets pass a rule printed as a run of underscores ("________") over the figure
// or the date it underlines.
bool UnderscoreRule(const RecordingSurface::Text& a, const RecordingSurface::Text& b);
