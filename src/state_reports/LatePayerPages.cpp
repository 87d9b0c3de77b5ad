#include "state_reports/LatePayerPages.h"

#include <cmath>

#include "platform/Surface.h"
#include "printing/PlacedText.h"
#include "printing/ReportPages.h"

namespace {

constexpr double kLeft = 500, kRight = 11000, kControlColumn = 3500, kNameColumn = 6500;

// A text's width to the nearest whole twip, as the layout measures it.
double Width(const Surface& s, const QString& text) { return std::nearbyint(s.textWidth(text)); }

void AtEndingLine(Surface& s, double x, const QString& text) {
  s.setCurrentX(x);
  s.print(text);
}

// Where a text centred between 500 and 11000 starts.
double CentredX(const Surface& s, const QString& text) { return kLeft + (kRight - kLeft - Width(s, text)) / 2; }

// Centred between 500 and 11000.
void Centred(Surface& s, const QString& text, bool endLine) {
  const double x = CentredX(s, text);
  if (endLine)
    AtEndingLine(s, x, text);
  else
    PrintAt(s, x, text);
}

void RightAlignedEndingLine(Surface& s, const QString& text) { AtEndingLine(s, kRight - Width(s, text), text); }

// Dashes from 500, one after the other while the position is left of 11000.
void DashRule(Surface& s) {
  s.setCurrentX(kLeft);
  while (s.currentX() < kRight) s.printKeep(QStringLiteral("-"));
  s.print();
}

// A count as a number prints: a blank in the place of its sign, the digits, a blank.
QString Count(qint64 n) { return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n) + QLatin1Char(' '); }

// The label in regular weight, then the figure in bold.
void Figure(Surface& s, double x, const QString& label, const QString& figure, bool endLine) {
  PrintAt(s, x, label);
  s.setBold(true);
  if (endLine)
    s.print(figure);
  else
    s.printKeep(figure);
  s.setBold(false);
}

}  // namespace

void PrintLatePayerPageHeader(Surface& s, const LatePayerHeading& h, bool firstPage) {
  if (!firstPage) s.newPage();
  s.print();
  PrintAt(s, kLeft, QStringLiteral("District ") + h.district + QLatin1Char('-') + h.ward);
  Centred(s, QStringLiteral("School Installment Late Payer Report"), false);
  RightAlignedEndingLine(s, QStringLiteral("Page: ") + QString::number(s.page()));
  // The municipality's name ends a blank before the centred line beside it.
  const QString denial = QStringLiteral("(Denial Of Priveleges For Next Year)");
  PrintInColumn(s, kLeft, CentredX(s, denial), h.twpBoro);
  Centred(s, denial, false);
  RightAlignedEndingLine(s, h.taxYear + QLatin1Char('-') + QString::number(h.taxYear.trimmed().toInt() + 1) +
                                QStringLiteral(" Fiscal Year"));
  s.print();
  s.print();
  DashRule(s);
}

void PrintLatePayerColumnHeads(Surface& s) {
  PrintAt(s, kLeft, QStringLiteral("Bill #"));
  PrintAt(s, kControlColumn, QStringLiteral("Control #"));
  AtEndingLine(s, kNameColumn, QStringLiteral("Name"));
  DashRule(s);
  s.print();
}

void PrintLatePayerLine(Surface& s, const LatePayerBill& bill) {
  // Right-aligned under the end of "Bill #"; the bill number's leading blanks count.
  PrintAt(s, kLeft + Width(s, QStringLiteral("Bill #")) - Width(s, bill.billNo), bill.billNo);
  PrintAt(s, kControlColumn, bill.control);
  AtEndingLine(s, kNameColumn, FitToEdge(s, kNameColumn, bill.listedName));
}

void PrintInstallmentStatistics(Surface& s, const LatePayerHeading& h, const LatePayerStatistics& f) {
  const double top = std::nearbyint(s.currentY() + 1000);
  s.setDrawWidth(3);
  s.setForeColor(Qt::black);
  s.box(kLeft, top, kLeft + 10550, top + 2500);  // outline only
  s.setCurrentY(top + 250);
  s.setFontSize(12);
  s.setBold(true);
  Centred(s,
          QStringLiteral("District ") + h.district + QLatin1Char('-') + h.ward +
              QStringLiteral(" Act 1 Installment Payment Statistics"),
          true);
  s.setBold(false);
  s.print();
  Figure(s, 600, QStringLiteral("Total Eligible Act 1 H/F Properties: "), Count(f.eligible), false);
  Figure(s, 5775, QStringLiteral("Number Paying By Installment: "), Count(f.installmentPayers), true);
  s.print();
  Figure(s, 600, QStringLiteral("% Using Installments: "), f.percentUsing, true);
  s.print();
  Figure(s, 600, QStringLiteral("Total Late Payers: "), Count(f.latePayers), false);
  Figure(s, 5775, QStringLiteral("% Late Payers: "), f.percentLate, true);
}

void DrawLatePayerReport(Surface& s, const LatePayerHeading& heading, const LatePayerRun& run, bool preview) {
  s.setOrientation(PageOrientation::Portrait);
  s.setPaperSize(1);
  s.setScaleOrigin(0, 0);
  s.setCurrentX(0);
  s.setFont({QStringLiteral("Arial"), preview ? 8.0 : 10.0, true, false, false, false});
  s.setFontTransparent(false);

  bool first = true;
  const auto newPage = [&] {
    PrintLatePayerPageHeader(s, heading, first);
    first = false;
    PrintLatePayerColumnHeads(s);
  };
  newPage();
  for (const LatePayerBill& bill : run.bills) {
    if (PageIsFull(s, kLatePayerLineLimit)) newPage();
    if (bill.printed) PrintLatePayerLine(s, bill);
  }
  if (run.stopped()) return;
  if (PageIsFull(s, kLatePayerStatisticsLimit)) newPage();
  PrintInstallmentStatistics(s, heading, run.statistics);
}
