#include "bills/SchoolBill.h"
#include "db/ItemRows.h"

#include <algorithm>

#include "bills/BillLayout.h"
#include "bills/TaxBillData.h"
#include "db/Calendar.h"
#include "core/Dates.h"
#include "platform/Code39.h"
#include "platform/Surface.h"
#include "printing/PlacedText.h"
#include "core/PublicFunctions.h"

using namespace BillLayout;

namespace {

const QString kAmountMask = QStringLiteral("#########.00");
const QString kDollarMask = QStringLiteral("$###,###,###.00");
const QString kCopyLabel = QStringLiteral("TAXPAYER OR MORTGAGE HOLDER COPY");
constexpr double kLeft = 500;                      // L: left edge of the stubs
constexpr double kWidth = 10550;                   // W: their width
constexpr double kAxis = (kLeft + kWidth) * 0.75;  // C: the stubs' right-hand texts centre on it

void Font(Surface& s, double size, bool bold, bool underline = false) {
  s.setFontName(QStringLiteral("ARIAL"));
  s.setFontSize(size);
  s.setBold(bold);
  s.setUnderline(underline);
}

void PrintLine(Surface& s, double x, const QString& text) {
  s.setCurrentX(x);
  s.print(text);
}

void PrintRightAt(Surface& s, double right, const QString& text, bool keep = false) {
  RightAt(s, right, text);
  keep ? s.printKeep(text) : s.print(text);
}

// Centred between two edges, the width taken to whole twips.
void PrintCentred(Surface& s, double left, double right, const QString& text) {
  s.setCurrentX(left + ((right - left) - WholeTwips(s.textWidth(text))) / 2);
  s.print(text);
}

void PrintOnAxis(Surface& s, double axis, const QString& text) {
  s.setCurrentX(axis - s.textWidth(text) / 2);
  s.print(text);
}

// The bill number of the bar code: five digits with leading zeros, an "A" or
// "X" bill number as it stands.
QString BarCodeNumber(const TaxBillData& d) {
  return FormatRightAligned(d.bill.text(QStringLiteral("BillNo")), QStringLiteral("00000"));
}

// Bars one 12-point line high from (x, y); the font is then Arial.
void PrintBarCode(Surface& s, const TaxBillData& d, double x, double y) {
  Font(s, 12, false);
  s.moveTo(x, y);
  Code39::Draw(s, BarCodeNumber(d));
}

QString Dollars(const Row& row, const char* column) {
  const QString c = QString::fromLatin1(column);
  return row.isNull(c) ? QString() : FormatMask(row.money(c), kDollarMask);
}

// The whole school body (the school tax and the school debt tax) at one level.
using Level = Money ItemAmount::*;
ItemAmount SchoolBody(const Row& amounts) { return ItemAmountsOf(amounts).bodyTotal(Body::School); }
// The school body at one level in dollars; blank when the bill has no school
// amount at that level.
QString SchoolBodyDollars(const Row& amounts, const ItemAmount& school, const char* schoolColumn, Level level) {
  return amounts.isNull(QString::fromLatin1(schoolColumn)) ? QString() : FormatMask(school.*level, kDollarMask);
}

BodyCalendar SchoolCalendar(const TaxBillData& d) { return CalendarOf(d.millage, Body::School); }

QString Percent(const Row& row, const char* column) {
  const QString c = QString::fromLatin1(column);
  return (row.isNull(c) ? QString() : FormatMask(row.decimal(c), QStringLiteral("0.00"))) + QLatin1Char('%');
}

// ---------------------------------------------------------------------------
// The payment stubs.

void HalfLineFeed(Surface& s, bool up) {
  const double half = s.textHeight(QStringLiteral("H")) / 2;
  s.setCurrentY(s.currentY() + (up ? -half : half));
}

// Dashes and blanks up to the first length that reaches the stubs' width; the
// line is worked out once for the font it is printed in.
void PrintCutLine(Surface& s) {
  static SurfaceFont measuredIn;
  static QString line;
  if (line.isEmpty() || !(measuredIn == s.font())) {
    line.clear();
    while (s.textWidth(line) < kWidth) line += QStringLiteral("- ");
    measuredIn = s.font();
  }
  PrintLine(s, kLeft, line);
}

void PrintStubHeading(Surface& s, const TaxBillData& d) {
  PrintCutLine(s);
  s.setBold(true);
  s.setFontSize(10);
  s.setCurrentX(kLeft);
  s.printKeep(QStringLiteral("TAX COLLECTOR COPY - MUST RETURN WITH PAYMENT FOR PROPER CREDIT"));
  s.setFontSize(12);
  PrintRightAt(s, kLeft + kWidth, QStringLiteral("BILL # ") + d.bill.text(QStringLiteral("BillNo")));
  s.setFontSize(9);
  s.setBold(false);
}

QString StubDistrictLine(const TaxBillData& d) {
  return QStringLiteral("District: ") + d.bill.text(QStringLiteral("District")) + QStringLiteral("     PIN #: ") +
         MapPin(d.bill.text(QStringLiteral("Map")));
}

// The owner's address and the payee at kLeft from `top`, each line kept clear
// of the stub's texts beside it.
void PrintStubAddress(Surface& s, double top, const TaxBillData& d, const Beside& beside) {
  const Row& a = d.address;
  s.setCurrentY(top);
  PrintNameLine(s, kLeft, a.text(QStringLiteral("Name")).toUpper(), beside);
  int blank = 0;
  for (const char* column : {"Addr1", "Addr2"}) {
    const QString line = a.text(QString::fromLatin1(column));
    if (line.trimmed().isEmpty())
      ++blank;
    else
      PrintNameLine(s, kLeft, line, beside);
  }
  const QString zip = a.text(QStringLiteral("ZipCode"));
  PrintNameLine(
      s, kLeft,
      MailingCityLine(a.text(QStringLiteral("City")), a.text(QStringLiteral("State")), zip.mid(0, 5), zip.mid(5, 4)),
      beside, blank > 0);
  for (int i = 0; i <= blank; ++i) s.print();
  if (blank > 0) HalfLineFeed(s, true);
  PrintNameLine(s, kLeft, QStringLiteral("Payable to: ") + d.millage.text(QStringLiteral("Line1")), beside);
}

void PrintScheduleRow(Surface& s, double inset, const QStringList& texts) {
  const double columns[] = {2.75, 3.625, 4.375, 5.25};
  for (int k = 0; k < 4; ++k) {
    s.setCurrentX(kLeft + kWidth * columns[k] / 7 + inset);
    s.printKeep(texts[k]);
  }
  s.setCurrentX(kLeft + kWidth - inset - s.textWidth(texts[4]));
  s.print(texts[4]);
}

void PrintScheduleBox(Surface& s, const TaxBillData& d, const BodyCalendar& c) {
  const Row& m = d.millage;
  const Row& a = d.amounts;
  const double inset = 20;
  const double height = 3 * s.textHeight(QStringLiteral("H")) + 2 * inset;
  const double left = kLeft + kWidth - kWidth * 4.25 / 7;
  const double right = kLeft + kWidth;
  s.setCurrentY(s.currentY() + inset);
  const double top = s.currentY();
  s.setDrawWidth(5);
  s.line(left, top, right, top);
  s.line(left, top + height, right, top + height);
  s.line(left, top, left, top + height);
  s.line(right, top, right, top + height);
  s.setDrawWidth(3);
  s.setCurrentY(top + inset);
  const ItemAmount school = SchoolBody(a);
  PrintScheduleRow(s, inset,
                   {QStringLiteral("Before"), ShowDate(c.discDate), Percent(m, "SD"), QStringLiteral("Discount"),
                    SchoolBodyDollars(a, school, "DSchool", &ItemAmount::discount)});
  PrintScheduleRow(s, inset,
                   {QStringLiteral("Between"), ShowDate(c.faceDate1), QStringLiteral("And"), ShowDate(c.faceDate2),
                    SchoolBodyDollars(a, school, "School", &ItemAmount::face)});
  PrintScheduleRow(s, inset,
                   {QStringLiteral("Beginning"), ShowDate(c.penDate), Percent(m, "SP"), QStringLiteral("Penalty"),
                    SchoolBodyDollars(a, school, "PSchool", &ItemAmount::penalty)});
  s.setCurrentY(top + height + 2 * inset);
}

// A stub's bar code at x beside its line at y0, where the bill carries one;
// the print position then goes half a line below that line.
void PrintStubBarCode(Surface& s, const TaxBillData& d, double x, double y0) {
  if (PrintsBarCode(d)) {
    PrintBarCode(s, d, x, y0 - 75);
    Font(s, 9, false);
  }
  s.setCurrentY(y0);
  s.print();
  HalfLineFeed(s, false);
}

// The right-hand texts of an installment stub whose address starts at `y0`:
// the district line and the bar code, then what to pay.
void PrintInstallmentTexts(Surface& s, const TaxBillData& d, const BodyCalendar& calendar, int n, double y0) {
  const char* face = n == 3 ? "Payment3" : "Payment2";
  const char* penalty = n == 3 ? "PenPayment3" : "PenPayment2";
  s.setCurrentY(y0);
  PrintOnAxis(s, kAxis, StubDistrictLine(d));
  PrintStubBarCode(s, d, 4500, y0);
  s.setBold(true);
  const QString date = ShowDate(calendar.paymentDates[size_t(n - 1)]);
  PrintOnAxis(s, kAxis, QStringLiteral("If using payment plan return this stub with"));
  PrintOnAxis(s, kAxis, QStringLiteral("Installment Payment # %1").arg(n));
  PrintOnAxis(s, kAxis,
              QStringLiteral("Due ") + date + QStringLiteral(" Pay Face Amount of ") + Dollars(d.amounts, face));
  PrintOnAxis(
      s, kAxis,
      QStringLiteral("After ") + date + QStringLiteral(" Pay Penalty Amount of ") + Dollars(d.amounts, penalty));
  s.setBold(false);
}

void PrintInstallmentStub(Surface& s, const TaxBillData& d, const BodyCalendar& calendar, int n) {
  PrintStubHeading(s, d);
  HalfLineFeed(s, false);
  const double y0 = s.currentY();
  Beside right(BillRightEdge(s));
  right.note(s, [&](Surface& p) { PrintInstallmentTexts(p, d, calendar, n, y0); });
  PrintStubAddress(s, y0, d, right);
  const double addressEnd = s.currentY();
  PrintInstallmentTexts(s, d, calendar, n, y0);
  // The next stub's cut line follows the lower of the two columns.
  s.setCurrentY(std::max(s.currentY(), addressEnd));
}

// The right-hand texts of the full-payment stub from `y0`: what paying in
// full asks, the schedule box and the first installment.
void PrintFullPaymentTexts(Surface& s, const TaxBillData& d, const BodyCalendar& calendar, double y0) {
  s.setCurrentY(y0);
  s.setBold(true);
  const bool installments = ShowsInstallmentOne(d);
  if (installments) {
    PrintOnAxis(s, kAxis, QStringLiteral("If you are paying your bill in full please return this portion"));
    PrintOnAxis(s, kAxis, QStringLiteral("of the bill with the payment as listed in the box below."));
  } else {
    s.print();
    s.print();
  }
  HalfLineFeed(s, false);
  s.setBold(false);
  PrintScheduleBox(s, d, calendar);
  s.setBold(true);
  HalfLineFeed(s, false);
  if (installments) {
    const QString date = ShowDate(calendar.paymentDates[0]);
    PrintOnAxis(s, kAxis - 200, QStringLiteral("If using payment plan return this stub with Installment Payment # 1"));
    PrintOnAxis(
        s, kAxis,
        QStringLiteral("Due ") + date + QStringLiteral(" Pay Face Amount of ") + Dollars(d.amounts, "Payment1"));
    PrintOnAxis(
        s, kAxis,
        PenaltyOnInstallmentOne(d)
            ? QStringLiteral("After ") + date + QStringLiteral(" Pay Penalty Amount of ") +
                  Dollars(d.amounts, "PenPayment1")
            : QStringLiteral("After ") + date + QStringLiteral(" no installment payments allowed by resolution"));
  }
  s.setBold(false);
}

void PrintFullPaymentStub(Surface& s, const TaxBillData& d, const BodyCalendar& calendar) {
  PrintStubHeading(s, d);
  HalfLineFeed(s, false);
  const double y0 = s.currentY();
  PrintLine(s, kLeft, StubDistrictLine(d));
  PrintStubBarCode(s, d, 4000, y0);
  Beside right(BillRightEdge(s));
  right.note(s, [&](Surface& p) { PrintFullPaymentTexts(p, d, calendar, y0); });
  PrintStubAddress(s, s.currentY(), d, right);
  PrintFullPaymentTexts(s, d, calendar, y0);
}

// 6 to 11: the face's right-hand column, from the mail date at the top to
// the copy label under the office hours, with its office hours at `hoursX`.
struct RightColumn {
  double hoursTop, hoursEnd;  // the office hours
  double labelTop, labelEnd;  // the copy label
};
RightColumn PrintFaceRightColumn(Surface& s, const TaxBillData& d, double o, const BodyCalendar& calendar,
                                 double hoursX, double wc) {
  auto mt = [&d](const char* column) { return d.millage.text(QString::fromLatin1(column)); };
  const QString districtWard = d.millageDistrictWard();
  // 6. Mail date, bill number and bar code (right).
  Font(s, 9, true);
  s.setCurrentY(o + 1025);
  const QString mailDate = QStringLiteral("Mail Date: ") + ShortDate(calendar.mailDate);
  PrintRightAt(s, 11050, mailDate);
  Font(s, 9, false);
  s.setCurrentY(o + 1025);
  s.print();
  Font(s, 14, true);
  PrintRightAt(s, 11050, QStringLiteral("BILL #"));
  const double yb = WholeTwips(s.currentY());
  if (PrintsBarCode(d)) PrintBarCode(s, d, 6000, yb - 125);
  Font(s, 14, true);
  s.setCurrentY(yb);
  const QString billNo = d.bill.text(QStringLiteral("BillNo")).trimmed();
  s.setCurrentX(11050 - s.textWidth(QStringLiteral("BILL #")) / 2 - s.textWidth(billNo) / 2);
  s.print(billNo);
  Font(s, 9, false);

  // 7. The escrow notice.
  const QString escrow = QStringLiteral("If taxes are escrowed, forward bill to mortgage holder for payment.");
  const double wm = WholeTwips(s.textWidth(mailDate) + 250);
  const double we = WholeTwips(s.textWidth(escrow));
  const double x0 = 10950 - we - wm;
  s.box(x0, o + 1075, x0 + we + 100, o + 1325);
  s.moveTo(x0 + 50, o + 1100);
  s.print(escrow);

  // 8. The payment schedule.
  Font(s, 9, true);
  const double c2 = WholeTwips(6000 + s.textWidth(QStringLiteral("DISCOUNT  ")));
  s.moveTo(c2, o + 2000);
  s.printKeep(QStringLiteral("DURING THIS PERIOD"));
  PrintRightAt(s, 11050, QStringLiteral("PAY THIS AMOUNT"));
  const ItemAmount schoolBody = SchoolBody(d.amounts);
  auto schedule = [&](const char* level, const QString& period, Level amount) {
    Font(s, 9, true);
    s.setCurrentX(6000);
    s.printKeep(QString::fromLatin1(level));
    Font(s, 9, false);
    s.setCurrentX(c2);
    s.printKeep(period);
    PrintRightAt(s, 11050, FormatMask(schoolBody.*amount, kAmountMask));
  };
  schedule("DISCOUNT", JoinFilled({Month3(calendar.mailDate), Month3(calendar.discDate)}, QStringLiteral("-")),
           &ItemAmount::discount);
  schedule("FACE", JoinFilled({Month3(calendar.faceDate1), Month3(calendar.faceDate2)}, QStringLiteral("-")),
           &ItemAmount::face);
  schedule("PENALTY", QStringLiteral("AFTER ") + Month3(DayBefore(calendar.penDate)), &ItemAmount::penalty);

  // 9. The notice box.
  s.setCurrentY(s.currentY() + 100);
  const double yn = WholeTwips(s.currentY());
  s.setCurrentY(yn + 25);
  Font(s, 9, true);
  PrintCentred(s, 6000, 11050, QStringLiteral("MAKE CHECKS PAYABLE TO: TAX COLLECTOR"));
  s.setCurrentY(s.currentY() + 50);
  Font(s, 9, false);
  PrintCentred(s, 6000, 11050, QStringLiteral("For a receipt, enclose a stamped addressed envelope"));
  s.setCurrentY(s.currentY() - 50);
  s.print();
  Font(s, 9, true);
  PrintCentred(s, 6000, 11050, QStringLiteral("DO NOT ALTER TAX AMOUNT"));
  Font(s, 9, false);
  PrintCentred(s, 6000, 11050, QStringLiteral("Discounts and penalties have been computed"));
  s.print();
  Font(s, 9, true);
  PrintCentred(s, 6000, 11050, QStringLiteral("DELINQUENT TAXES RETURNED: ") + LongDate(calendar.taxDate));
  Font(s, 9, false);
  s.setCurrentY(s.currentY() + 25);
  s.box(6000, yn, 11050, s.currentY());

  // 10. Office hours.
  s.setCurrentY(s.currentY() + 100);
  const double yo = WholeTwips(s.currentY());
  const double w = hoursX;
  s.setCurrentY(yo);
  s.setCurrentX(w);
  // Each line ends at the right edge, or before the second column of office 290.
  const double edge = BillRightEdge(s);
  const bool secondColumn = districtWard == QLatin1String("290");
  auto hoursLine = [&](double x, const QString& text, double room) { PrintLine(s, x, FitToWidth(s, text, room)); };
  // Office 290 prints Line1A at the head of its second column, beside "Office
  // Hours:", and not a second time at the line's end.
  if (HoursLineCarriesLine1A(d) && !secondColumn) {
    s.printKeep(QStringLiteral("Office Hours:"));
    const double room = ColumnRoom(s, s.currentX(), 11050);
    PrintRightAt(s, 11050, FitToWidth(s, mt("Line1A").trimmed(), room));
  } else {
    s.print(QStringLiteral("Office Hours:"));
  }
  for (const char* column : {"Line4", "Line5", "Line6", "Line7"})
    hoursLine(w + 100, mt(column), secondColumn ? ColumnRoom(s, w + 100, w + 2350) : edge - (w + 100));
  Font(s, 9, districtWard == QLatin1String("130"));
  hoursLine(w + 100, mt("PLine1"), edge - (w + 100));
  hoursLine(w + 100, mt("PLine2"), edge - (w + 100));
  Font(s, 9, false);
  double hoursEnd = s.currentY();
  if (secondColumn) {
    s.setCurrentY(yo);
    hoursLine(w + 1850, mt("Line1A"), edge - (w + 1850));
    for (const char* column : {"Line2A", "Line3A", "Line4A", "Line5A"})
      hoursLine(w + 2350, mt(column), edge - (w + 2350));
    hoursEnd = std::max(hoursEnd, s.currentY());
  }

  // 11. The copy label, under the longer of the two columns.
  s.setCurrentY(hoursEnd);
  s.print();
  s.setCurrentY(s.currentY() + 150);
  const double yc = WholeTwips(s.currentY());
  Font(s, 10, true);
  s.box(10950 - wc, yc, 11050, yc + 275);
  s.moveTo(11000 - wc, yc + 25);
  s.print(kCopyLabel);
  Font(s, 9, false);
  return {yo, hoursEnd, yc, s.currentY()};
}

}  // namespace

