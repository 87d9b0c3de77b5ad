#include "returns/LeftForCollectionPages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/PlacedText.h"
#include "printing/ReportPages.h"
#include "core/PublicFunctions.h"

namespace {

// The text columns start at kLeft, kSecond and kLabel; the figures stand
// right-aligned at kAssessed, kFace, kPenalty and kTotal. The money columns are
// 1170 twips apart: room for the widest amount a district holds
// ("999,999,999.99", 1112 twips in the report font) and a blank before it.
constexpr double kLeft = 500, kSecond = 3500, kLabel = 6250, kAssessed = 7950, kFace = 9120, kPenalty = 10290,
                 kTotal = 11460;

QString amount(Money m) { return FormatMask(m, QStringLiteral("###,###,###.00")); }
QString count(int n) { return FormatMask(double(n), QStringLiteral("###,##0")); }

// Right-aligned at an edge: the measured width taken to the nearest whole
// twip, a half going to the even neighbour.
void printRight(Surface& s, double edge, const QString& text, bool endLine = false) {
  s.setCurrentX(edge - std::nearbyint(s.textWidth(text)));
  if (endLine)
    s.print(text);
  else
    s.printKeep(text);
}

void printAt(Surface& s, double x, const QString& text, bool endLine = false) {
  s.setCurrentX(x);
  if (endLine)
    s.print(text);
  else
    s.printKeep(text);
}

// Dashes from 500 up to the first one that reaches the total column's edge, drawn as one run.
void dashedRule(Surface& s) {
  const double dash = s.textWidth(QStringLiteral("-"));
  int n = 0;
  for (double x = kLeft; x < kTotal; x += dash) ++n;
  printAt(s, kLeft, QString(n, QLatin1Char('-')), true);
}

// A label at 6250 that ends a blank before the figure right-aligned at `edge`.
void printLabel(Surface& s, const QString& label, double edge, const QString& figure) {
  PrintInColumn(s, kLabel, edge - s.textWidth(figure), label);
}

// A totals line: label at 6250, face, penalty and their sum right-aligned.
void totalsLine(Surface& s, const QString& label, Money face, Money penalty) {
  printLabel(s, label, kFace, amount(face));
  printRight(s, kFace, amount(face));
  printRight(s, kPenalty, amount(penalty));
  printRight(s, kTotal, amount(face + penalty), true);
}

// The assessed value, face, penalty and total of a tax line.
void amountPart(Surface& s, qint64 assessed, Money face, Money penalty) {
  printRight(s, kAssessed, QString::number(assessed));
  printRight(s, kFace, amount(face));
  printRight(s, kPenalty, amount(penalty));
  printRight(s, kTotal, amount(face + penalty), true);
}

// Co-owner and street lines that are not blank, as stored, then the city line.
std::vector<QString> addressLines(const BillOwner& o) {
  std::vector<QString> lines;
  for (const QString* part : {&o.coOwner, &o.addr1, &o.addr2})
    if (!part->trimmed().isEmpty()) lines.push_back(*part);
  lines.push_back(o.city.trimmed() + QStringLiteral(", ") + o.state + QStringLiteral(".  ") + o.zipCode +
                  QLatin1Char(' ') + o.zipCode2);
  return lines;
}

QString entry(const std::vector<QString>& lines, size_t i) { return i < lines.size() ? lines[i] : QString(); }

// The bill's "Total" line: its county and municipal lines added up.
std::optional<LfcTaxLine> billTotal(const std::vector<LfcTaxLine>& lines, bool installmentPass,
                                    const LfcLayout& layout) {
  if (layout.preview || installmentPass) return std::nullopt;
  LfcTaxLine total{QStringLiteral("Total"), kCountyReturn, {}};
  for (const LfcTaxLine& l : lines)
    if (l.body == kCountyReturn || l.body == kMunicipalReturn)
      for (size_t i = 0; i < l.amounts.size(); ++i) total.amounts[i] += l.amounts[i];
  if (total.face() > Money()) return total;
  return std::nullopt;
}

}  // namespace

