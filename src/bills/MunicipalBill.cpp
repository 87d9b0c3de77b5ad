#include "bills/MunicipalBill.h"
#include "db/ItemRows.h"

#include <algorithm>

#include "bills/BillLayout.h"
#include "bills/TaxBillData.h"
#include "db/Calendar.h"
#include "core/Dates.h"
#include "core/Items.h"
#include "platform/Surface.h"
#include "printing/PlacedText.h"
#include "core/PublicFunctions.h"

using namespace BillLayout;

namespace {

// Where the two copies and the tear line between them stand on the sheet. A
// copy has the room from its top to the tear line under the first copy; the
// second copy has as much above the sheet's foot.
constexpr double kFirstCopyTop = 50;
constexpr double kTearLineY = 7620;
constexpr double kSecondCopyTop = 7300;
constexpr double kCopyHeight = kTearLineY - kFirstCopyTop;
// The copy's title box: this far below the delinquency lines (at least the
// closer gap where they need the room), this high.
constexpr double kTitleGap = 100;
constexpr double kCloserTitleGap = 50;
constexpr double kTitleHeight = 275;

const QString kAmountMask = QStringLiteral("#########.00");
const QString kMillMask = QStringLiteral("###.###");

QString Amount(Money m) { return FormatMask(m, kAmountMask); }

void At(Surface& s, double x, double y) { s.moveTo(x, y); }

void Font(Surface& s, double size, bool bold, bool underline = false) {
  s.setFontName(QStringLiteral("ARIAL"));
  s.setFontSize(size);
  s.setBold(bold);
  s.setUnderline(underline);
}

// C: "BILL #" and the bill number under it, and the notes boxed at the right.
void PrintBillNumberAndNotes(Surface& s, const TaxBillData& d, double y0) {
  Font(s, 9, true);
  s.setCurrentY(y0 + 1025);
  s.print();
  Font(s, 14, true);
  const double billWidth = WholeTwips(s.textWidth(QStringLiteral("BILL #")));
  s.setCurrentX(4500);
  s.print(QStringLiteral("BILL #"));
  const QString billNo = d.bill.text(QStringLiteral("BillNo")).trimmed();
  s.setCurrentX(4500 + (billWidth - WholeTwips(s.textWidth(billNo))) / 2);
  s.print(billNo);
  Font(s, 9, false);
  const double line = s.textHeight();
  const QString escrow = QStringLiteral("If taxes are escrowed, forward bill to mortgage holder for payment.");
  const double we = WholeTwips(s.textWidth(escrow));
  s.box(10950 - we, y0 + 1075 + line, 10950 + 100, y0 + 1075 + line + 250);
  At(s, 11000 - we, y0 + 1100 + line);
  s.print(escrow);
  if (ExclusionApproved(d)) {
    const QString coupons = QStringLiteral("If you choose the installment option, please use the coupons below.");
    const QString noDiscount = QStringLiteral("Discount does not apply to installment payments.");
    const double wi = WholeTwips(s.textWidth(coupons));
    const double yn = y0 + 1075 + 2 * line + 250;
    s.box(10950 - wi, yn, 10950 + 100, yn + 500);
    At(s, 11000 - wi, yn + 25);
    s.print(coupons);
    s.setCurrentX(11050 - (wi + 100) / 2 - s.textWidth(noDiscount) / 2);
    s.print(noDiscount);
  }
}

// E and F: the payment schedule from Y 2530 and the payment instructions box
// under it. Returns the Y where the schedule ends.
double PrintScheduleAndInstructions(Surface& s, const TaxBillData& d, const BodyCalendar& calendar, double y0) {
  // E: the payment schedule.
  const ItemAmount total = ItemAmountsOf(d.amounts).bodyTotal(Body::Municipal);
  Font(s, 9, true);
  const double p = 6000 + s.textWidth(QStringLiteral("DISCOUNT  "));
  At(s, p, y0 + 2530);
  s.printKeep(QStringLiteral("DURING THIS PERIOD"));
  RightAt(s, 11050, QStringLiteral("PAY THIS AMOUNT"));
  s.print(QStringLiteral("PAY THIS AMOUNT"));
  auto schedule = [&](const char* level, const QString& period, Money amount) {
    Font(s, 9, true);
    s.setCurrentX(6000);
    s.printKeep(QString::fromLatin1(level));
    Font(s, 9, false);
    s.setCurrentX(p);
    s.printKeep(period);
    const QString text = Amount(amount);
    RightAt(s, 11050, text);
    s.print(text);
  };
  schedule("DISCOUNT", JoinFilled({MonthDay(calendar.mailDate), MonthDay(calendar.discDate)}, QStringLiteral("-")),
           total.discount);
  schedule("FACE", JoinFilled({MonthDay(calendar.faceDate1), MonthDay(calendar.faceDate2)}, QStringLiteral("-")),
           total.face);
  schedule("PENALTY", QStringLiteral("AFTER ") + MonthDay(DayBefore(calendar.penDate)), total.penalty);
  const double scheduleEnd = WholeTwips(s.currentY());

  // F: the payment instructions box.
  s.print();
  const double boxTop = s.currentY() + 50;
  s.setCurrentY(boxTop + 25);
  const struct {
    QString text;
    bool bold;
  } notes[] = {
      {QStringLiteral("MAKE CHECKS PAYABLE TO: TAX COLLECTOR"), true},
      {QStringLiteral("For a receipt, enclose a stamped addressed envelope"), false},
      {QString(), false},
      {QStringLiteral("DO NOT ALTER TAX AMOUNT"), true},
      {QStringLiteral("Discounts and penalties have been computed"), false},
      {QString(), false},
      {QStringLiteral("DELINQUENT TAXES RETURNED: ") + LongDate(calendar.taxDate), true},
  };
  for (const auto& n : notes) {
    Font(s, 9, n.bold);
    CentreIn(s, 6000, 11050, n.text);
    s.print(n.text);
  }
  Font(s, 9, false);
  s.box(6000, boxTop, 6000 + 5050, s.currentY() + 25);
  return scheduleEnd;
}

}  // namespace

