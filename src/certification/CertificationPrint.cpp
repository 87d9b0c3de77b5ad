/*
 * Builds one certification page from the office rows, the looked-up bill and the checked
 * certification, then draws it on a Surface. MakeCertificationPage copies every value the page
 * prints into a CertificationPage. BuildCertificationTaxTable turns its amounts into formatted
 * lines, with a gap for each item left out. The header, table and footer routines draw top-down
 * from the surface's current position, and each relies on the font state the one before it left:
 * the header sets Arial, the table drops to 10 points and the footer keeps it.
 * PrintCertificationPage runs the three in that order and ends the page, so calling it once per
 * copy prints the copies. The column positions are shared constants, so the headings right-align
 * over their figures.
 */
#include "certification/CertificationPrint.h"
#include "db/ItemRows.h"

#include <algorithm>

#include "core/PayFlag.h"
#include "db/Calendar.h"
#include "platform/Surface.h"
#include "printing/PlacedText.h"
#include "core/PublicFunctions.h"

namespace {

const QString kAmountMask = QStringLiteral("$###,###,###.00");
const QString kFeeMask = QStringLiteral("$###,##0.00");

// The label's left edge, the right edges of the discount, face and penalty figures, and the left
// edge of the paid level. The paid amount alone follows the page width (PaidRight).
constexpr double kLabelX = 1000;
constexpr double kDiscountRight = 4000;
constexpr double kFaceRight = 6000;
constexpr double kPenaltyRight = 8000;
constexpr double kPaidLevelX = 8500;
// The index in the table's county and municipal part where the municipal lines begin. It matches
// the order of the list built in BuildCertificationTaxTable, so reordering that list means
// changing this too.
constexpr size_t kCountyLines = 3;  // County, Library, county debt

QString Amount(Money m) { return FormatMask(m, kAmountMask); }

// The paid amount ends 1000 units short of the page's right edge, so on a wider page only this
// column moves.
double PaidRight(const Surface& s) { return s.pageWidth() - 1000; }

// Centred on the printable width, cut to it.
void Centred(Surface& s, const QString& text) {
  // Measuring the text after it is fitted centres what actually prints, not the uncut text.
  const QString fitted = FitToWidth(s, text, s.pageWidth());
  s.setCurrentX((s.pageWidth() - s.textWidth(fitted)) / 2);
  s.print(fitted);
}

// A text with its right end at x, staying on the line or ending it.
void RightAt(Surface& s, double right, const QString& text, bool endLine) {
  // The start is the right edge less the text's width: a 900-wide text ending at 6000 starts at
  // 5100.
  s.setCurrentX(right - s.textWidth(text));
  if (endLine)
    s.print(text);
  else
    s.printKeep(text);
}

void At(Surface& s, double x, const QString& text, bool endLine) {
  s.setCurrentX(x);
  if (endLine)
    s.print(text);
  else
    s.printKeep(text);
}

// Headings switch bold and underline together, and endHeading switches both off again.
void Emphasis(Surface& s, bool on) {
  s.setBold(on);
  s.setUnderline(on);
}

// A line of the collector's office or of a name, centred on the printable
// width: whole, smaller or cut where "..." shows it (FitNameLine), `before`
// and `after` whole.
void CentredName(Surface& s, const QString& before, const QString& text, const QString& after = {}) {
  // The fitted lines are measured as a whole and centred from the page's left edge.
  const SizedLines fitted = FitNameLine(s, before, text, after, {s.pageWidth()});
  PrintNameLines(s, (s.pageWidth() - SizedWidth(s, fitted)) / 2, fitted);
}

// "<Municipality> Tax Collector": the municipality's name gives way, the
// words after it stay whole.
const QString kTaxCollector = QStringLiteral(" Tax Collector");

// A name or office line from x to the printable edge (FitNameLine).
void NameToEdge(Surface& s, double x, const QString& before, const QString& text, const QString& after = {}) {
  // The room runs from x to the printable edge, so a long name is fitted rather than running off
  // the page.
  PrintNameLines(s, x, FitNameLine(s, before, text, after, {EdgeRoom(s, x)}));
}

void DrawLine(Surface& s, const std::optional<CertificationTaxLine>& line) {
  // A left-out item prints nothing and takes no line; the table's closing empty lines make up the
  // height.
  if (!line) return;
  // The label ends a blank before the first figure of its line.
  const double firstFigure =
      line->discount.isEmpty() ? kFaceRight - s.textWidth(line->face) : kDiscountRight - s.textWidth(line->discount);
  PrintInColumn(s, kLabelX, firstFigure, line->label);
  // Each figure keeps the line and only the paid amount ends it, so one item advances exactly one
  // line even when its paid amount is empty.
  if (!line->discount.isEmpty()) RightAt(s, kDiscountRight, line->discount, false);
  RightAt(s, kFaceRight, line->face, false);
  if (!line->penalty.isEmpty()) RightAt(s, kPenaltyRight, line->penalty, false);
  if (!line->paidLevel.isEmpty()) At(s, kPaidLevelX, line->paidLevel, false);
  RightAt(s, PaidRight(s), line->paidAmount, true);
}

// The three installment lines are the only ones without a discount column.
bool IsInstallmentLabel(const QString& label) {
  return label == QLatin1String("Sch Payment 1") || label == QLatin1String("Sch Payment 2") ||
         label == QLatin1String("Sch Payment 3");
}

}  // namespace