void PrintPageHeading(Surface& s, const LfcOffice& office, const LfcLayout&, LfcPageState& state) {
  if (state.firstPage)
    state.firstPage = false;
  else
    s.newPage();
  s.setFontSize(10);
  s.print();
  const double top = s.currentY();
  // Two lines at each side in the small font, the titles centred beside them.
  // The county's name keeps the middle of the line, clear of the texts at the
  // right and of the left texts as far as they reach into the first third;
  // each left text ends a blank before the titles beside it.
  s.setFontSize(8);
  const QString left[2] = {office.district + QLatin1Char('-') + office.ward + QLatin1Char(' ') + office.twpBoro,
                           office.line1};
  const QString right[2] = {QStringLiteral("Page: ") + QString::number(s.page()), state.today};
  double leftEnd = kLeft, rightStart = kTotal;
  for (const QString& text : left) leftEnd = std::max(leftEnd, std::min(kLeft + s.textWidth(text), kLeft + 10500 / 3));
  for (const QString& text : right) rightStart = std::min(rightStart, kTotal - std::nearbyint(s.textWidth(text)));
  const double centre = kLeft + 10500 / 2;
  const double countyRoom = 2 * (std::min(centre - leftEnd, rightStart - centre) - s.textWidth(QStringLiteral(" ")));
  s.setFontSize(10);
  const QStringList titles = {FitToWidth(s, office.county.toUpper(), countyRoom), QStringLiteral("REAL ESTATE"),
                              QStringLiteral("LEFT FOR COLLECTION REPORT FOR TAX YEAR ") + office.taxYear,
                              state.partTitle};
  const std::vector<double> titleX =
      CentredTitleStarts(s, s.font(), titles, centre, [](double width) { return std::nearbyint(width); });
  s.setFontSize(8);
  PrintBeforeTitles(s, kLeft, {titleX[0]}, left[0]);
  printRight(s, kTotal, right[0], true);
  PrintBeforeTitles(s, kLeft, {titleX[0], titleX[1]}, left[1]);
  printRight(s, kTotal, right[1], true);

  s.setFontSize(10);
  s.setCurrentY(top);
  for (int i = 0; i < titles.size(); ++i) printAt(s, titleX[size_t(i)], titles[i], true);

  s.setFontSize(8);
  s.print();
  s.print();
  dashedRule(s);
  printAt(s, kLeft, QStringLiteral("Map Number"));
  printAt(s, kSecond, QStringLiteral("Control Number"));
  printAt(s, 6500, QStringLiteral("R/E"));
  printRight(s, kAssessed, QStringLiteral("Assessed"));
  printRight(s, kFace, QStringLiteral("Unpaid"));
  printRight(s, kPenalty, QStringLiteral("Unpaid"), true);
  printAt(s, kLeft, QStringLiteral("Name and Address"));
  printAt(s, kSecond, QStringLiteral("Property Description"));
  printAt(s, 6500, QStringLiteral("Tax"));
  printRight(s, kAssessed, QStringLiteral("Value"));
  printRight(s, kFace, QStringLiteral("Face"));
  printRight(s, kPenalty, QStringLiteral("Penalty"));
  printRight(s, kTotal, QStringLiteral("Total"), true);
  dashedRule(s);
}

int BillDetailLineCount(const WalkedBill& bill, const std::vector<LfcTaxLine>& lines, bool installmentPass,
                        const LfcLayout& layout) {
  const auto address = addressLines(bill.owner());
  int n = 4 + 1;  // the four fixed lines and the closing empty line
  if (!layout.preview && lines.size() > 4) n += int(lines.size()) - 4;
  for (size_t i = 2; i < 4; ++i)
    if (!entry(address, i).trimmed().isEmpty()) ++n;
  if (billTotal(lines, installmentPass, layout)) ++n;
  return n;
}