void PrintMunicipalBillCopy(Surface& s, const TaxBillData& d, double y0) {
  const Row& m = d.millage;
  const Row& amounts = d.amounts;
  auto mt = [&m](const char* column) { return m.text(QString::fromLatin1(column)); };
  const BodyCalendar calendar = CalendarOf(m, Body::Municipal);
  const QString districtWard = d.millageDistrictWard();
  const double edge = BillRightEdge(s);

  // A: the heading band and the title in white.
  s.fillBox(500, y0 + 600, 500 + 10550, y0 + 600 + 350, s.foreColor());
  Font(s, 11, true);
  s.setForeColor(Qt::white);
  const QString title = FitToWidth(s,
                                   QStringLiteral("Real Estate Tax Notice For Tax Year ") + mt("TaxYear") +
                                       QStringLiteral(" - ") + d.municipality.text(QStringLiteral("TwpBoro")).trimmed(),
                                   ColumnRoom(s, 500, 11050));
  s.setCurrentY(y0 + 650);
  CentreIn(s, 500, 11050, title);
  s.print(title);
  s.setForeColor(Qt::black);
  Font(s, 9, false);

  // B: mail date (right) and the addressee (left), kept clear of the bill
  // number, the notes and the schedule at its right; Desc1 keeps clear of the
  // instructions box.
  Font(s, 9, true);
  const QString mailDate = QStringLiteral("Mail Date: ") + ShortDate(calendar.mailDate);
  s.setCurrentY(y0 + 1025);
  RightAt(s, 11050, mailDate);
  s.printKeep(mailDate);
  Font(s, 9, false);
  At(s, 500, y0 + 1075);
  s.print(QStringLiteral("Taxes are due and payable and"));
  s.setCurrentX(500);
  s.print(QStringLiteral("payment is requested from:"));
  Font(s, 9, true);
  s.setCurrentY(s.currentY() + 50);
  Beside right(edge);
  right.note(s, [&](Surface& p) {
    PrintBillNumberAndNotes(p, d, y0);
    PrintScheduleAndInstructions(p, d, calendar, y0);
  });
  PrintMailingAddress(s, d.address, 600, true, right);
  const double tableTop = WholeTwips(s.currentY() - 100);

  // C: the bill number and the notes.
  PrintBillNumberAndNotes(s, d, y0);

  // D: the tax table.
  Font(s, 9, true, true);
  const double rm = 3500 + s.textWidth(QStringLiteral("MILLS"));
  const double rf = 4500 + s.textWidth(QStringLiteral("FACE-TAX"));
  const struct {
    const char* word;
    double x;
  } headers[] = {{"DESC", 500}, {"MILLS", 3500}, {"FACE-TAX", 4500}};
  s.setCurrentY(tableTop);
  for (const auto& h : headers) {
    s.setCurrentX(h.x);
    if (h.x == 4500)
      s.print(QString::fromLatin1(h.word));
    else
      s.printKeep(QString::fromLatin1(h.word));
  }
  const double ruleLine = s.currentY();
  s.setDrawWidth(8);
  for (const auto& h : headers) s.line(h.x, ruleLine, h.x + s.textWidth(QString::fromLatin1(h.word)), ruleLine);
  s.setDrawWidth(1);
  Font(s, 9, false);
  auto row = [&](const QString& desc, const Decimal& mills, Money face) {
    const QString millText = FormatMask(mills, kMillMask);
    PrintBillDescription(s, desc, rm, millText);
    RightAt(s, rm, millText);
    s.printKeep(millText);
    const QString faceText = Amount(face);
    RightAt(s, rf, faceText);
    s.print(faceText);
  };
  s.setCurrentY(ruleLine + 25);
  row(d.municipality.text(QStringLiteral("District")) + QStringLiteral(" - ") +
          d.municipality.text(QStringLiteral("TwpBoro")).trimmed(),
      m.decimal(QStringLiteral("TMR")), amounts.money(QStringLiteral("Twp")));
  // Special taxes 1 and 2 where the office names them; the third where the bill carries it.
  for (int n = 0; n < 3; ++n) {
    const Money face = amounts.money(QStringLiteral("S%1Face").arg(n + 1));
    if (n < 2 ? d.specialTaxName[n].trimmed().isEmpty() : face.isZero()) continue;
    row(d.specialTaxName[n], d.specialTaxMill[n], face);
  }
  const double tableEnd = WholeTwips(s.currentY());

  // E and F: the payment schedule and the payment instructions box.
  const double scheduleEnd = PrintScheduleAndInstructions(s, d, calendar, y0);

  // G: bill data and assessment. Under the tax table when the table reaches
  // lower (a third special tax); the empty line after the description gives
  // back what it can of that, so the payee block keeps its place.
  const double pushed = std::max(0.0, tableEnd - (scheduleEnd - 100));
  s.setFontName(QStringLiteral("ARIAL BOLD"));
  s.setBold(true);
  At(s, 500, scheduleEnd - 100 + pushed);
  s.print(QStringLiteral("BILL #: ") + d.bill.text(QStringLiteral("BillNo")).trimmed());
  s.setCurrentX(500);
  s.print(QStringLiteral("PIN #: ") + MapPin(d.bill.text(QStringLiteral("Map"))));
  Font(s, 9, false);
  s.setCurrentY(s.currentY() + 100);
  // The description may go on to the empty line under it while the table
  // leaves that line whole.
  PrintNameLine(s, 500, d.bill.text(QStringLiteral("Desc1")), right, pushed <= 0);
  s.setCurrentY(s.currentY() + std::max(0.0, s.textHeight() - pushed));
  PrintAssessmentLines(s, amounts);
  const double payeeTop = WholeTwips(s.currentY());

  // H: the payee block and the office hours. The payee lines keep left of the
  // office hours; an office-hours line ends at the right edge, or before the
  // second column of office 290.
  At(s, 500, payeeTop);
  s.print(QStringLiteral("Taxes Are Due And Payable To:"));
  const double xh = OfficeHoursColumn(s, d);
  Font(s, 9, true);
  s.setCurrentY(s.currentY() + 50);
  QStringList payee = {mt("Line1"), CollectorLine(d.municipality), mt("Line2"), mt("Line3")};
  if (districtWard == QLatin1String("250")) payee << mt("Line1A");
  for (const QString& text : payee) PrintNameLine(s, 600, text, ColumnRoom(s, 600, xh));
  const double payeeEnd = s.currentY();
  Font(s, 9, false);
  const bool secondColumn = districtWard == QLatin1String("290");
  const double hoursTop = payeeTop + s.textHeight();
  At(s, xh, hoursTop);
  s.print(QStringLiteral("Office Hours:"));
  for (const char* column : {"Line4", "Line5", "Line6", "Line7"}) {
    const double room = secondColumn ? ColumnRoom(s, xh + 100, xh + 2600) : edge - (xh + 100);
    s.setCurrentX(xh + 100);
    s.print(FitToWidth(s, mt(column), room));
  }
  Font(s, 9, districtWard == QLatin1String("130"));
  s.setCurrentX(xh + 100);
  s.print(FitToWidth(s, mt("PLine1"), edge - (xh + 100)));
  const double pLine2 = WholeTwips(s.currentY());
  s.setCurrentX(xh + 100);
  s.print(FitToWidth(s, mt("PLine2"), edge - (xh + 100)));
  Font(s, 9, false);
  if (secondColumn) {
    s.setCurrentY(hoursTop);
    for (const char* column : {"Line1A", "Line2A", "Line3A", "Line4A", "Line5A"}) {
      s.setCurrentX(xh + 2600);
      s.print(FitToWidth(s, mt(column), edge - (xh + 2600)));
    }
  }

  // I: where the taxes go after the last date, from the PLine2 line, or from
  // under the payee lines where they need the room. A line keeps left of the
  // office hours and of the accommodation box where it meets them, else goes
  // on below.
  const double line = s.textHeight();
  const double accTop = pLine2 + 200 + line;
  const double accBottom = accTop + 25 + 3 * line + 25;
  DelinquencyRoom room;
  room.top = pLine2;
  room.highestTop = payeeEnd + 100;
  // The copy's title follows them and ends above the tear line: the lines
  // keep within what that leaves, or what it leaves closing up under them.
  room.bottom = y0 + kCopyHeight - kTitleGap - kTitleHeight;
  room.lowestBottom = y0 + kCopyHeight - kCloserTitleGap - kTitleHeight;
  room.besideFoot = pLine2 + line;
  room.rightEdgeAt = [&](double top, double height) {
    double limit = 11050;
    if (LineMeetsText(top, height, hoursTop, pLine2 + line)) limit = std::min(limit, xh - 100);
    if (LineMeetsBox(top, height, accTop, accBottom)) limit = std::min(limit, 7000.0 - 100);
    return limit;
  };
  PrintDelinquencyLines(s, d, calendar.lastDate, room);
  const double delinquencyEnd = s.currentY();
  s.print();

  // J: the accommodation box.
  s.setCurrentY(accTop + 25);
  for (const char* text :
       {"Persons with disabilities will be", "accommodated after reasonable notice", "has been given."}) {
    CentreIn(s, 7000, 11050, QString::fromLatin1(text));
    s.print(QString::fromLatin1(text));
  }
  s.setCurrentY(s.currentY() + 25);
  s.box(7000, accTop, 7000 + 4050, s.currentY());

  // K: whose copy this is, closing up under the delinquency lines where they
  // took its room.
  s.setCurrentY(delinquencyEnd);
  const double yk = WholeTwips(std::max(delinquencyEnd + kCloserTitleGap,
                                        std::min(delinquencyEnd + kTitleGap, y0 + kCopyHeight - kTitleHeight)));
  const QString caption = yk < s.pageHeight() / 2 ? QStringLiteral("TAXPAYER OR MORTGAGE HOLDER COPY")
                                                  : QStringLiteral("TAX COLLECTOR COPY");
  Font(s, 10, true);
  const double wc = WholeTwips(s.textWidth(caption));
  s.box(500, yk, 500 + wc + 100, yk + kTitleHeight);
  At(s, 550, yk + 25);
  s.print(caption);
  Font(s, 9, false);
}

