/*
 * Builds the list of balance summary pages and draws them. BalanceSummaryPages picks which items
 * get a page, in print order, each with a ten-character title. DrawBalanceSummary sets the surface
 * up once and prints each page's lines. It starts a new page before every page but the first, so
 * the page number each heading reads from the surface follows the paper.
 */
#include "reports/BalanceSummary.h"

#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/LineReport.h"

std::vector<BalancePageSpec> BalanceSummaryPages(const BalanceFigures& f) {
  std::vector<BalancePageSpec> pages;
  // A special tax gets its page only when NamePresent accepts its name. Each of the three
  // municipal specials is tested on its own, so a gap in the middle drops only that page.
  auto named = [&pages](Item item, const QString& name) {
    if (NamePresent(name)) pages.push_back({item, FixedLeft(name, 10)});
  };
  pages.push_back({Item::County, FixedLeft(QStringLiteral("COUNTY"), 10)});
  named(Item::CountyDebt, f.CountySpecialName);
  pages.push_back({Item::Twp, FixedLeft(f.MunicipalityWord, 10)});
  named(Item::Special1, f.MunicipalSpecialName[0]);
  named(Item::Special2, f.MunicipalSpecialName[1]);
  named(Item::Special3, f.MunicipalSpecialName[2]);
  pages.push_back({Item::School, FixedLeft(QStringLiteral("SCHOOL"), 10), InstallmentLines::Folded});
  named(Item::SchoolDebt, f.SchoolSpecialName);
  return pages;
}

void DrawBalanceSummary(Surface& s, const BalanceFigures& figures, const QDate& today) {
  s.setOrientation(PageOrientation::Landscape);
  s.setPaperSize(1);  // letter
  s.moveTo(0, 0);
  s.setFont({QStringLiteral("Courier New"), 9, true, false, false, false});
  bool first = true;
  for (const BalancePageSpec& p : BalanceSummaryPages(figures)) {
    if (!first) s.newPage();
    first = false;
    PrintLines(s, BalancePageLines(figures, p.item, p.title, today, s.page(), p.installments));
  }
}