QString CertificationDateText(const QDate& d) {
  // An invalid or null date gives empty text, which the headings print as nothing. For example, 30
  // April 2019 gives "by 4/30/19".
  return d.isValid() ? QStringLiteral("by ") + d.toString(QStringLiteral("M/d/yy")) : QString();
}

// The office texts come from the Millfile row, the amounts due from the bill's current row after
// adjustments, and the pay flags and identity from the master row.
CertificationPage MakeCertificationPage(const CertificationOffice& office, const CertificationLookUp& found,
                                        const CheckedCertification& cert) {
  const Row& m = office.millfile;
  const Row& master = found.bill.master;
  const Row& current = found.bill.current();
  CertificationPage p;
  p.line1 = m.text("Line1");
  p.line2 = m.text("Line2");
  p.line3 = m.text("Line3");
  p.phone = m.text("TCPhone");
  p.district = m.text("District");
  p.twpBoro = office.twpboro.text("TwpBoro");
  p.btFlag = office.twpboro.text("BTFlag");
  // The owner is the last address change's, else the bill's as first issued.
  p.owner = (found.bill.addresses.empty() ? master : found.bill.addresses.back()).text("Name");
  p.map = master.text("Map");
  // District "05", Ward "1" and Control "1234" give "05-1-1234".
  p.controlLine = master.text("District") + "-" + master.text("Ward") + "-" + master.text("Control");
  // The stored number may carry leading blanks (right-aligned in five characters). An all-blank
  // number trims to empty, and the header then leaves out the CT Bill line.
  p.billNo = master.text("BillNo").trimmed();
  // The county and municipal part prints only for a rate above zero; a zero or negative TMR or SMR
  // leaves that part out.
  p.countyMunicipal = m.decimal("TMR").sign() > 0;
  p.school = m.decimal("SMR").sign() > 0;
  // A heading shows three dates of a body's calendar: discount, face and last day.
  auto heading = [](const BodyCalendar& c) {
    return CertificationPage::HeadingDates{c.discDate, c.faceDate2, c.lastDate};
  };
  const BodyCalendar school = CalendarOf(m, Body::School);
  p.countyDates = heading(CalendarOf(m, Body::County));
  p.municipalDates = heading(CalendarOf(m, Body::Municipal));
  p.schoolDates = heading(school);
  p.installmentDates = school.paymentDates;
  p.installmentLastDate = school.lastDate;
  p.payment1Penalty = m.text("Payment1Penalty") == QLatin1String("Y");
  p.taxYear = master.text("TaxYear");
  p.installmentYear = m.text("SCTaxYear");
  p.specialTaxNames = office.specialTaxNames;
  p.schoolDebtName = m.text("S1TaxName");
  p.due = ItemAmountsOf(current);
  // Installments 1 to 3 read Payment1 to Payment3 and PenPayment1 to PenPayment3 from the current
  // row, and Pay1Flag to Pay3Flag from the master row.
  for (int i = 0; i < 3; ++i) {
    p.installments[size_t(i)] = current.money(QStringLiteral("Payment%1").arg(i + 1));
    p.penaltyInstallments[size_t(i)] = current.money(QStringLiteral("PenPayment%1").arg(i + 1));
    p.installmentPayFlags[size_t(i)] = master.text(QStringLiteral("Pay%1Flag").arg(i + 1));
  }
  p.paid = found.paid;
  p.countyPayFlag = master.text("CPayFlag");
  p.municipalPayFlag = master.text("TPayFlag");
  p.schoolPayFlag = master.text("SPayFlag");
  p.company = cert.company;
  p.certNo = QString::number(cert.certNo);
  p.certDate = cert.certDate;
  p.amountDue = cert.amountDue;
  p.amountPaid = cert.amountPaid;
  p.checkNo = cert.checkNo;
  return p;
}