void PrintBillDetail(Surface& s, const WalkedBill& bill, const std::vector<LfcTaxLine>& lines, bool installmentPass,
                     const LfcLayout& layout) {
  const BillAmountsRow& amounts = bill.current();
  const auto address = addressLines(bill.owner());
  // Each text of the first two columns ends a blank before the next one's
  // start, a label a blank before the assessed value: a long name or street
  // line keeps as many characters as its column holds.
  const QString assessed = QString::number(amounts.assTotal);
  // Tax line n (from 1) with its amounts; lines 2 and on only when their face is above zero.
  auto taxLine = [&](size_t n, bool labelAlways) {
    const LfcTaxLine* l = n <= lines.size() ? &lines[n - 1] : nullptr;
    const bool amounts_ = n == 1 || (l && l->face() > Money());
    if (labelAlways || amounts_) printLabel(s, l ? l->label : QString(), kAssessed, assessed);
    if (amounts_)
      amountPart(s, amounts.assTotal, l ? l->face() : Money(), l ? l->penalty() : Money());
    else
      s.print();
  };
  // The second column's text, or the label column when the line has none there.
  auto before = [](const QString& second) { return second.trimmed().isEmpty() ? kLabel : kSecond; };

  printAt(s, kLeft, FixedLeft(bill.mapText(), 15));
  PrintInColumn(s, kSecond, kLabel, bill.district + QLatin1Char('-') + bill.ward + QLatin1Char('-') + bill.control);
  taxLine(1, true);
  PrintInColumn(s, kLeft, before(bill.desc1), bill.owner().name);
  PrintInColumn(s, kSecond, kLabel, bill.desc1);
  taxLine(2, true);
  PrintInColumn(s, kLeft, kLabel, entry(address, 0));
  taxLine(3, false);
  PrintInColumn(s, kLeft, before(bill.desc2), entry(address, 1));
  PrintInColumn(s, kSecond, kLabel, bill.desc2);
  if (layout.preview) {
    s.print();
  } else {
    taxLine(4, false);
    // A fifth and sixth tax line (two or three special taxes unpaid) on lines of their own.
    for (size_t n = 5; n <= lines.size(); ++n) {
      printLabel(s, lines[n - 1].label, kAssessed, assessed);
      amountPart(s, amounts.assTotal, lines[n - 1].face(), lines[n - 1].penalty());
    }
  }
  if (!entry(address, 2).trimmed().isEmpty()) printAt(s, kLeft, entry(address, 2), true);
  if (const auto total = billTotal(lines, installmentPass, layout)) {
    printLabel(s, total->label, kFace, amount(total->face()));
    printRight(s, kFace, amount(total->face()));
    printRight(s, kPenalty, amount(total->penalty()));
    printRight(s, kTotal, amount(total->total()), true);
  }
  if (!entry(address, 3).trimmed().isEmpty()) printAt(s, kLeft, entry(address, 3), true);
  s.print();
}

namespace {

// A totals line: its label, face and penalty.
struct LfcTotalsLine {
  QString label;
  Money face, penalty;
};

// The lines of the page totals under "Page Totals:", those with a face above zero.
std::vector<LfcTotalsLine> PageTotalsLines(const LfcTotals& t, const LfcOffice& office, const LfcLayout& layout) {
  std::vector<LfcTotalsLine> lines;
  auto line = [&](const QString& label, Money face, Money penalty) {
    if (face > Money()) lines.push_back({label, face, penalty});
  };
  line(QStringLiteral("County R/E"), t.sum({kCountyFace, kCountyDebtFace}),
       t.sum({kCountyPenalty, kCountyDebtPenalty}));
  const QString municipal = LfcMunicipalLabel(office.btFlag);
  if (layout.preview) {
    line(municipal, t.sum({kTwpFace, kSpecial1Face, kSpecial2Face, kSpecial3Face}),
         t.sum({kTwpPenalty, kSpecial1Penalty, kSpecial2Penalty, kSpecial3Penalty}));
  } else {
    line(municipal, t.sum({kTwpFace}), t.sum({kTwpPenalty}));
    line(office.specialTaxNames[0], t.sum({kSpecial1Face}), t.sum({kSpecial1Penalty}));
    line(office.specialTaxNames[1], t.sum({kSpecial2Face}), t.sum({kSpecial2Penalty}));
    line(office.specialTaxNames[2], t.sum({kSpecial3Face}), t.sum({kSpecial3Penalty}));
  }
  line(QStringLiteral("School R/E"), t.sum({kSchoolFace, kSchoolDebtFace}),
       t.sum({kSchoolPenalty, kSchoolDebtPenalty}));
  if (!layout.preview)
    line(
        QStringLiteral("Total"),
        t.sum({kCountyFace, kCountyDebtFace, kTwpFace, kSpecial1Face, kSpecial2Face, kSpecial3Face}),
        t.sum({kCountyPenalty, kCountyDebtPenalty, kTwpPenalty, kSpecial1Penalty, kSpecial2Penalty, kSpecial3Penalty}));
  return lines;
}

}  // namespace

double PrintedPageTotalsTop(const Surface& s, const LfcTotals& page, const LfcOffice& office, bool installmentPass) {
  // The rule, then a line per taxing item the section can list ("Page
  // Totals:" shares the first): the school line alone in the installment
  // section; county, municipal, each special tax the district names, school
  // and "Total" in the other. A page with more (a special tax without a name)
  // moves up as far as it needs.
  int mostLines = 1;
  if (!installmentPass) {
    mostLines = 4;
    for (const QString& name : office.specialTaxNames)
      if (!name.isEmpty()) ++mostLines;
  }
  const int lines = int(PageTotalsLines(page, office, LfcLayout{false}).size());
  return FitOnPage(s, kLfcPageTotalsTop, LinesHeight(s, 1 + std::max(mostLines, lines)));
}

