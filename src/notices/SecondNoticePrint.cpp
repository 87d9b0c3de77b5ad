#include "notices/SecondNoticePrint.h"

#include "db/Calendar.h"
#include "core/Dates.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/PlacedText.h"
#include "core/PublicFunctions.h"

namespace {

const QString kAmountMask = QStringLiteral("$#,###,###,##0.00");
const QString kAgency = QStringLiteral("Brightwater Tax Services, Inc.");

constexpr double kBillX = 1000;
constexpr double kControlX = 2500;
constexpr double kFaceRight = 7000;
constexpr double kPenaltyRight = 9000;
constexpr double kRuleLeft = 1000;
constexpr double kRuleRight = 11000;
constexpr double kPostageBoxX = 8800;  // the mailer panel's
constexpr double kSentenceX = 800;     // the reminder's sentences

void At(Surface& s, double x, const QString& text, bool endLine) {
  s.setCurrentX(x);
  if (endLine)
    s.print(text);
  else
    s.printKeep(text);
}

void RightAt(Surface& s, double right, const QString& text, bool endLine) {
  At(s, right - s.textWidth(text), text, endLine);
}

QString ShortYearDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("M/d/yy")) : QString(); }

void Rule(Surface& s, double left, double right) {
  s.setDrawWidth(10);
  const double y = s.currentY();
  s.line(left, y, right, y);
}

bool BlankText(const QString& t) { return t.trimmed().isEmpty(); }

// The right edge of the printable area, in the drawing's own coordinates.
double RightEdge(const Surface& s) { return s.pageWidth() + s.scaleLeft(); }

// The owner's name and address lines at x, each to end at `right` whole,
// smaller or cut where "..." shows it (FitNameLine): City without trailing
// blanks, State, ZipCode and ZipCode2 on the last line, of which only the
// city gives way. A blank address line is left out.
void PrintOwner(Surface& s, double x, const NoticeBill& b, double right) {
  auto line = [&](const QString& text) { PrintNameLine(s, x, text, right - x); };
  line(b.name);
  if (!BlankText(b.addr1)) line(b.addr1);
  if (!BlankText(b.addr2)) line(b.addr2);
  const CityLine city = MailingCityLine(b.city, b.state, b.zipCode, b.zipCode2);
  PrintNameLines(s, x, FitNameLine(s, {}, city.city, city.stateAndZip, {right - x}));
}

// The collector's first line: the late bill's for the school, the regular bill's for the municipality.
QString CollectorLine(NoticeKind kind, const NoticeDistrict& d, int n) {
  return d.settings.text((kind == NoticeKind::School ? QStringLiteral("LateLine%1") : QStringLiteral("Line%1")).arg(n));
}

QString MunicipalityWord(const NoticeDistrict& d) {
  return d.municipality.text("BTFlag") == QLatin1String("T") ? QStringLiteral("Township") : QStringLiteral("Borough");
}

// A line of the reminder's sentences that would run past the sheet's right
// edge (a long district name in the first sentence) hands its last words to
// the front of the next line of its paragraph (a line that is not blank and
// starts where it starts), or to a line of their own after the paragraph's
// last. The collector's lines under the sentences are not running text: each
// is cut where it is printed.
void CarryWordsPastTheEdge(const Surface& s, std::vector<NoticeTextLine>& lines, double right) {
  for (size_t i = 0; i < lines.size(); ++i) {
    NoticeTextLine& line = lines[i];
    if (line.x != kSentenceX) continue;
    const qsizetype fitting = FittingLength(s, line.text, right - line.x);
    if (fitting == line.text.size()) continue;
    const QString kept = line.text.left(WordBreak(line.text, fitting));
    if (kept.trimmed().isEmpty()) continue;
    const QString carried = line.text.mid(kept.size()).trimmed();
    line.text = kept;
    if (i + 1 < lines.size() && !lines[i + 1].text.isEmpty() && lines[i + 1].x == kSentenceX)
      lines[i + 1].text = carried + ' ' + lines[i + 1].text;
    else
      lines.insert(lines.begin() + qsizetype(i) + 1, {kSentenceX, carried});
  }
}

}  // namespace