std::optional<CertificationTaxLine> CertificationTaxLineFor(const CertificationItem& item) {
  static const QStringList kAlwaysPrinted = {"County", "Township", "Borough", "City", "School"};
  // The test uses the bare label, not the year and label. So "Library", the special taxes and the
  // installments drop out at zero face, while the municipality's line, which reads Township,
  // Borough or City, always prints.
  if (item.face.isZero() && !kAlwaysPrinted.contains(item.label)) return std::nullopt;
  CertificationTaxLine line;
  line.label = item.year + QStringLiteral(" ") + item.label;
  // Installment lines get no discount text, so DrawLine gives their label the discount column's
  // room.
  if (!IsInstallmentLabel(item.label)) line.discount = Amount(item.discount);
  line.face = Amount(item.face);
  // The first installment never shows a penalty figure.
  if (item.label != QLatin1String("Sch Payment 1")) line.penalty = Amount(item.penalty);
  const PayFlag level = PayFlag::fromText(item.payLevel);
  // The amount paid follows the level paid. For example, a face paid of 500.00 and a penalty
  // difference of 50.00 at level Penalty print "Penalty" and "$550.00".
  if (level == PayFlag::Discount) {
    line.paidLevel = QStringLiteral("Discount");
    line.paidAmount = Amount(item.paidFace + item.paidDiscount);
  } else if (level == PayFlag::Face) {
    line.paidLevel = QStringLiteral("Face");
    line.paidAmount = Amount(item.paidFace);
  } else if (level == PayFlag::Penalty) {
    line.paidLevel = QStringLiteral("Penalty");
    line.paidAmount = Amount(item.paidFace + item.paidPenalty);
  } else if (item.face > Money()) {
    line.paidAmount = QStringLiteral("Unpaid");
  }
  return line;
}