void PrintTearLine(Surface& s) {
  s.setFontSize(10);
  s.setBold(true);
  const QString text = QString::fromLatin1(kTearLineText);
  s.moveTo((10550 - WholeTwips(s.textWidth(text))) / 2 + 500, kTearLineY);
  s.print(text);
  s.setFontSize(9);
  s.setBold(false);
}

void PrintMunicipalAddressPage(Surface& s, const TaxBillData& d) {
  const Row& m = d.millage;
  const Row& b = d.bill;
  // The return address keeps clear of the stamp box beside it.
  const auto stampBox = [](Surface& on) {
    PrintPostageBox(on, 9250, 1000, 1000,
                    {QStringLiteral("     Place"), QStringLiteral("      U.S."), QStringLiteral("   Postage"),
                     QStringLiteral("      Here")},
                    9260);
  };
  Beside right(BillRightEdge(s));
  right.note(s, stampBox);
  auto line = [&s, &right](const QString& text) { PrintNameLine(s, 1250, text, right); };
  Font(s, 9, false);
  s.moveTo(1250, 1000);
  PrintFitted(s, 1250,
              b.text(QStringLiteral("District")) + QLatin1Char('-') + b.text(QStringLiteral("Ward")) +
                  QLatin1Char(' ') + MapPin(b.text(QStringLiteral("Map"))) + QStringLiteral(" SC RE ") +
                  b.text(QStringLiteral("BillNo")),
              right);
  line(m.text(QStringLiteral("Line1")));
  line(CollectorLine(d.municipality));
  line(m.text(QStringLiteral("Line2")));
  line(m.text(QStringLiteral("Line3")));
  if (d.millageDistrictWard() == QLatin1String("250")) line(m.text(QStringLiteral("Line1A")));
  s.print();
  s.setDrawWidth(3);
  const double ruleY = s.currentY();
  s.line(1250, ruleY, 1250 + 2250, ruleY);
  s.setCurrentY(ruleY + 10);
  PrintFitted(s, 1250, QStringLiteral("Return Service Requested"), right);

  Font(s, 14, true);
  s.moveTo(2500, 1000 + 2500);
  s.print(QStringLiteral("*** OFFICIAL REAL ESTATE TAX BILL  ***"));
  Font(s, 12, false);
  s.setCurrentY(4500);
  PrintMailingAddress(s, d.address, 2000, false, right);

  stampBox(s);
}

void PrintMunicipalBill(Surface& s, const TaxBillData& d, bool addressPage) {
  s.setPaperSize(1);
  s.setOrientation(PageOrientation::Portrait);
  s.setItalic(false);
  s.setStrikethrough(false);
  s.setUnderline(false);
  if (addressPage) {
    PrintMunicipalAddressPage(s, d);
    s.newPage();
  }
  PrintMunicipalBillCopy(s, d, kFirstCopyTop);
  PrintTearLine(s);
  PrintMunicipalBillCopy(s, d, kSecondCopyTop);
  s.newPage();
}