std::vector<NoticeTextLine> NoticeReminderText(NoticeKind kind, const NoticeDistrict& d, const QDate& today,
                                               const QString& mailDate) {
  const bool school = kind == NoticeKind::School;
  // The days the letter names are those of the calendar its body follows, as
  // in the table under it (November 30, December 1 and December 31 of the
  // run's year when a day is missing from the settings).
  const BodyCalendar c = CalendarOf(d.settings, school ? Body::School : Body::Municipal);
  const auto day = [&](const QDate& date, int month, int dayOfMonth, const char* form) {
    const QDate shown = date.isValid() ? date : QDate(today.year(), month, dayOfMonth);
    return shown.toString(QString::fromLatin1(form)).toUpper();
  };
  const QString lastFace = day(c.faceDate2, 11, 30, "MMMM d, yyyy");
  const QString firstPenalty = day(c.penDate, 12, 1, "MMMM d");
  const QString lastDay = day(c.lastDate, 12, 31, "MMMM d");
  const QString lastYear = day(c.lastDate, 12, 31, "yyyy");
  const auto mailed = ParseTypedDate(mailDate);
  const QString mailText = mailed ? ShortDate(*mailed) : mailDate;
  const QString body = school ? d.municipality.text("SchoolName") : d.municipality.text("TwpBoro");
  std::vector<NoticeTextLine> lines = {
      {800, QStringLiteral("YOU ARE RECEIVING THIS NOTICE BECAUSE YOUR ") + body.trimmed().toUpper() +
                QStringLiteral(" REAL ESTATE")},
      {800, QStringLiteral("TAXES REMAIN UNPAID AS OF ") + today.toString(QStringLiteral("MM/dd/yyyy")) +
                QStringLiteral(".")},
      {800, QString()},
  };
  if (school) {
    lines.push_back(
        {800, QStringLiteral("THIS REMINDER IS PROVIDED TO ALERT YOU THAT YOUR TAXES CAN BE PAID ON OR BEFORE")});
    lines.push_back({800, lastFace + QStringLiteral(" WITHOUT PENALTY.  TAXES PAID BETWEEN ") + firstPenalty +
                              QStringLiteral(" AND ") + lastDay + ' ' + lastYear});
    lines.push_back({800, QStringLiteral("WILL BE ASSESSED A ") + QString::number(d.settings.integer("SP")) +
                              QStringLiteral("% PENALTY AS STATED ON YOUR TAX BILL.  AFTER ") + lastDay +
                              QStringLiteral(", ") + lastYear + QStringLiteral(" YOUR")});
    lines.push_back(
        {800,
         QStringLiteral("TAX BILL WILL BE CONSIDERED DELINQUENT AND TURNED OVER TO QUILLFIELD LAW ASSOCIATES FOR")});
  } else {
    lines.push_back({800, QStringLiteral("THIS REMINDER IS PROVIDED TO ALERT YOU THAT YOUR TAXES CAN BE PAID BY ") +
                              lastDay + QStringLiteral(", ") + lastYear});
    lines.push_back({800, QStringLiteral("IN THE PENALTY PERIOD.  AFTER ") + lastDay + QStringLiteral(", ") + lastYear +
                              QStringLiteral(", YOUR ") + lastYear + QStringLiteral(" TAX BILL WILL BE CONSIDERED")});
    lines.push_back({800, QStringLiteral("DELINQUENT AND TURNED OVER TO THE MARROWDALE COUNTY TAX CLAIM BUREAU FOR")});
  }
  lines.push_back({800, QStringLiteral("COLLECTION.  IF YOU HAVE ANY QUESTIONS, PLEASE CONTACT:")});
  lines.push_back({800, QString()});
  for (int n = 1; n <= 3; ++n) lines.push_back({3000, CollectorLine(kind, d, n)});
  lines.push_back({3000, d.settings.text(school ? "LateTCPhone" : "TCPhone")});
  lines.push_back({800, QString()});
  lines.push_back(
      {800, QStringLiteral("IF YOUR REAL ESTATE TAXES ARE TO BE PAID FROM AN ESCROW ACCOUNT ESTABLISHED IN")});
  lines.push_back({800, QStringLiteral("CONNECTION WITH YOUR MORTGAGE, YOU SHOULD CONTACT THE COMPANY MANAGING YOUR")});
  lines.push_back({800, QStringLiteral("ESCROW ACCOUNT.")});
  lines.push_back({800, QString()});
  lines.push_back(
      {800,
       (school ? QStringLiteral("THIS IS THE SCHOOL DISTRICT PORTION OF YOUR REAL ESTATE TAXES ORIGINALLY MAILED ON ")
               : QStringLiteral("THIS IS THE MUNICIPAL PORTION OF YOUR REAL ESTATE TAXES ORIGINALLY MAILED ON ")) +
           mailText + QStringLiteral(".")});
  lines.push_back(
      {800, QStringLiteral("IF YOU REQUIRE A COPY OF YOUR TAX BILL, PLEASE CONTACT YOUR TAX COLLECTOR AT THE NUMBER")});
  lines.push_back(
      {800, QStringLiteral("LISTED ABOVE.  IF YOU RECENTLY MAILED YOUR PAYMENT, PLEASE DISREGARD THIS NOTICE.")});
  lines.push_back({800, QString()});
  return lines;
}