CertificationTaxTable BuildCertificationTaxTable(const CertificationPage& p) {
  CertificationTaxTable table;
  // Each line pairs the amounts due and the receipt sums of the same Item with the pay flag of its
  // body.
  auto item = [&](const QString& year, const QString& label, Item i, const QString& flag) {
    const ItemAmount& due = p.due[i];
    const ItemAmount& paid = p.paid.items[i];
    return CertificationTaxLineFor(
        {year, label, due.discount, due.face, due.penalty, paid.face, paid.discount, paid.penalty, flag});
  };
  if (p.countyMunicipal) {
    // A BTFlag of "T" names the municipal line Township and "B" names it Borough; any other value,
    // empty included, names it City.
    const QString municipal = p.btFlag == QLatin1String("T")   ? QStringLiteral("Township")
                              : p.btFlag == QLatin1String("B") ? QStringLiteral("Borough")
                                                               : QStringLiteral("City");
    // Every county item: the county tax always, the library and the county debt
    // tax when the bill carries them.
    table.countyMunicipal = {item(p.taxYear, QStringLiteral("County"), Item::County, p.countyPayFlag),
                             item(p.taxYear, QStringLiteral("Library"), Item::Library, p.countyPayFlag),
                             item(p.taxYear, p.specialTaxNames[0], Item::CountyDebt, p.countyPayFlag),
                             item(p.taxYear, municipal, Item::Twp, p.municipalPayFlag),
                             item(p.taxYear, p.specialTaxNames[1], Item::Special1, p.municipalPayFlag),
                             item(p.taxYear, p.specialTaxNames[2], Item::Special2, p.municipalPayFlag),
                             item(p.taxYear, p.specialTaxNames[3], Item::Special3, p.municipalPayFlag)};
  }
  if (p.school) {
    // Only a school pay flag reading Installments switches the school part to three installment
    // lines under the installment year.
    table.installments = PayFlag::fromText(p.schoolPayFlag) == PayFlag::Installments;
    if (!table.installments) {
      table.school = {item(p.taxYear, QStringLiteral("School"), Item::School, p.schoolPayFlag),
                      item(p.taxYear, p.schoolDebtName, Item::SchoolDebt, p.schoolPayFlag)};
    } else {
      for (size_t i = 0; i < 3; ++i) {
        // Installments carry no discount, so their discount due and discount paid are zero.
        const Money face = p.paid.installmentFace[i];
        table.school.push_back(CertificationTaxLineFor(
            {p.installmentYear, QStringLiteral("Sch Payment %1").arg(i + 1), Money(), p.installments[i],
             p.penaltyInstallments[i], face, Money(), p.paid.installmentPenalty[i], p.installmentPayFlags[i]}));
      }
    }
  }
  // Every gap in either part counts as a skipped line.
  for (const auto* part : {&table.countyMunicipal, &table.school})
    for (const auto& line : *part)
      if (!line) ++table.skippedLineCount;
  // The three installment lines stand where two school lines would, so the installment mode owes
  // one gap fewer.
  if (table.installments) --table.skippedLineCount;
  // The max keeps the count from going below zero: installments with no gaps give -1, which yields
  // 3 closing lines. Two gaps, such as Library and the county debt at zero, yield 5.
  table.closingEmptyLines = std::max(0, table.skippedLineCount) + 3;
  return table;
}

void PrintCertificationHeader(Surface& s, const CertificationPage& p) {
  // The header sets the font that the table and footer go on using.
  s.setFontName(QStringLiteral("ARIAL"));
  s.setFontSize(12);
  s.setBold(true);
  s.print();
  // A blank TCPhone gives an empty phone line rather than a bare "Phone: ".
  const QString phone = p.phone.trimmed().isEmpty() ? QString() : QStringLiteral("Phone: ") + p.phone;
  CentredName(s, {}, p.line1);
  // The municipality's name is proper-cased and fitted, while " Tax Collector" stays whole after
  // it.
  CentredName(s, {}, ProperCase(p.twpBoro), kTaxCollector);
  for (const QString& text : {p.line2, p.line3, phone}) CentredName(s, {}, text);
  s.setBold(false);
  s.print();
  s.print();
  // Each identity line puts its label at the label column and its value from 2500, cut to the
  // edge.
  auto identity = [&](const QString& label, const QString& value) {
    At(s, kLabelX, label, false);
    At(s, 2500, FitToEdge(s, 2500, value), true);
  };
  At(s, kLabelX, QStringLiteral("Owner:"), false);
  // The owner goes through FitNameLine, so a long name is shrunk or cut where "..." shows it,
  // unlike the plain values below.
  NameToEdge(s, 2500, {}, p.owner);
  identity(QStringLiteral("Map #:"), p.map);
  identity(QStringLiteral("Control #:"), p.controlLine);
  // A blank bill number leaves the CT Bill line out.
  if (!p.billNo.trimmed().isEmpty()) identity(QStringLiteral("CT Bill #:"), p.billNo.trimmed());
  s.print();
}