void PrintPageTotals(Surface& s, LfcRunTotals& totals, const LfcOffice& office, const LfcLayout& layout,
                     bool installmentPass) {
  const LfcTotals& t = totals.page;
  if (layout.preview) {
    s.print();
    dashedRule(s);
    s.print();
  } else {
    s.setCurrentY(PrintedPageTotalsTop(s, t, office, installmentPass));
    dashedRule(s);
  }
  printAt(s, kLeft, QStringLiteral("Page Totals: ") + QString::number(t.bills));
  for (const LfcTotalsLine& l : PageTotalsLines(t, office, layout)) totalsLine(s, l.label, l.face, l.penalty);
  totals.resetPage();
}

void PrintDistrictTotals(Surface& s, const LfcTotals& t, const LfcOffice& office, const LfcLayout& layout) {
  s.print();
  printAt(s, kLeft, QStringLiteral("District Totals: ") + QString::number(t.bills));
  auto line = [&](const QString& label, Money face, Money penalty) {
    if (face > Money()) totalsLine(s, label, face, penalty);
  };
  const Money countyFace = t.sum({kCountyFace, kCountyDebtFace});
  const Money countyPenalty = t.sum({kCountyPenalty, kCountyDebtPenalty});
  const Money municipalFace = t.sum({kTwpFace, kSpecial1Face, kSpecial2Face, kSpecial3Face});
  const Money municipalPenalty = t.sum({kTwpPenalty, kSpecial1Penalty, kSpecial2Penalty, kSpecial3Penalty});
  const Money schoolFace = t.sum({kSchoolFace, kSchoolDebtFace});
  const Money schoolPenalty = t.sum({kSchoolPenalty, kSchoolDebtPenalty});
  const QString label = LfcMunicipalLabel(office.btFlag);
  line(QStringLiteral("County R/E"), countyFace, countyPenalty);
  if (layout.preview) {
    line(label, municipalFace, municipalPenalty);
  } else {
    line(label, t.sum({kTwpFace}), t.sum({kTwpPenalty}));
    line(office.specialTaxNames[0], t.sum({kSpecial1Face}), t.sum({kSpecial1Penalty}));
    line(office.specialTaxNames[1], t.sum({kSpecial2Face}), t.sum({kSpecial2Penalty}));
    line(office.specialTaxNames[2], t.sum({kSpecial3Face}), t.sum({kSpecial3Penalty}));
  }
  line(QStringLiteral("School R/E"), schoolFace, schoolPenalty);
  if (!layout.preview && countyFace + municipalFace > Money()) {
    s.print();
    totalsLine(s, QStringLiteral("Total"), countyFace + municipalFace, countyPenalty + municipalPenalty);
  }
  for (int i = 0; i < 15; ++i) s.print();

  printRight(s, 4000, QStringLiteral("County"));
  printRight(s, 6000, LfcMunicipalWord(office.btFlag));
  printRight(s, 8000, QStringLiteral("School"));
  printRight(s, 10000, QStringLiteral("Totals"), true);
  s.print();
  printRight(s, 2000, QStringLiteral("Number Of Returns:"));
  printRight(s, 4000, count(t.returns[kCountyReturn]));
  printRight(s, 6000, count(t.returns[kMunicipalReturn]));
  printRight(s, 8000, count(t.returns[kSchoolReturn] + t.returns[kInstallmentReturn]), true);
  s.print();
  auto recapLine = [&](const QString& label, Money county, Money municipal, Money school) {
    printRight(s, 2000, label);
    printRight(s, 4000, amount(county));
    printRight(s, 6000, amount(municipal));
    printRight(s, 8000, amount(school));
    printRight(s, 10000, amount(county + municipal + school), true);
  };
  recapLine(QStringLiteral("Face:"), countyFace, municipalFace, schoolFace);
  recapLine(QStringLiteral("Penalty:"), countyPenalty, municipalPenalty, schoolPenalty);
  const QString rule(20, QLatin1Char('-'));
  printRight(s, 4000, rule);
  printRight(s, 6000, rule);
  printRight(s, 8000, rule);
  printRight(s, 10000, rule, true);
  recapLine(QStringLiteral("Totals:"), countyFace + countyPenalty, municipalFace + municipalPenalty,
            schoolFace + schoolPenalty);
}