void PrintNoticeAddressBlock(Surface& s, const NoticeBill& b) {
  s.setFontName(QStringLiteral("ARIAL"));
  s.setFontSize(12);
  s.setBold(false);
  s.setCurrentY(750);
  for (int i = 0; i < 7; ++i) s.print();
  PrintOwner(s, 1500, b, RightEdge(s));
  if (BlankText(b.addr1)) s.print();
  if (BlankText(b.addr2)) s.print();
  s.print();
}

void PrintNoticeTableHeading(Surface& s, NoticeKind kind, const NoticeDistrict& d, double top) {
  s.setCurrentY(top);
  s.setFontSize(10);
  s.setBold(false);
  for (int i = 0; i < 4; ++i) s.print();
  const QString word = kind == NoticeKind::School ? QStringLiteral("School") : MunicipalityWord(d).trimmed();
  At(s, kBillX, QStringLiteral("Bill #"), false);
  At(s, kControlX, QStringLiteral("Control #"), false);
  RightAt(s, kFaceRight, word + QStringLiteral(" Face"), false);
  RightAt(s, kPenaltyRight, word + QStringLiteral(" Penalty"), true);
  // The periods of the calendar the letter's taxing body follows.
  const BodyCalendar c = CalendarOf(d.settings, kind == NoticeKind::School ? Body::School : Body::Municipal);
  s.setFontSize(8);
  // A date the calendar lacks takes its words and parentheses along.
  const QString lastFace = ShortYearDate(c.faceDate2);
  const QString penaltyPeriod =
      JoinFilled({ShortYearDate(c.penDate), ShortYearDate(c.lastDate)}, QStringLiteral(" to "));
  RightAt(s, kFaceRight, lastFace.isEmpty() ? QString() : QStringLiteral("(Before ") + lastFace + QStringLiteral(")"),
          false);
  RightAt(s, kPenaltyRight,
          penaltyPeriod.isEmpty() ? QString() : QStringLiteral("(") + penaltyPeriod + QStringLiteral(")"), true);
  s.setFontSize(10);
  s.setCurrentY(s.currentY() + 100);
  Rule(s, kRuleLeft, kRuleRight);
  s.setCurrentY(s.currentY() + 200);
}

void PrintNoticeBillRow(Surface& s, const NoticeRow& row) {
  At(s, kBillX, row.billNo, false);
  At(s, kControlX, row.district + QStringLiteral("-") + row.control, false);
  RightAt(s, kFaceRight, FormatMask(row.face, kAmountMask), false);
  RightAt(s, kPenaltyRight, FormatMask(row.penalty, kAmountMask), true);
}

