#include "payments/ReceiptPrint.h"
#include "db/ItemRows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Items.h"
#include "db/Office.h"
#include "db/PayFlags.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "platform/Surface.h"
#include "printing/Copies.h"
#include "printing/PlacedText.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "core/PublicFunctions.h"

namespace {

// The frame every section shares.
constexpr double kLeft = 500;
constexpr double kWidth = 10550;
constexpr double kRight = kLeft + kWidth;
constexpr double kDivider = kWidth / 2 + kLeft - 30;
constexpr int kFrameWidth = 10;

const QString kMoneyMask = QStringLiteral("$#,###,###.##");
const QString kMillMask = QStringLiteral("###.000");
const QString kSignatureOffice = QStringLiteral("Dana Merriwether, Tax Collector");
const QString kSignatureLabel = QStringLiteral("Received Payment: ");

void Font(Surface& s, const QString& name, double size) {
  s.setFontName(name);
  s.setFontSize(size);
}

void PrintCentred(Surface& s, const QString& text, bool roundWidth = false) {
  double w = s.textWidth(text);
  if (roundWidth) w = std::round(w);
  s.setCurrentX((kWidth - w) / 2 + kLeft);
  s.print(text);
}

void PrintLineAt(Surface& s, double x, const QString& text) {
  s.setCurrentX(x);
  s.print(text);
}

// A name or address line of the payor or owner block, or a line of the
// property block (the municipality, a description line), ending a blank
// before the frame at `frameX` (a payor name of fifty capitals is wider than
// its half), `after` it whole: whole, smaller, with `freeLineUnder` over the
// empty line under it, or cut where "..." shows it (FitNameLine).
void PrintNameInHalf(Surface& s, double x, double frameX, const QString& text, bool freeLineUnder = false,
                     const QString& after = {}) {
  const double room = ColumnRoom(s, x, frameX);
  PrintNameLines(s, x,
                 FitNameLine(s, {}, text, after, freeLineUnder ? QList<double>{room, room} : QList<double>{room}));
}

// A city line of the payor or owner block, its state and ZIP code whole
// after the city: a city too long for its line is set smaller, or goes on
// to the empty line under it (each block has one), or gives up its end
// where "..." shows it.
void PrintCityInHalf(Surface& s, double x, double frameX, const CityLine& line) {
  PrintNameInHalf(s, x, frameX, line.city, true, line.stateAndZip);
}

void Frame(Surface& s, double x, double top, double width, double height) { s.box(x, top, x + width, top + height); }

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

qint64 WholeNumber(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

struct Receipt {
  Surface& s;
  const ReceiptParties& p;
  const Row& r;
  const ReceiptSettings& set;
  double boxTop = 0, boxBottom = 0, payorTop = 0, ownerTop = 0;
  // A valid receipt too long for its sheet leaves out the blank line that
  // stands for the VOIDED mark.
  bool shortFooter = false;

  void heading() {
    Font(s, QStringLiteral("Arial"), 14);
    s.setBold(false);
    s.setCurrentY(250);
    boxTop = 250;
    s.print();
    // The collector's lines keep a blank clear of the frame at each side.
    const auto inFrame = [&](const QString& text, const QString& after = {}) {
      const SizedLines fitted = FitNameLine(s, {}, text, after, {kWidth - 2 * s.textWidth(QStringLiteral(" "))});
      PrintNameLines(s, (kWidth - std::round(SizedWidth(s, fitted))) / 2 + kLeft, fitted);
    };
    inFrame(set.millfile.text(QStringLiteral("Line1")).trimmed());
    s.setBold(true);
    inFrame(set.twpboro.text(QStringLiteral("TwpBoro")).trimmed(), QStringLiteral(" Tax Collector"));
    s.setBold(false);
    inFrame(set.millfile.text(QStringLiteral("Line2")).trimmed());
    inFrame(set.millfile.text(QStringLiteral("Line3")).trimmed());
    s.setCurrentY(s.currentY() + 100);
    boxBottom = s.currentY();
    s.setDrawWidth(kFrameWidth);
    Frame(s, kLeft, boxTop, kWidth, boxBottom - boxTop);
    s.setDrawWidth(1);
  }

  // The left half of the payor or owner box with its label.
  void partyLabel(const QString& label) {
    Font(s, QStringLiteral("Arial"), 10);
    s.print();
    PrintLineAt(s, 600, label);
    s.setFontSize(12);
  }

  void framedHalves(double top, double bottom) {
    s.setDrawWidth(kFrameWidth);
    Frame(s, kLeft, top, kWidth, bottom - top);
    Frame(s, kDivider, top, 60, bottom - top);
    s.setDrawWidth(1);
  }

  void payorOwner(const QDate& printDay) {
    boxTop = s.currentY();
    s.setDrawWidth(kFrameWidth);
    Frame(s, kLeft, boxTop, kWidth, 250);
    s.setDrawWidth(1);
    boxTop = payorTop = s.currentY();
    s.setCurrentY(s.currentY() + 100);

    partyLabel(QStringLiteral("Payor:"));
    const bool noPayorLine = Blank(p.pAddr1) || Blank(p.pAddr2);
    if (noPayorLine) s.print();
    PrintNameInHalf(s, 1200, kDivider, p.payor);
    if (!Blank(p.pAddr1)) PrintNameInHalf(s, 1200, kDivider, p.pAddr1);
    if (!Blank(p.pAddr2)) PrintNameInHalf(s, 1200, kDivider, p.pAddr2);
    PrintCityInHalf(s, 1200, kDivider, PostalCityParts(p.pCity, p.pState, p.pZipCode, p.pZipCode2));
    if (Blank(p.pAddr1) && Blank(p.pAddr2)) s.print();
    s.setCurrentY(s.currentY() + 650);
    boxBottom = s.currentY();
    framedHalves(boxTop, boxBottom);

    boxTop = ownerTop = boxBottom;
    s.setCurrentY(boxTop + 100);
    partyLabel(QStringLiteral("Owner:"));
    if (Blank(p.addr1) || Blank(p.addr2)) s.print();
    PrintNameInHalf(s, 1200, kDivider, p.name);
    if (!Blank(p.coOwner)) PrintNameInHalf(s, 1200, kDivider, p.coOwner);
    if (!Blank(p.addr1)) PrintNameInHalf(s, 1200, kDivider, p.addr1);
    if (!Blank(p.addr2)) PrintNameInHalf(s, 1200, kDivider, p.addr2);
    PrintCityInHalf(s, 1200, kDivider, PostalCityParts(p.city, p.state, p.zipCode, p.zipCode2));
    if (Blank(p.coOwner)) s.print();
    if (Blank(p.addr1) && Blank(p.addr2)) s.print();
    s.print();
    s.print();
    // The check or reference number, whole on its line or a little smaller,
    // else on the empty line under it too, else on as many more as it takes,
    // the owner's box growing by them: a bank or a taxpayer matches the
    // payment by it.
    const double checkTop = s.currentY();
    const double line = s.textHeight();
    const double room = ColumnRoom(s, 1200, kDivider);
    const SizedLines check = FitReference(s, QStringLiteral("Check #/Cash: "), p.checknum, {}, {room, room}, 9);
    PrintSizedLines(s, 1200, check);
    s.moveTo(0, checkTop + double(std::max<qsizetype>(2, check.lines.size())) * line);
    s.setCurrentY(s.currentY() + 100);
    boxBottom = s.currentY();
    framedHalves(boxTop, boxBottom);

    // Right half of the payor box.
    s.setCurrentY(payorTop + 125);
    PrintLineAt(s, 6150, receiptNumberLine());
    PrintLineAt(s, 6150, QStringLiteral("Payment For Tax Year ") + set.millfile.text(QStringLiteral("TaxYear")));
    s.setCurrentY(s.currentY() + 125);
    s.setDrawWidth(kFrameWidth);
    const double ruleY = s.currentY();
    s.box(kDivider + 60, ruleY, kRight, ruleY);
    s.setDrawWidth(1);
    s.setCurrentY(ruleY + 150);
    s.print();
    s.setCurrentX(6150);
    s.printKeep(QStringLiteral("DATE: "));
    s.print(printDay.toString(QStringLiteral("MM/dd/yyyy")));

    // Right half of the owner box.
    Font(s, QStringLiteral("Arial"), 12);
    s.setCurrentY(ownerTop + 200);
    s.setCurrentX(6250);
    s.printKeep(QStringLiteral("Control #: ") + JoinFilled({set.twpboro.text(QStringLiteral("District")),
                                                            set.twpboro.text(QStringLiteral("Ward")), p.control},
                                                           QStringLiteral("-")));
    const QString bill = QStringLiteral("Bill #: ") + r.text(QStringLiteral("BillNo"));
    s.setCurrentX(kWidth - s.textWidth(bill));
    s.print(bill);
    PrintLineAt(s, 6250, QStringLiteral("Map #: ") + JoinFilled({p.map3, p.map4, p.map5}, QStringLiteral("-")));
    // The municipality and the description lines, each on its own line even
    // when empty; a line may go on to the line under it where that is empty
    // (a blank description line's, or the one before the assessment).
    const QStringList property = {set.twpboro.text(QStringLiteral("TwpBoro")), p.desc1, p.desc2, p.desc3};
    for (qsizetype i = 0; i < property.size(); ++i)
      PrintNameInHalf(s, 6250, kRight, property[i], i + 1 == property.size() || Blank(property[i + 1]));
    s.print();
    const qint64 land = WholeNumber(p.assLand), impr = WholeNumber(p.assImpr);
    const QString mask = QStringLiteral("###,###,###,###");
    for (const auto& [label, value] :
         {std::pair{QStringLiteral("Land:"), land}, std::pair{QStringLiteral("Impr:"), impr},
          std::pair{QStringLiteral("Total:"), land + impr}}) {
      s.setCurrentX(6250);
      s.printKeep(label);
      PrintLineAt(s, 8250, FormatRightAligned(value, mask));
    }
  }

  // Column cells of the tax table: left edge and width.
  static constexpr std::array<std::pair<double, double>, 7> kCells = {
      {{500, 800}, {1300, 2550}, {3850, 1440}, {5290, 1440}, {6730, 1440}, {8170, 1440}, {9610, 1440}}};

  // A band of the full width under the last frame, then a box for a title
  // line; boxTop and boxBottom stand at the title box, line width 10.
  void bandAndTitleBox(double band) {
    s.setDrawWidth(kFrameWidth);
    Frame(s, kLeft, boxBottom, kWidth, band);
    boxTop = s.currentY();
    Frame(s, kLeft, boxTop, kWidth, 400);
    boxBottom = s.currentY();
  }

  void tableHeading(const QString& title) {
    bandAndTitleBox(125);
    s.setFontSize(12);
    s.setBold(true);
    s.setCurrentY(boxTop + 100);
    PrintCentred(s, title);
    boxTop = boxBottom;
    for (const auto& [x, w] : kCells) Frame(s, x, boxTop, w, 400);
    s.setDrawWidth(1);
    boxBottom = boxTop + 400;
    s.setFontSize(10);
    s.setBold(true);
    const QStringList heads = {QStringLiteral("YEAR"), QStringLiteral("DESCRIPTION"), QStringLiteral("MILLS"),
                               QStringLiteral("FACE"), QStringLiteral("DISCOUNT"),    QStringLiteral("PENALTY"),
                               QStringLiteral("TOTAL")};
    s.setCurrentY(boxTop + 100);
    PrintLineAt(s, (kCells[0].second - s.textWidth(heads[0])) / 2 + kCells[0].first, heads[0]);
    s.setCurrentY(boxTop + 100);
    for (int i = 1; i < 7; ++i) {
      s.setCurrentX((kCells[size_t(i)].second - s.textWidth(heads[i])) / 2 + kCells[size_t(i)].first);
      s.printKeep(heads[i]);
    }
    s.print();
    s.setBold(false);
  }

  void tableRow(const QStringList& t) {
    static constexpr std::array<double, 5> kEnds = {5140, 6580, 8020, 9460, 10900};
    s.setFontSize(10);
    s.setBold(false);
    s.setCurrentX((800 - s.textWidth(t[0])) / 2 + 500);
    s.printKeep(t[0]);
    // The description keeps a blank clear of its cell's right edge.
    PrintInColumn(s, 1550, kCells[2].first, t[1]);
    for (int i = 0; i < 5; ++i) {
      s.setCurrentX(kEnds[size_t(i)] - s.textWidth(t[i + 2]));
      s.printKeep(t[i + 2]);
    }
    s.print();
  }

  void totalLine(const QString& amount) {
    s.setCurrentY(boxTop + 100);
    s.setFontSize(10);
    s.setBold(true);
    PrintLineAt(s, (1440 - s.textWidth(QStringLiteral("TOTAL"))) / 2 + 8170, QStringLiteral("TOTAL"));
    s.setCurrentX((1440 - s.textWidth(QStringLiteral("PAYMENT:"))) / 2 + 8170);
    s.printKeep(QStringLiteral("PAYMENT:"));
    PrintLineAt(s, 10900 - s.textWidth(amount), amount);
    s.setBold(false);
    s.setCurrentY(s.currentY() + 100);
    s.setDrawWidth(kFrameWidth);
    boxBottom = s.currentY() + 100;
    Frame(s, 500, boxTop, 7670, boxBottom - boxTop);
    Frame(s, 8170, boxTop, 1440, boxBottom - boxTop);
    Frame(s, 9610, boxTop, 1440, boxBottom - boxTop);
    boxTop = boxBottom;
    s.setDrawWidth(1);
  }

  QString money(Money m) const { return FormatRightAligned(m, kMoneyMask); }
  QString mills(const Decimal& d) const { return FormatRightAligned(d, kMillMask); }
  Money col(const char* name) const { return r.money(QString::fromLatin1(name)); }

  // The rows of the table, one for each item the receipt pays.
  std::vector<QStringList> taxRows() const {
    const QString year = set.millfile.text(QStringLiteral("TaxYear"));
    const BillPayFlags flags = ReadBillPayFlags(r);
    const PayFlag c = flags.county, t = flags.municipal, sc = flags.school;
    const Decimal lmr = set.millfile.decimal(QStringLiteral("LMR"));
    std::vector<QStringList> rows;
    // One row: description, mills, face, discount (shown at level D), penalty (shown when `penalty`).
    auto itemRow = [&](const QString& desc, const QString& millText, Money face, Money disc, Money pen, bool showDisc,
                       bool showPen) {
      rows.push_back({year, desc, millText, money(face), showDisc ? money(disc) : QString(),
                      showPen ? money(pen) : QString(), money(face + disc + pen)});
    };
    if (c.isSet()) {
      itemRow(QStringLiteral("COUNTY"), mills(lmr + set.countyMills), col("County") + col("Library"),
              col("DCounty") + col("DLibrary"), col("PCounty") + col("PLibrary"), c == PayFlag::Discount,
              c == PayFlag::Penalty);
      if (!lmr.isZero()) rows.push_back({year, QStringLiteral("LIBRARY"), {}, {}, {}, {}, {}});
      // The county debt has its row, so that the rows add up to the total payment.
      if (!col("C1Face").isZero())
        itemRow(set.countyDebtName, mills(set.countyDebtMills), col("C1Face"), col("DC1Face"), col("PC1Face"),
                c == PayFlag::Discount, c == PayFlag::Penalty);
    }
    if (t.isSet()) {
      const QString bt = set.twpboro.text(QStringLiteral("BTFlag"));
      const QString desc = bt == QStringLiteral("T")   ? QStringLiteral("TOWNSHIP")
                           : bt == QStringLiteral("B") ? QStringLiteral("BOROUGH")
                           : bt == QStringLiteral("C") ? QStringLiteral("CITY")
                                                       : QString();
      itemRow(desc, mills(set.millfile.decimal(QStringLiteral("TMR"))), col("Twp"), col("DTwp"), col("PTwp"),
              t == PayFlag::Discount, t == PayFlag::Penalty);
      for (int i = 0; i < 3; ++i) {
        const TaxItem& item = kTaxItems[size_t(Item::Special1) + size_t(i)];
        if (col(item.face).isZero()) continue;
        itemRow(set.specialNames.value(i), mills(set.specialMills[size_t(i)]), col(item.face), col(item.discount),
                col(item.penalty), t == PayFlag::Discount, t == PayFlag::Penalty);
      }
    }
    if (sc.isSet()) {
      bool installmentPenalty = false;
      for (const PayFlag& f : flags.installments)
        if (f == PayFlag::Penalty) installmentPenalty = true;
      itemRow(QStringLiteral("SCHOOL"), mills(set.millfile.decimal(QStringLiteral("SMR"))), col("School"),
              col("DSchool"), col("PSchool"), sc == PayFlag::Discount,
              sc == PayFlag::Penalty || (sc == PayFlag::Installments && installmentPenalty));
      if (!col("Sch1Face").isZero())
        itemRow(set.millfile.text(QStringLiteral("S1TaxName")), mills(set.millfile.decimal(QStringLiteral("S1MR"))),
                col("Sch1Face"), col("DSch1Face"), col("PSch1Face"), sc == PayFlag::Discount, sc == PayFlag::Penalty);
    }
    return rows;
  }

  QString totalPayment() const {
    Money total;
    for (const auto& a : ItemAmountsOf(r).items) total += a.face + a.discount + a.penalty;
    return money(total);
  }

  // How far down the total line and the footer reach, drawn from y 0: the
  // room the receipt keeps for them under its last row.
  double closingHeight(bool duplicate, bool shortened) const {
    RecordingSurface probe(s.pageWidth(), 1e7);
    Receipt rest{probe, p, r, set};
    rest.shortFooter = shortened;
    probe.setFontSize(10);
    rest.totalLine(totalPayment());
    rest.footer(duplicate);
    return rest.boxBottom;
  }

  // The lowest y a frame may reach on the sheet: the printable height less
  // half a frame's line.
  double sheetBottom() const { return s.pageHeight() - kFrameWidth * 1440.0 / 600.0; }

  // The rows' frame: from boxTop, the rows from boxTop + 100, 100 below the last.
  void rowsFrame(const std::vector<QStringList>& rows, size_t from, size_t to) {
    s.setCurrentY(boxTop + 100);
    for (size_t i = from; i < to; ++i) tableRow(rows[i]);
    s.setCurrentY(s.currentY() + 100);
    boxBottom = s.currentY();
    s.setDrawWidth(kFrameWidth);
    Frame(s, kLeft, boxTop, kWidth, boxBottom - boxTop);
    s.setDrawWidth(1);
    boxTop = boxBottom;
  }

  // The top of a receipt's next sheet: the heading again and the receipt's
  // number, so that the sheet is known for the receipt's second one.
  void continuationHeading() {
    heading();
    bandAndTitleBox(250);
    s.setDrawWidth(1);
    Font(s, QStringLiteral("Arial"), 12);
    s.setBold(false);
    s.setCurrentY(boxTop + 100);
    PrintCentred(s, receiptNumberLine() + QStringLiteral(" (continued)"));
  }

  QString receiptNumberLine() const {
    const QString recnum = r.text(QStringLiteral("Recnum"));
    return QStringLiteral("Receipt #: ") + recnum.mid(0, 4) + '-' + recnum.mid(4, 2) + '-' + recnum.mid(6, 2) + '-' +
           recnum.mid(8, 4);
  }

  // The table, then the total payment. A valid receipt whose footer would
  // not fit under its rows shortens the footer; rows that would still push the
  // total line or the footer off the sheet go on to a second sheet, under the heading, the
  // receipt's number and the table's heading again; a sheet then closes with
  // its rows' frame, and the receipt still ends with its footer.
  void taxTable(bool duplicate) {
    const QString title =
        QStringLiteral("REAL ESTATE TAX PAYMENT - TAX YEAR ") + set.millfile.text(QStringLiteral("TaxYear"));
    const std::vector<QStringList> rows = taxRows();
    double closing = closingHeight(duplicate, false);
    s.setFontSize(10);
    s.setBold(false);
    const double rowHeight = s.textHeight();
    tableHeading(title);
    const auto fitting = [&](double height) { return height < 0 ? size_t(0) : size_t(height / rowHeight); };
    if (fitting(sheetBottom() - boxBottom - 200 - closing) < rows.size()) {
      const double shorter = closingHeight(duplicate, true);
      if (fitting(sheetBottom() - boxBottom - 200 - shorter) >= rows.size()) {
        shortFooter = true;
        closing = shorter;
      }
    }
    bool freshSheet = false;
    for (size_t next = 0;;) {
      boxTop = boxBottom;
      const double room = sheetBottom() - boxTop - 200;  // the rows' frame keeps 100 above and below them
      const size_t rest = rows.size() - next;
      const size_t here = std::min(rest > 0 ? rest - 1 : 0, fitting(room));
      if (fitting(room - closing) >= rest || (freshSheet && here == 0)) {
        rowsFrame(rows, next, rows.size());
        break;
      }
      if (here > 0) rowsFrame(rows, next, next + here);
      next += here;
      s.newPage();
      continuationHeading();
      tableHeading(title);
      freshSheet = true;
    }
    totalLine(totalPayment());
  }

  void footer(bool duplicate) {
    const double top = s.currentY();
    s.print();
    s.setCurrentY(s.currentY() + 100);
    s.setFontSize(16);
    s.setBold(true);
    if (duplicate)
      PrintCentred(s, QStringLiteral("DUPLICATE RECEIPT"));
    else
      s.print();
    s.setFontSize(9);
    s.print();

    // "Your payment was credited on 04/15/19. (County paid at Discount. ...)"; no
    // body named, the sentence ends at the date; no date, it ends at "credited".
    const QStringList levels = {QStringLiteral("Discount"), QStringLiteral("Face"), QStringLiteral("Penalty")};
    QStringList phrases;
    auto phrase = [&](const QString& body, const QString& text) {
      const PayFlag flag = PayFlag::fromText(text);
      const int i = flag == PayFlag::Discount ? 0 : flag == PayFlag::Face ? 1 : flag == PayFlag::Penalty ? 2 : -1;
      if (i >= 0 && !body.isEmpty()) phrases << body + QStringLiteral(" paid at ") + levels[i] + QStringLiteral(".");
    };
    phrase(QStringLiteral("County"), r.text(QStringLiteral("CPayFlag")));
    const QString bt = set.twpboro.text(QStringLiteral("BTFlag"));
    phrase(bt == QStringLiteral("T")   ? QStringLiteral("Township")
           : bt == QStringLiteral("B") ? QStringLiteral("Borough")
           : bt == QStringLiteral("C") ? QStringLiteral("City")
                                       : QString(),
           r.text(QStringLiteral("TPayFlag")));
    phrase(QStringLiteral("School"), r.text(QStringLiteral("SPayFlag")));
    const QString received = r.date(QStringLiteral("RDate")).toString(QStringLiteral("MM/dd/yy"));
    QString text = received.isEmpty()
                       ? QStringLiteral("Your payment was credited.")
                       : QStringLiteral("Your payment was credited on ") + received + QStringLiteral(".");
    if (!phrases.isEmpty()) text += QStringLiteral(" (") + phrases.join(QLatin1Char(' ')) + QStringLiteral(")");
    PrintCentred(s, text);
    s.print();

    s.setFontSize(48);
    const QString voided = r.text(QStringLiteral("VDate")).trimmed();
    if (!voided.isEmpty())
      PrintCentred(s, QStringLiteral("VOIDED ") + ShowDate(QVariant(voided)));
    else if (!shortFooter)
      s.print();
    s.setFontSize(10);
    s.print();
    double sigTop = s.currentY();
    const QString line1 = set.millfile.text(QStringLiteral("Line1"));
    if (line1 == kSignatureOffice) {
      Font(s, QStringLiteral("Arial"), 9);
      const double label = std::round(s.textWidth(kSignatureLabel));
      Font(s, QStringLiteral("Script MT Bold"), 14);
      s.setBold(true);
      s.setFontTransparent(true);
      s.setCurrentY(sigTop);
      PrintLineAt(s, (kWidth - s.textWidth(line1)) / 2 + kLeft + label / 2, line1);
      Font(s, QStringLiteral("Arial"), 9);
      s.setBold(false);
      sigTop = s.currentY() - 150;
    }
    s.setCurrentY(sigTop + 200);
    Font(s, QStringLiteral("Arial"), 9);
    const double label = std::round(s.textWidth(kSignatureLabel));
    PrintCentred(s, kSignatureLabel + QString(46, '_'));
    const QString title = QStringLiteral("Tax Collector");
    PrintLineAt(s, (kWidth - s.textWidth(title)) / 2 + kLeft + label / 2, title);
    s.setFontSize(12);
    s.print();
    s.print();
    s.setBold(true);
    s.setItalic(true);
    s.setUnderline(true);
    PrintCentred(s, QStringLiteral("Thank you for your payment!"));
    s.setCurrentY(s.currentY() + 150);
    s.setBold(false);
    s.setItalic(false);
    s.setUnderline(false);
    s.print();
    Font(s, QStringLiteral("Arial"), 12);
    boxBottom = s.currentY();
    s.setDrawWidth(kFrameWidth);
    Frame(s, kLeft, top, kWidth, boxBottom - top);
    s.setDrawWidth(1);
  }
};

ReceiptParties& refundParties() {
  static ReceiptParties p;
  return p;
}

}  // namespace

const ReceiptParties& RefundParties() { return refundParties(); }
void SetRefundParties(const ReceiptParties& parties) { refundParties() = parties; }
void ClearRefundParties() { refundParties() = ReceiptParties{}; }

ReceiptParties ReceiptPartiesFromRows(const Row& receipt, const Row& bill) {
  ReceiptParties p;
  auto t = [](const Row& r, const char* c) { return r.text(QString::fromLatin1(c)); };
  p.control = t(receipt, "Control");
  p.map3 = t(receipt, "Map3");
  p.map4 = t(receipt, "Map4");
  p.map5 = t(receipt, "Map5");
  p.name = t(bill, "Name");
  p.coOwner = t(bill, "CoOwner");
  p.addr1 = t(bill, "Addr1");
  p.addr2 = t(bill, "Addr2");
  p.city = t(bill, "City");
  p.state = t(bill, "State");
  p.zipCode = t(bill, "ZipCode");
  p.zipCode2 = t(bill, "ZipCode2");
  p.desc1 = t(bill, "Desc1");
  p.desc2 = t(bill, "Desc2");
  p.desc3 = t(bill, "Desc3");
  p.assLand = QString::number(bill.integer(QStringLiteral("AssLand")));
  p.assImpr = QString::number(bill.integer(QStringLiteral("AssImpr")));
  p.payor = t(receipt, "Payor");
  p.pAddr1 = t(receipt, "PAddr1");
  p.pAddr2 = t(receipt, "PAddr2");
  p.pCity = t(receipt, "PCity");
  p.pState = t(receipt, "PState");
  p.pZipCode = t(receipt, "PZipCode");
  p.pZipCode2 = t(receipt, "PZipCode2");
  p.checknum = t(receipt, "Checknum");
  p.billNo = t(receipt, "BillNo");
  p.adjNo = QString::number(receipt.integer(QStringLiteral("AdjNo")));
  return p;
}

std::optional<ReceiptSettings> ReadReceiptSettings(Db& db, const Row& twpboro) {
  auto county = CountyMillfile(db);
  auto office = OfficeMillfile(db);
  if (!county || !office) return std::nullopt;
  ReceiptSettings set;
  set.twpboro = twpboro;
  set.millfile = *office;
  set.countyMills = county->decimal(QStringLiteral("SMR"));
  set.countyDebtName = county->text(QStringLiteral("S1TaxName")).trimmed();
  set.countyDebtMills = county->decimal(QStringLiteral("S1MR"));
  const Rows specials = OfficeSpecialTaxes(db);
  for (size_t i = 0; i < specials.size() && i < 4; ++i) {
    set.specialNames << specials[i].text(QStringLiteral("Desc1")).trimmed();
    set.specialMills[i] = specials[i].decimal(QStringLiteral("Mill"));
  }
  return set;
}

void DrawReceipt(Surface& s, const ReceiptParties& parties, const Row& receipt, const ReceiptSettings& settings,
                 const QDate& printDay, bool duplicate) {
  s.setOrientation(PageOrientation::Portrait);
  s.setPaperSize(1);
  s.setCurrentX(0);
  s.setFont(SurfaceFont{});
  Receipt page{s, parties, receipt, settings};
  page.heading();
  page.payorOwner(printDay);
  page.taxTable(duplicate);
  page.footer(duplicate);
}

bool PrintReceipt(Db& db, const ReceiptParties& parties, const Row& receipt, const Row& twpboro, int copies,
                  bool duplicate) {
  if (!ChoosePrinter(db, PrinterRole::Receipt, QString::fromLatin1(kNoReceiptPrinter))) return false;
  auto settings = ReadReceiptSettings(db, twpboro);
  if (!settings) {
    MsgBox(QStringLiteral("The office's settings rows are missing; the receipt cannot be printed. "
                          "Receipt NOT printed."),
           MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Print Receipt"));
    return false;
  }
  auto job = openPrintJob(PrinterRole::Receipt, QStringLiteral("Receipt ") + receipt.text(QStringLiteral("Recnum")));
  const QDate today = Clock::today();
  for (int copy = 1; copy <= copies; ++copy) {
    if (copy > 1) job->newPage();
    DrawReceipt(*job, parties, receipt, *settings, today, duplicate);
  }
  job->setCurrentX(0);
  job->endDoc();
  if (job->ok()) return true;
  // The printer has said what failed; the office is told what it means here.
  MsgBox(QStringLiteral("Receipt NOT printed."), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Print Receipt"));
  return false;
}

std::optional<int> AskReceiptCopies() {
  CopiesQuestion q;
  q.prompt = QStringLiteral("Enter the number of receipts to print:");
  q.title = QStringLiteral("Print Receipt");
  q.defaultAnswer = QStringLiteral("1");
  q.cancelQuestion = QStringLiteral("Are you sure you want to cancel the printing of this receipt?");
  q.cancelTitle = QStringLiteral("Cancel Print Receipt");
  q.notPrinted = QStringLiteral("Receipt NOT printed.");
  q.notNumeric = QStringLiteral("Number Of Receipts Must Be Numeric.");
  q.outOfRange = QStringLiteral("Invalid Number Of Receipts. Number must be between 0 and 9.");
  q.notPrintedTitle = q.notNumericTitle = q.outOfRangeTitle = QStringLiteral("Print Receipt");
  return AskCopies(q);
}