BillWalkStop DrawLeftForCollectionReport(Db& db, Surface& s, const LfcOffice& office, const LfcLayout& layout,
                                         const QString& today, const std::function<void(const WalkedBill&)>& progress,
                                         const LfcPageStart* from) {
  using Stage = LfcPageStart::Stage;
  if (!from && s.wantsPageStarts())
    s.setPageRedraw([&db, office, layout, today](Surface& again, const PageStart& start) {
      DrawLeftForCollectionReport(db, again, office, layout, today, {}, &static_cast<const LfcPageStart&>(start));
    });
  const LfcPageStart begin;
  const LfcPageStart& start = from ? *from : begin;
  s.setCurrentX(0);
  s.setFont(SurfaceFont{QStringLiteral("Arial"), 8, true, false, false, false});
  s.setFontTransparent(false);
  LfcRunTotals totals{{}, start.district, start.grand};
  // Only the report's first page begins without a new page.
  LfcPageStart::Stage stage = start.stage;
  LfcPageState state{stage == Stage::Section && !start.installmentPass, QString(), today};
  auto pageFull = [&] { return PageIsFull(s, kLfcBreakMargin); };
  auto heading = [&](Stage at, bool installmentPass, const QString& billNo = QString()) {
    if (s.wantsPageStarts()) {
      auto mark = std::make_shared<LfcPageStart>();
      mark->stage = at;
      mark->installmentPass = installmentPass;
      mark->billNo = billNo;
      mark->district = totals.district;
      mark->grand = totals.grand;
      s.markPageStart(std::move(mark));
    }
    PrintPageHeading(s, office, layout, state);
  };

  BillWalkStop end = BillWalkStop::None;
  for (const bool installmentPass : {false, true}) {
    if (stage == Stage::GrandTotals || (!installmentPass && start.installmentPass)) continue;
    // The page totals, and a new page that begins with the bill given, or
    // with the section's totals.
    auto breakPage = [&](const std::optional<QString>& billNo) {
      PrintPageTotals(s, totals, office, layout, installmentPass);
      heading(billNo ? Stage::Bill : Stage::SectionTotals, installmentPass, billNo.value_or(QString()));
    };
    totals.resetPage();
    if (stage == Stage::Section) totals.resetDistrict();
    state.partTitle = installmentPass ? QStringLiteral("INSTALLMENT PAYMENTS") : QStringLiteral("FULL PAYMENTS");
    heading(stage, installmentPass, stage == Stage::Bill ? start.billNo : QString());
    if (stage != Stage::SectionTotals) {
      // Paper tests for a page break at every bill of the full-payment section
      // and at listed bills of the installment section; the preview the other
      // way round.
      const bool testEveryRow = layout.preview == installmentPass;
      std::optional<QString> fromBill;
      if (stage == Stage::Bill) fromBill = start.billNo;
      WalkBills(
          db, installmentPass ? BillSelection::Installments : BillSelection::FullPayments, true,
          [&](const WalkedBill& bill) {
            if (testEveryRow && pageFull()) breakPage(bill.billNo);
            if (progress) progress(bill);
            if (bill.addressRowsMissing())
              end = BillWalkStop::AddressChangeRowsMissing;
            else if (bill.adjustmentRowsMissing())
              end = BillWalkStop::AdjustmentRowsMissing;
            if (end != BillWalkStop::None) return false;
            if (!IsListedForCollection(bill, installmentPass)) return true;
            const auto lines = LfcBillTaxLines(bill, installmentPass, office, layout.preview);
            if (!testEveryRow && pageFull()) {
              breakPage(bill.billNo);
            } else if (!layout.preview) {
              // The printed page totals stand at a fixed height (higher when
              // their lines with this bill's would pass the bottom of the
              // sheet): a block that would reach it goes to the next page.
              const double height = BillDetailLineCount(bill, lines, installmentPass, layout) * s.textHeight();
              LfcRunTotals withBill{totals.page, {}, {}};
              AddBillToTotals(withBill, lines);
              if (s.currentY() + height > PrintedPageTotalsTop(s, withBill.page, office, installmentPass))
                breakPage(bill.billNo);
            }
            PrintBillDetail(s, bill, lines, installmentPass, layout);
            AddBillToTotals(totals, lines);
            return true;
          },
          fromBill);
      if (end != BillWalkStop::None) return end;
      if (totals.page.bills > 0) breakPage(std::nullopt);
    }
    PrintDistrictTotals(s, totals.district, office, layout);
    stage = Stage::Section;  // the next section from its start
  }
  state.partTitle = QStringLiteral("ALL PAYMENTS - TOTALS");
  heading(Stage::GrandTotals, true);
  PrintGrandTotals(s, totals.grand, office, layout);
  return end;
}
