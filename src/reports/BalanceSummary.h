#pragma once
#include <QDate>
#include <QString>
#include <vector>

#include "reports/BalanceFigures.h"
#include "reports/BalancePage.h"

class Surface;

// The pages of the balance summary report in print order: COUNTY; the county
// special tax when it has a name; the municipality's page, titled TOWNSHIP,
// BOROUGH or CITY; each named special municipal tax 1, 2, 3 (each name tested
// by itself); SCHOOL with its installments; the school special tax when named.
// The library tax has no page.
struct BalancePageSpec {
  Item item;
  QString title;  // ten characters, as the heading prints it
  InstallmentLines installments = InstallmentLines::Apart;
};
std::vector<BalancePageSpec> BalanceSummaryPages(const BalanceFigures& figures);

// Draws the whole report on `surface`, which it sets to landscape letter and
// "Courier New" 9 bold: every page after the first begins with newPage(), and
// each heading prints the surface's page number. The paper run and the preview
// are the two callers.
void DrawBalanceSummary(Surface& surface, const BalanceFigures& figures, const QDate& today);