void PrintNoticeTotals(Surface& s, const NoticeLetter& letter) {
  s.setCurrentY(s.currentY() + 100);
  Rule(s, kRuleLeft, kRuleRight);
  s.setCurrentY(s.currentY() + 200);
  At(s, kBillX, QStringLiteral("Totals"), false);
  RightAt(s, kFaceRight, FormatMask(letter.faceTotal, kAmountMask), false);
  RightAt(s, kPenaltyRight, FormatMask(letter.penaltyTotal, kAmountMask), true);
}

void PrintSecondNotice(Surface& s, NoticeKind kind, const NoticeLetter& letter, const QDate& today,
                       const QString& mailDate) {
  PrintNoticeAddressBlock(s, letter.owner);
  s.setFontName(QStringLiteral("ARIAL"));
  s.setFontSize(10);
  s.setBold(true);
  std::vector<NoticeTextLine> text = NoticeReminderText(kind, *letter.district, today, mailDate);
  const double right = RightEdge(s);
  CarryWordsPastTheEdge(s, text, right);
  // A word too long for a whole line is cut at the edge; a collector's line
  // is set smaller or cut where "..." shows it.
  for (const NoticeTextLine& line : text) {
    if (line.text.isEmpty())
      s.print();
    else if (line.x == kSentenceX)
      At(s, line.x, FitWordsToWidth(s, line.text, right - line.x), true);
    else
      PrintNameLine(s, line.x, line.text, right - line.x);
  }
  s.setFontSize(10);
  s.setBold(false);
  PrintNoticeTableHeading(s, kind, *letter.district, 8100);
  // The sheet ends at the bottom of the printable area, in the drawing's own coordinates.
  const double bottom = s.pageHeight() + s.scaleTop();
  auto room = [&](double needed) {
    if (s.currentY() + needed <= bottom) return;
    s.newPage();
    PrintNoticeTableHeading(s, kind, *letter.district, 0);
  };
  for (const NoticeRow& row : letter.rows) {
    room(s.textHeight());
    PrintNoticeBillRow(s, row);
  }
  room(300 + s.textHeight());
  PrintNoticeTotals(s, letter);
}

NoticePrintRun PrintSecondNoticeRun(Db& db, const NoticeRunOptions& options, const NoticePrintOptions& print,
                                    const std::function<std::unique_ptr<Surface>()>& openJob,
                                    const std::function<void(const NoticeBill&)>& examined) {
  NoticePrintRun result{StreamSecondNotices(db, options, {}, examined)};
  if (result.run.stopped() || result.run.letterCount == 0) return result;
  std::unique_ptr<Surface> job = openJob();
  job->setOrientation(PageOrientation::Portrait);
  job->setPaperSize(1);
  if (options.kind == NoticeKind::School) job->setDuplex(true);  // a printer that refuses prints one side
  // The margins move the whole letter: the scale starts at minus the margins.
  job->setScaleOrigin(-print.leftMargin, -print.topMargin);
  job->setCurrentX(0);
  result.run = StreamSecondNotices(
      db, options,
      [&](const NoticeLetter& letter) {
        PrintSecondNotice(*job, options.kind, letter, print.today, print.mailDate);
        job->newPage();
      },
      examined);
  // The file changed under the run after it was checked: nothing is printed.
  if (result.run.stopped()) {
    job->abortDoc();
    return result;
  }
  job->endDoc();
  result.printed = job->ok();
  return result;
}