void PrintCertificationTaxTable(Surface& s, const CertificationPage& p) {
  const CertificationTaxTable table = BuildCertificationTaxTable(p);
  Emphasis(s, true);
  Centred(s, QStringLiteral("TAX CERTIFICATION"));
  Emphasis(s, false);
  s.print();
  s.print();

  // The table and the footer print at 10 points.
  s.setFontSize(10);
  s.setBold(true);
  RightAt(s, kDiscountRight, QStringLiteral("Discount"), false);
  RightAt(s, kFaceRight, QStringLiteral("Face"), false);
  // The column captions end their line. "Tax" then starts an underlined line that the first
  // heading to follow completes: the county dates, the school dates or the first installment's due
  // date.
  RightAt(s, kPenaltyRight, QStringLiteral("Penalty"), true);
  s.setUnderline(true);
  At(s, kLabelX, QStringLiteral("Tax"), false);

  auto wholeDates = [&](const CertificationPage::HeadingDates& dates, bool endLine) {
    RightAt(s, kDiscountRight, CertificationDateText(dates.discDate), false);
    RightAt(s, kFaceRight, CertificationDateText(dates.faceDate2), false);
    RightAt(s, kPenaltyRight, CertificationDateText(dates.lastDate), endLine);
  };
  auto endHeading = [&] {
    Emphasis(s, false);
    // 100 units of space separate a heading from its figures.
    s.setCurrentY(s.currentY() + 100);
  };

  if (p.countyMunicipal) {
    // The "Tax" heading carries the county's dates. A municipality on the
    // other calendar gets a heading of its own dates above its lines.
    wholeDates(p.countyDates, false);
    At(s, kPaidLevelX, QStringLiteral("Paid @"), false);
    RightAt(s, PaidRight(s), QStringLiteral("Amt Paid"), true);
    endHeading();
    // The comparison takes all three dates at once (the defaulted ==), so one differing date gives
    // the municipality its own heading.
    const bool ownMunicipalHeading = p.municipalDates != p.countyDates;
    for (size_t i = 0; i < table.countyMunicipal.size(); ++i) {
      if (i == kCountyLines && ownMunicipalHeading) {
        Emphasis(s, true);
        wholeDates(p.municipalDates, true);
        endHeading();
      }
      DrawLine(s, table.countyMunicipal[i]);
    }
    // A blank line separates the county and municipal part from the school part.
    s.print();
  }
  if (p.school && !table.installments) {
    Emphasis(s, true);
    wholeDates(p.schoolDates, true);
    endHeading();
    for (const auto& line : table.school) DrawLine(s, line);
  } else if (p.school) {
    for (size_t i = 0; i < 3; ++i) {
      Emphasis(s, true);
      const QString due = CertificationDateText(p.installmentDates[i]);
      const QString last = CertificationDateText(p.installmentLastDate);
      // The first installment's heading ends after its due date. Its last-day date prints on a
      // line of its own, and only when the office charges a penalty on payment 1.
      if (i == 0) {
        RightAt(s, kFaceRight, due, true);
        if (p.payment1Penalty) RightAt(s, kPenaltyRight, last, true);
      } else {
        RightAt(s, kFaceRight, due, false);
        RightAt(s, kPenaltyRight, last, true);
      }
      endHeading();
      DrawLine(s, table.school[i]);
      // Installments are separated by a blank line, with none after the third.
      if (i < 2) s.print();
    }
  }
  // The closing empty lines stand in for the skipped lines, so the footer starts at one height.
  for (int i = 0; i < table.closingEmptyLines; ++i) s.print();
}