// ---------------------------------------------------------------------------
// The face.

double PrintSchoolBillFace(Surface& s, const TaxBillData& d, double o) {
  const Row& m = d.millage;
  const Row& a = d.amounts;
  const Row& t = d.municipality;
  auto mt = [&m](const char* column) { return m.text(QString::fromLatin1(column)); };
  const BodyCalendar calendar = SchoolCalendar(d);
  const QString districtWard = d.millageDistrictWard();

  // 1. The title bar.
  s.setDrawWidth(5);
  s.setBold(false);
  s.fillBox(500, o + 600, 11050, o + 950, s.foreColor());
  Font(s, 11, true);
  s.setForeColor(Qt::white);
  s.setCurrentY(o + 650);
  PrintCentred(s, 500, 11050,
               FitToWidth(s,
                          QStringLiteral("School Real Estate Tax Notice For Tax Year ") + d.taxYear +
                              QStringLiteral(" - ") + t.text(QStringLiteral("SchoolName")).trimmed(),
                          ColumnRoom(s, 500, 11050)));
  s.setForeColor(Qt::black);
  Font(s, 10, true);
  const double wc = WholeTwips(s.textWidth(kCopyLabel));
  Font(s, 9, false);
  // Office 250 sets Line1A beside Line3 on one payee line: the hours keep 100 clear of it.
  const QString lastPayeeLine =
      districtWard == QLatin1String("250") ? mt("Line3").trimmed() + QStringLiteral("  ") + mt("Line1A") : mt("Line3");
  Font(s, 9, true);
  const double lastPayeeEnd = 600 + WholeTwips(s.textWidth(lastPayeeLine.trimmed()));
  Font(s, 9, false);
  // The office hours keep their room (OfficeHoursLimit); payee lines too
  // wide for what that leaves are set smaller before them, or cut where
  // "..." shows it.
  const double hoursX = std::min(std::max(OfficeHoursColumn(s, d), lastPayeeEnd + 100), OfficeHoursLimit(s, d));

  // 2. The taxpayer. The address, the description and the payee keep clear
  // of the right-hand column (6 to 11).
  s.moveTo(500, o + 1075);
  PrintLine(s, 500, QStringLiteral("Taxes are due and payable and"));
  PrintLine(s, 500, QStringLiteral("payment is requested from:"));
  s.setCurrentY(s.currentY() + 50);
  Font(s, 9, true);
  Beside right(BillRightEdge(s));
  right.note(s, [&](Surface& p) { PrintFaceRightColumn(p, d, o, calendar, hoursX, wc); });
  PrintMailingAddress(s, d.address, 600, true, right);

  // 3. The tax table.
  Font(s, 9, true, true);
  const double rm = 3500 + s.textWidth(QStringLiteral("MILLS"));
  const double rf = 4500 + s.textWidth(QStringLiteral("FACE-TAX"));
  s.setCurrentY(s.currentY() - 100);
  s.setCurrentX(500);
  s.printKeep(QStringLiteral("DESC"));
  s.setCurrentX(3500);
  s.printKeep(QStringLiteral("MILLS"));
  PrintLine(s, 4500, QStringLiteral("FACE-TAX"));
  const double yh = WholeTwips(s.currentY());
  s.setDrawWidth(8);
  for (const auto& [word, x] : {std::pair{"DESC", 500.0}, std::pair{"MILLS", 3500.0}, std::pair{"FACE-TAX", 4500.0}})
    s.line(x, yh, x + s.textWidth(QString::fromLatin1(word)), yh);
  s.setDrawWidth(5);
  Font(s, 9, false);
  const Money school = a.money(QStringLiteral("School"));
  const Money exclusion = a.money(QStringLiteral("ExcFace"));
  const Money debt = a.money(QStringLiteral("Sch1Face"));
  const QString millMask = QStringLiteral("###.####");
  auto description = [&](const QString& text, const QString& rightOfIt) {
    PrintBillDescription(s, text, rm, rightOfIt);
  };
  const QString schoolMills = FormatMask(m.decimal(QStringLiteral("SMR")), millMask);
  s.setCurrentY(yh + 25);
  description(t.text(QStringLiteral("SchoolName")).trimmed(), schoolMills);
  PrintRightAt(s, rm, schoolMills, true);
  PrintRightAt(s, rf, FormatMask(school + exclusion, kAmountMask));
  if (!debt.isZero()) {
    // The school debt tax on its own row, with its millage where the settings hold one.
    const Decimal rate = m.decimal(QStringLiteral("S1MR"));
    const QString debtMills = rate.sign() > 0 ? FormatMask(rate, millMask) : QString();
    description(m.text(QStringLiteral("S1TaxName")).trimmed(), debtMills);
    if (!debtMills.isEmpty()) PrintRightAt(s, rm, debtMills, true);
    PrintRightAt(s, rf, FormatMask(debt, kAmountMask));
  }
  const bool exclusionRow = ExclusionApproved(d);
  description(t.text(QStringLiteral("District")) + QStringLiteral(" - ") +
                  (d.municipalityDistrictWard() == QLatin1String("130") ? t.text(QStringLiteral("SchoolName")).trimmed()
                                                                        : t.text(QStringLiteral("TwpBoro")).trimmed()),
              exclusionRow ? QStringLiteral("EXCLUSION") : QString());
  if (exclusionRow) {
    PrintRightAt(s, rm, QStringLiteral("EXCLUSION"), true);
    PrintRightAt(s, rf, FormatMask(-exclusion, kAmountMask));
  } else {
    s.print();
  }
  s.setCurrentY(s.currentY() - 175);
  PrintRightAt(s, rf, QStringLiteral("________"));
  s.setFontName(QStringLiteral("ARIAL BOLD"));
  s.setBold(true);
  s.setCurrentX(500);
  s.printKeep(QStringLiteral("PIN #: ") + MapPin(d.bill.text(QStringLiteral("Map"))));
  Font(s, 9, false);
  PrintRightAt(s, rm, QStringLiteral("TAX DUE"), true);
  PrintRightAt(s, rf, FormatMask(school + debt, kAmountMask));

  // 4. Description, assessment and Act 1.
  s.setCurrentY(s.currentY() + 100);
  PrintNameLine(s, 500, d.bill.text(QStringLiteral("Desc1")), right, true);
  s.print();
  PrintAssessmentLines(s, a);

  // 5. The payee and where delinquent taxes go.
  PrintLine(s, 500, QStringLiteral("Taxes Are Due And Payable To:"));
  s.setCurrentY(s.currentY() + 50);
  Font(s, 9, true);
  for (const QString& payee : {mt("Line1"), CollectorLine(t), mt("Line2"), lastPayeeLine})
    PrintNameLine(s, 600, payee, right);
  Font(s, 9, false);
  // The delinquency lines go under the payee once the right column is laid
  // out, so that they can keep clear of it.
  const double delinquencyTop = s.currentY() + 100;

  // 6 to 11: the right-hand column.
  const RightColumn column = PrintFaceRightColumn(s, d, o, calendar, hoursX, wc);

  // 5, continued: where delinquent taxes go. A line keeps left of the office
  // hours and of the copy label where it meets them, else goes on below.
  DelinquencyRoom room;
  room.top = room.highestTop = delinquencyTop;
  room.besideFoot = column.hoursEnd;
  room.rightEdgeAt = [&](double top, double height) {
    double limit = 11050;
    if (LineMeetsText(top, height, column.hoursTop, column.hoursEnd)) limit = std::min(limit, hoursX - 100);
    if (LineMeetsBox(top, height, column.labelTop, column.labelTop + 275)) limit = std::min(limit, 10950 - wc - 100);
    return limit;
  };
  PrintDelinquencyLines(s, d, calendar.lastDate, room);
  const double faceEnd = std::max(s.currentY(), column.labelTop + 275);
  s.moveTo(0, column.labelEnd);
  return faceEnd;
}