void PrintNoticeSummary(Surface& s, NoticeKind kind, qint64 mailers, qint64 controls, const NoticeDistrict& d) {
  const QString countMask = QStringLiteral("#,###,###,##0");
  s.setCurrentY(1000);
  s.setFontSize(14);
  s.setBold(true);
  const QString collector = CollectorLine(kind, d, 1);
  At(s, 1000,
     FitToWidth(s,
                collector.trimmed() == kAgency
                    ? collector
                    : d.district + QStringLiteral("-") + d.ward + QStringLiteral("  ") + d.municipality.text("TwpBoro"),
                RightEdge(s) - 1000),
     true);
  At(s, 1000, QStringLiteral("Summary Of Second Notices Printed"), true);
  s.setFontSize(10);
  s.setBold(false);
  for (int i = 0; i < 3; ++i) s.print();
  At(s, 1000, QStringLiteral("Total Number Of Mailers:"), false);
  RightAt(s, 4500, FormatMask(Decimal::fromInt(mailers), countMask), true);
  At(s, 1000, QStringLiteral("Total Number Of Control #'s:"), false);
  RightAt(s, 4500, FormatMask(Decimal::fromInt(controls), countMask), true);
  for (int i = 0; i < 3; ++i) s.print();
  s.setFontSize(12);
  s.setBold(true);
  for (int i = 0; i < 3; ++i) s.print();
  RightAt(s, 7000, QStringLiteral("PRINTING"), false);
  RightAt(s, 9000, QStringLiteral("POSTAGE"), false);
  RightAt(s, 11000, QStringLiteral("TOTAL"), true);
  s.print();
  // The body's own line shows only a printing charge above zero; the page charges the body nothing.
  s.setCurrentY(s.currentY() + 100);
  Rule(s, 1500, 11000);
  s.setCurrentY(s.currentY() + 200);
  const NoticeCharges charges = NoticeChargesFor(mailers);
  At(s, 1500, QStringLiteral("TOTAL DUE:"), false);
  RightAt(s, 7000, FormatMask(charges.printing, kAmountMask), false);
  RightAt(s, 9000, FormatMask(charges.postage, kAmountMask), false);
  RightAt(s, 11000, FormatMask(charges.total(), kAmountMask), true);
}

void PrintNoticeMailerPanel(Surface& s, NoticeKind kind, const NoticeBill& owner, const NoticeDistrict& d) {
  s.setFontName(QStringLiteral("ARIAL"));
  s.setFontSize(9);
  s.setBold(false);
  s.setCurrentY(1000);
  s.print();
  const QString collector = CollectorLine(kind, d, 1);
  const QString code = collector.trimmed() == kAgency
                           ? QStringLiteral("RE")
                           : owner.district + QStringLiteral("-") + owner.ward + QStringLiteral(" RE") +
                                 (kind == NoticeKind::School ? QStringLiteral(" SC") : d.municipality.text("BTFlag"));
  // The return address ends a blank before the postage box beside it.
  PrintInColumn(s, 1250, kPostageBoxX, code);
  s.print();
  for (int n = 1; n <= 3; ++n) PrintNameLine(s, 1250, CollectorLine(kind, d, n), ColumnRoom(s, 1250, kPostageBoxX));
  s.print();
  s.setDrawWidth(4);
  const double y = s.currentY();
  s.line(1250, y, 1250 + 2200, y);
  At(s, 1250, QStringLiteral("Address Service Requested"), true);

  s.setFontSize(14);
  s.setBold(true);
  s.moveTo(3500, 3500);
  s.print(QStringLiteral("*** OFFICIAL REAL ESTATE TAX NOTICE  ***"));

  s.setFontSize(12);
  s.setBold(false);
  s.setCurrentY(4600);
  for (int i = 0; i < 3; ++i) s.print();
  s.setFontSize(10);
  PrintOwner(s, 3250, owner, RightEdge(s));

  s.setDrawWidth(5);
  s.box(kPostageBoxX, 1000, kPostageBoxX + 2200, 1000 + 1150);
  s.setFontSize(9);
  s.setCurrentY(1000 + 75);
  for (const char* line :
       {"Presorted Auto", "First Class Mail", "U.S. Postage & Fees Paid", "Fernhollow, PA.", "Permit No. 71"}) {
    const QString text = QString::fromLatin1(line);
    At(s, kPostageBoxX + (2200 - s.textWidth(text)) / 2, text, true);
  }
}