void PrintCertificationFooter(Surface& s, const CertificationPage& p) {
  s.setBold(true);
  s.setItalic(true);
  NameToEdge(s, kLabelX, QStringLiteral("Requested by: "), p.company);
  s.print();
  At(s, kLabelX, QStringLiteral("Certification #: ") + p.certNo, true);
  s.print();
  At(s, kLabelX, QStringLiteral("Please reference Bill # on payment."), true);
  s.setItalic(false);
  s.print();

  s.setUnderline(true);
  At(s, kLabelX, QStringLiteral("Search Fee:  ") + FormatMask(p.amountDue, kFeeMask), false);
  s.setUnderline(false);
  // The check part prints when there is a check number or a non-zero amount paid. Otherwise two
  // blank lines take its place, matching the at least two lines the check part is given.
  if (!p.checkNo.trimmed().isEmpty() || !p.amountPaid.isZero()) {
    // The check number whole before the amount, a little smaller where it
    // needs to be, else going on to the empty line under it, else to as many
    // more as it takes, the lines below moving down by them.
    const double x = s.currentX() + 500;
    const double top = s.currentY();
    const double line = s.textHeight();
    const double room = EdgeRoom(s, x);
    const SizedLines check =
        FitReference(s, QStringLiteral("Paid - Check #: "), p.checkNo,
                     QStringLiteral("     Amount: ") + FormatMask(p.amountPaid, kFeeMask), {room, room}, 8);
    PrintSizedLines(s, x, check);
    // The print position moves below the check part by its line count, never fewer than two lines:
    // a check text fitted on three lines moves down three line heights from top.
    s.moveTo(0, top + double(std::max<qsizetype>(2, check.lines.size())) * line);
  } else {
    s.print();
    s.print();
  }

  // The mail-to block is indented to 2500, in line with the header's identity values.
  At(s, kLabelX, QStringLiteral("Please send a separate check for the search fee and mail to:"), true);
  s.print();
  NameToEdge(s, 2500, {}, p.line1);
  NameToEdge(s, 2500, {}, ProperCase(p.twpBoro), kTaxCollector);
  for (const QString& text : {p.line2, p.line3}) NameToEdge(s, 2500, {}, text);
  s.print();
  s.setFontSize(12);
  Centred(s, QStringLiteral("THANK YOU!"));
  s.setFontSize(10);
  s.setBold(false);
  for (int i = 0; i < 3; ++i) s.print();

  // The collector's signature.
  static const QStringList kSignedDistricts = {"01", "07", "27", "35"};
  // For the listed districts, line1 is printed as a signature in a 20-point script font. The
  // position is then raised 100 so the signature sits close to the rule; other districts get a
  // blank line instead.
  if (kSignedDistricts.contains(p.district)) {
    s.setFontSize(20);
    s.setBold(true);
    s.setFontName(QStringLiteral("Script MT Bold"));
    NameToEdge(s, 1500, {}, p.line1);
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(10);
    s.setBold(false);
    s.setCurrentY(s.currentY() - 100);
  } else {
    s.print();
  }
  // A collector line matching this exact text also gets a 14-point script signature at the label
  // column. The font is then set back to Arial at 10 points.
  if (p.line1 == QLatin1String("Dana Merriwether, Tax Collector")) {
    s.setFontName(QStringLiteral("Script MT Bold"));
    s.setBold(true);
    s.setFontSize(14);
    At(s, kLabelX, p.line1, true);
    s.setFontName(QStringLiteral("ARIAL"));
    s.setBold(false);
    s.setFontSize(10);
  }

  // The date is printed 60 units above the rule's line, ending 200 before the rule's end. The
  // position then moves 120 down for the captions.
  const QString rule(73, QLatin1Char('_'));
  const QString date = p.certDate.toString(QStringLiteral("MM/dd/yyyy"));
  const double ruleWidth = s.textWidth(rule);
  const double dateWidth = s.textWidth(date);
  At(s, kLabelX, rule, false);
  s.setCurrentY(s.currentY() - 60);
  At(s, kLabelX + ruleWidth - dateWidth - 200, date, true);
  s.setCurrentY(s.currentY() + 120);
  // The collector's name ends a blank before "DATE".
  const QString dateWord = QStringLiteral("DATE");
  // "DATE" is centred under the date. With a rule 6000 wide, a date 900 wide and "DATE" 400 wide,
  // the date spans 5900 to 6800 and "DATE" starts at 6150; both centre on 6350.
  const double dateWordX = kLabelX + ruleWidth - dateWidth / 2 - s.textWidth(dateWord) / 2 - 200;
  const double signedTop = s.currentY();
  PrintNameLines(s, kLabelX,
                 FitNameLine(s, QStringLiteral("Certified by: "), p.line1, {}, {ColumnRoom(s, kLabelX, dateWordX)}));
  // The name may take several lines, so the position returns to the first one and "DATE" lines up
  // with it.
  s.setCurrentY(signedTop);
  At(s, dateWordX, dateWord, true);
}

void PrintCertificationPage(Surface& s, const CertificationPage& page) {
  PrintCertificationHeader(s, page);
  PrintCertificationTaxTable(s, page);
  PrintCertificationFooter(s, page);
  // Each copy ends its own page, so a loop over copies prints one certificate per page.
  s.newPage();
}