void PrintCouponStubs(Surface& s, double startY, const TaxBillData& d) {
  s.setFontName(QStringLiteral("ARIAL"));
  s.setFontSize(9);
  s.setCurrentY(startY);
  const BodyCalendar calendar = SchoolCalendar(d);  // read once for the three stubs
  if (WithoutInstallments(d)) {
    PrintCutLine(s);
  } else {
    PrintInstallmentStub(s, d, calendar, 3);
    PrintInstallmentStub(s, d, calendar, 2);
  }
  s.setCurrentY(std::max(startY + 3440, s.currentY()));
  PrintFullPaymentStub(s, d, calendar);
}

void PrintSchoolAddressPage(Surface& s, const TaxBillData& d, double y0) {
  const Row& b = d.bill;
  const Row& m = d.millage;
  // The return address keeps clear of the postage box beside it.
  const auto postageBox = [&d, y0](Surface& on) {
    if (d.municipality.integer(QStringLiteral("SchoolID")) == 0)
      PrintPostageBox(on, 9250, y0, 1000,
                      {QStringLiteral("     Place"), QStringLiteral("      U.S."), QStringLiteral("   Postage"),
                       QStringLiteral("      Here")},
                      9260);
    else
      PrintPostageBox(on, 8800, y0, 2200,
                      {QStringLiteral("First Class Mail"), QStringLiteral("U.S. Postage & Fees Paid"),
                       QStringLiteral("Fernhollow, PA."), QStringLiteral("Permit No. 71")},
                      0);
  };
  Beside right(BillRightEdge(s));
  right.note(s, postageBox);
  Font(s, 9, false);
  s.moveTo(1250, y0);
  s.printKeep(b.text(QStringLiteral("District")) + QLatin1Char('-') + b.text(QStringLiteral("Ward")) +
              QLatin1Char('-') + b.text(QStringLiteral("Control")) + QStringLiteral(" SC RE ") +
              b.text(QStringLiteral("BillNo")));
  s.print(ExclusionApproved(d) ? QStringLiteral("  H/F") : QString());
  PrintNameLine(s, 1250, m.text(QStringLiteral("Line1")), right);
  PrintNameLine(s, 1250,
                d.municipality.text(QStringLiteral("TwpBoro")).trimmed().toUpper() + QStringLiteral(" TAX COLL."),
                right);
  for (const char* column : {"Line2", "Line3"})
    if (!m.text(QString::fromLatin1(column)).trimmed().isEmpty())
      PrintNameLine(s, 1250, m.text(QString::fromLatin1(column)), right);
  s.print();
  const double rule = s.currentY();
  s.setDrawWidth(5);
  s.line(1250, rule, 3500, rule);
  s.moveTo(1250, rule);
  s.print(QStringLiteral("Address Service Requested"));

  Font(s, 14, true);
  s.moveTo(2500, y0 + 2000);
  s.print(QStringLiteral("*** OFFICIAL SCHOOL REAL ESTATE TAX BILL  ***"));
  Font(s, 12, false);
  s.setCurrentY(y0 + 3250);
  PrintMailingAddress(s, d.address, 2000, false, right);

  postageBox(s);
}

void PrintSchoolBill(Surface& s, const TaxBillData& d, bool addressPage, int leftMargin, int topMargin) {
  s.setPaperSize(1);
  s.setOrientation(PageOrientation::Portrait);
  s.setScaleOrigin(-leftMargin, -topMargin);
  // The stubs start at 6400, or lower when the face reaches further.
  const double faceEnd = PrintSchoolBillFace(s, d, 0);
  PrintCouponStubs(s, std::max(6400.0, WholeTwips(faceEnd + 100)), d);
  if (addressPage) {
    s.newPage();
    PrintSchoolAddressPage(s, d, 1000);
  }
  s.newPage();
  s.setScaleOrigin(0, 0);
  s.setCurrentX(0);
}
