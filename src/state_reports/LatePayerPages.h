#pragma once
#include "state_reports/LatePayers.h"

class Surface;

// The "School Installment Late Payer Report" on portrait letter paper: a page
// header and column heads on every page, one line per printed bill and the
// statistics block after the last (none when the run stopped). The paper and
// the preview draw the same pages; the preview only takes a smaller base font
// (Arial 8 bold instead of 10 bold), so a preview page holds more lines.
//
// A new page starts before a bill when the print position has passed the page
// height less 3000 twips (also for a bill that then prints nothing), and before
// the statistics block when it has passed the page height less 5500. The page
// number in the header is the surface's own page number.
void DrawLatePayerReport(Surface& s, const LatePayerHeading& heading, const LatePayerRun& run, bool preview);

// The pieces, drawn at the print position in the current font.
void PrintLatePayerPageHeader(Surface& s, const LatePayerHeading& heading, bool firstPage);
void PrintLatePayerColumnHeads(Surface& s);
void PrintLatePayerLine(Surface& s, const LatePayerBill& bill);
void PrintInstallmentStatistics(Surface& s, const LatePayerHeading& heading, const LatePayerStatistics& figures);

inline constexpr double kLatePayerLineLimit = 3000;        // page height less this: no more bills
inline constexpr double kLatePayerStatisticsLimit = 5500;  // page height less this: no statistics block
