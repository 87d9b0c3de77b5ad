/*
 * Produces the county or school distribution report as fixed-width text lines on a Surface. The
 * reading side builds SQL over the distribution and void-distribution tables, turns each selected
 * row into a DistributionReportRow by column position, and hands rows out through a SectionRows
 * callback, either from rows held in memory or streamed from the database. DrawDistributionReport
 * prints the distributed section, then the voided one, through LineReport, feeding each row into
 * DistributionTotals; section figures are cleared between the two while grand and pay-level
 * figures keep both. A grand-totals page follows, and for the school an installment block is drawn
 * beside it by returning to a remembered Y position.
 */
#include "distribution/DistributionReport.h"

#include <cmath>

#include "core/PayFlag.h"
#include "db/Office.h"
#include "distribution/Distribution.h"
#include "db/Receipts.h"
#include "platform/PrintJobs.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/LineReport.h"
#include "printing/SummaryLines.h"
#include "core/PublicFunctions.h"

namespace {

// The masks give every amount and count a fixed width, which keeps detail and totals columns under
// their headings.
const QString kAmountMask = QStringLiteral("#,###,###.00");
const QString kCountMask = QStringLiteral("###,##0");
// 149 dashes, the full width of a report line.
const QString kRule = QString(149, '-');
const SurfaceFont kReportFont{QStringLiteral("Courier New"), 8, true};
// A detail line starts a new page within this distance of the page's bottom.
constexpr double kBottomMargin = 1500;
// Horizontal position, in the surface's units, where the school installment block is drawn.
constexpr double kInstallmentColumn = 9000;

QString Blanks(int n) { return QString(n, ' '); }
QString Amount(Money m) { return FormatRightAligned(m, kAmountMask); }
QString Count(qint64 n) { return FormatRightAligned(n, kCountMask); }
QString BodyCode(Body body) { return QString(QChar(BodyLetter(body))); }

// Words placed at their columns (counted from 1) on a blank line.
QString PlaceWords(std::initializer_list<std::pair<int, const char*>> words) {
  // The line is padded just far enough, then the word overwrites from its column on. Example:
  // {1,"Bill"},{14,"Control"} pads to 4, then to 20 characters, writing "Control" from index 13;
  // overlapping columns let a later word overwrite an earlier one.
  QString line;
  for (const auto& [column, word] : words) {
    const QString w = QString::fromLatin1(word);
    if (line.size() < column - 1 + w.size()) line = line.leftJustified(column - 1 + w.size(), ' ');
    line.replace(column - 1, w.size(), w);
  }
  return line;
}

// The five amount columns shared by detail, section and grand totals lines:
// the first item's face and discount plus penalty, the second's, and the total.
QString AmountColumns(const std::array<ItemAmount, 4>& items, Money total) {
  // Only the first two items get columns of their own. The total from SumOf covers all four slots,
  // so any third or fourth item shows only in the total.
  return Amount(items[0].face) + ' ' + Amount(items[0].discount + items[0].penalty) + ' ' + Amount(items[1].face) +
         ' ' + Amount(items[1].discount + items[1].penalty) + ' ' + Amount(total);
}

Money SumOf(const std::array<ItemAmount, 4>& items) {
  Money sum;
  // Face, discount and penalty of every slot all add in.
  for (const ItemAmount& a : items) sum += a.face + a.discount + a.penalty;
  return sum;
}

void AddEmpty(QStringList& lines, int n) {
  for (int i = 0; i < n; ++i) lines << QString();
}

// before and after pad the title so that the three always come to 123 characters, e.g. 31 + 54 +
// 38 for the county distribution title, keeping "Page:" in one column.
struct TitleText {
  int before;
  const char* title;
  int after;
};
TitleText Title(Body body, ReportHeading heading) {
  const bool county = body == Body::County;
  switch (heading) {
    case ReportHeading::Distributed:
      return county ? TitleText{31, "Tax Collector Real Estate Distribution Report - County", 38}
                    : TitleText{31, "Tax Collector Real Estate Distribution Report - School", 38};
    case ReportHeading::Voided:
      return county ? TitleText{28, "Tax Collector Real Estate Voided Distribution Report - County", 34}
                    : TitleText{27, "Tax Collector Real Estate Voided Distribution Report - School", 35};
    // GrandTotals leaves the switch for the grand-totals titles below.
    case ReportHeading::GrandTotals: break;
  }
  return county ? TitleText{25, "Tax Collector Real Estate Distribution Report Grand Totals - County", 31}
                : TitleText{25, "Tax Collector Real Estate Distribution Report Grand Totals - School", 31};
}

}  // namespace

// Kept in kTaxItems order. That order indexes DistributionReportRow::items, the item columns
// ReadRow reads and the summary labels.
std::vector<Item> BodyItems(Body body) {
  std::vector<Item> items;
  for (const TaxItem& t : kTaxItems)
    if (t.body == body) items.push_back(t.item);
  return items;
}

Money DistributionReportRow::totalDue() const { return SumOf(items); }

void SectionFigures::add(const DistributionReportRow& row) {
  // Each row is one transaction, and amounts add slot by slot.
  ++count;
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].face += row.items[i].face;
    items[i].discount += row.items[i].discount;
    items[i].penalty += row.items[i].penalty;
  }
}

Money SectionFigures::total() const { return SumOf(items); }

// Every row goes into the section and grand figures. The row's pay flag then picks at most one of
// face, discount or penalty, whose count and per-item faces grow; any other flag adds to no level.
void DistributionTotals::accumulate(Body body, const DistributionReportRow& row) {
  section.add(row);
  grand.add(row);
  auto level = [this](const QString& text) -> PayLevelFigures* {
    const PayFlag flag = PayFlag::fromText(text);
    if (flag == PayFlag::Face) return &face;
    if (flag == PayFlag::Discount) return &discount;
    if (flag == PayFlag::Penalty) return &penalty;
    return nullptr;
  };
  if (PayLevelFigures* l = level(row.payFlag)) {
    ++l->count;
    for (size_t i = 0; i < l->faces.size(); ++i) l->faces[i] += row.items[i].face;
  }
  if (body != Body::School) return;
  // A row paid by installments counts once at each level one of its
  // installments reached, and adds the faces of exactly those installments.
  bool anyAtFace = false, anyAtPenalty = false;
  // Example: installment flags face, penalty and blank count the row once at face and once at
  // penalty. Installment 1's face goes to the face figures, installment 2's face and penalty go to
  // the penalty figures, and the blank one adds nothing.
  for (const QString& text : row.installmentFlags) {
    const PayFlag flag = PayFlag::fromText(text.trimmed());
    anyAtFace = anyAtFace || flag == PayFlag::Face;
    anyAtPenalty = anyAtPenalty || flag == PayFlag::Penalty;
  }
  if (anyAtFace) ++face.count;
  if (anyAtPenalty) ++penalty.count;
  for (size_t i = 0; i < 3; ++i) {
    const PayFlag flag = PayFlag::fromText(row.installmentFlags[i]);
    if (flag == PayFlag::Face) {
      ++installmentsAtFace.count;
      installmentsAtFace.face += row.installmentFace[i];
      installments[i].face += row.installmentFace[i];
      // Slot 0 is the first school item, the "School:" row of the summary.
      face.faces[0] += row.installmentFace[i];
    } else if (flag == PayFlag::Penalty) {
      ++installmentsAtPenalty.count;
      installmentsAtPenalty.face += row.installmentFace[i];
      installmentsAtPenalty.penalty += row.installmentPenalty[i];
      installments[i].face += row.installmentFace[i];
      installments[i].penalty += row.installmentPenalty[i];
      penalty.faces[0] += row.installmentFace[i];
    }
  }
}

// "Date:" and the page number, formatted with mask ###0, frame the padded title.
QString DistributionHeadingTitleLine(Body body, ReportHeading heading, const QDate& today, int page) {
  const TitleText t = Title(body, heading);
  return QStringLiteral("Date: ") + ShowDate(today) + Blanks(t.before) + QString::fromLatin1(t.title) +
         Blanks(t.after) + QStringLiteral("Page: ") + FormatRightAligned(page, QStringLiteral("###0"));
}

QString DistributionHeadingPeriodLine(Body body, const DistributionReportHeading& h) {
  // The municipality is cut or padded to 30. The gap before "Distribution #" is 17 blanks for the
  // county and 16 for the school.
  return h.district + '-' + h.ward + ' ' + FixedLeft(h.municipality, 30) + Blanks(body == Body::County ? 17 : 16) +
         QStringLiteral("Distribution #") + h.number + QStringLiteral(" from ") + h.periodStart +
         QStringLiteral(" To ") + h.periodEnd;
}

QStringList DistributionColumnHeadings(Body body) {
  // Two heading lines per body, placed with PlaceWords so each word sits over its detail column.
  if (body == Body::County)
    return {PlaceWords({{1, "Bill"},
                        {14, "Control"},
                        {27, "Map"},
                        {40, "Receipt"},
                        {92, "County"},
                        {106, "Disc/"},
                        {117, "Library"},
                        {132, "Disc/"},
                        {145, "Total"}}),
            PlaceWords({{1, "Number"},
                        {14, "Number"},
                        {26, "Number"},
                        {41, "Number"},
                        {66, "Name"},
                        {93, "Face"},
                        {107, "Pen"},
                        {119, "Face"},
                        {133, "Pen"},
                        {146, "Due"}})};
  return {PlaceWords({{1, "Bill"},
                      {14, "Control"},
                      {26, "Map"},
                      {40, "Receipt"},
                      {92, "School"},
                      {106, "Disc/"},
                      {118, "School"},
                      {132, "Disc/"},
                      {145, "Total"}}),
          PlaceWords({{1, "Number"},
                      {14, "Number"},
                      {25, "Number"},
                      {41, "Number"},
                      {65, "Name"},
                      {93, "Face"},
                      {107, "Pen"},
                      {119, "Debt"},
                      {133, "Pen"},
                      {146, "Due"}})};
}

// An adjustment number above 0 is appended as two digits, so bill 1234 with adjustment 3 shows
// "1234-03"; with 0 the bill stands alone.
QString DistributionDetailLine(const DistributionReportRow& row) {
  const QString bill =
      row.adjNo > 0 ? row.billNo + '-' + FormatRightAligned(row.adjNo, QStringLiteral("00")) : row.billNo;
  const QString map = row.map3 + '-' + row.map4 + '-' + row.map5;
  // Bill, map and name are padded to 11, 15 and 30. Control and receipt number go in as read, so
  // their own widths hold the columns after them.
  return FixedLeft(bill, 11) + Blanks(2) + row.control + Blanks(2) + FixedLeft(map, 15) + ' ' + row.recnum + Blanks(3) +
         FixedLeft(row.name, 30) + Blanks(3) + AmountColumns(row.items, row.totalDue());
}

QString DistributionSectionTotalsLine(const SectionFigures& f) {
  return Blanks(15) + QStringLiteral("***  Totals  ***") + Blanks(6) + QStringLiteral("Number Of Transactions") +
         Blanks(5) + Count(f.count) + Blanks(14) + AmountColumns(f.items, f.total());
}

QString DistributionGrandTotalsLine(const SectionFigures& f) {
  return Blanks(8) + QStringLiteral("***  Grand  Totals  ***      Number Of Transactions") + Blanks(5) +
         Count(f.count) + Blanks(14) + AmountColumns(f.items, f.total());
}

// The block holds the grand-totals line between rules, then the all-items summary, then the face,
// discount and penalty groups, with gap empty lines between groups.
QStringList DistributionGrandTotalsBlock(Body body, const DistributionTotals& t) {
  const bool county = body == Body::County;
  // A row for each of the body's items, so that every group adds up to its total.
  const QStringList labels =
      county ? QStringList{QStringLiteral("County:"), QStringLiteral("Library:"), QStringLiteral("County Debt:")}
             : QStringList{QStringLiteral("School:"), QStringLiteral("School Debt:")};
  const size_t rows = size_t(labels.size());
  // The county's three rows a group take one empty line more than the school's
  // two; its groups stand one line closer, so the summary keeps to its page.
  const int gap = county ? 4 : 5;
  QStringList lines;
  lines << QString() << kRule << QString() << DistributionGrandTotalsLine(t.grand) << QString() << kRule;
  AddEmpty(lines, gap - 2);

  // Everything paid, by item.
  lines << SummaryCountLine(QStringLiteral("Summary Totals:"), t.grand.count) << QString();
  lines << Blanks(22) + QStringLiteral("Discount         Face      Penalty        Total");
  lines << Blanks(22) + QStringLiteral("========         ====      =======        =====");
  // all adds up the item rows so that the total line equals their sum.
  ItemAmount all;
  for (size_t i = 0; i < rows; ++i) {
    const ItemAmount& a = t.grand.items[i];
    // Each row gives discount, face, penalty and their sum, in the order of the heading above.
    lines << SummaryLine(SummaryLabel(labels[qsizetype(i)]),
                         {a.discount, a.face, a.penalty, a.discount + a.face + a.penalty});
    all.face += a.face;
    all.discount += a.discount;
    all.penalty += a.penalty;
  }
  lines << SummaryRule(4);
  lines << SummaryLine(SummaryLabel(county ? QStringLiteral("Total County:") : QStringLiteral("Total School:")),
                       {all.discount, all.face, all.penalty, all.discount + all.face + all.penalty});
  AddEmpty(lines, gap);

  // Paid at face.
  lines << SummaryCountLine(QStringLiteral("Face Only:"), t.face.count) << QString();
  lines << SummaryHeading(QStringLiteral("Face")) << SummaryHeading(QStringLiteral("===="));
  Money faces;
  for (size_t i = 0; i < rows; ++i) {
    lines << SummaryLine(SummaryLabel(labels[qsizetype(i)]), {t.face.faces[i]});
    faces += t.face.faces[i];
  }
  lines << SummaryRule(1) << SummaryLine(SummaryLabel(QStringLiteral("Total Face:")), {faces});
  AddEmpty(lines, gap);

  // Paid at discount and with penalty: the faces of the level with the whole
  // report's discount or penalty.
  auto levelGroup = [&](const QString& countLabel, const PayLevelFigures& level, const QString& heading,
                        const QString& underline, Money ItemAmount::*diff, const QString& totalLabel) {
    lines << SummaryCountLine(countLabel, level.count) << QString();
    lines << SummaryHeading(heading) << SummaryHeading(underline);
    Money faces, diffs;
    for (size_t i = 0; i < rows; ++i) {
      // The faces are the level's own, but the discount or penalty is the whole report's for the
      // item, picked through the member pointer: &ItemAmount::penalty reads
      // t.grand.items[i].penalty.
      const Money d = t.grand.items[i].*diff;
      lines << SummaryLine(SummaryLabel(labels[qsizetype(i)]), {level.faces[i], d, level.faces[i] + d});
      faces += level.faces[i];
      diffs += d;
    }
    lines << SummaryRule(3) << SummaryLine(SummaryLabel(totalLabel), {faces, diffs, faces + diffs});
  };
  levelGroup(QStringLiteral("Discount Only:"), t.discount, QStringLiteral("Face     Discount        Total"),
             QStringLiteral("====     ========        ====="), &ItemAmount::discount,
             QStringLiteral("Total Discount:"));
  AddEmpty(lines, gap);
  levelGroup(QStringLiteral("Penalty Only:"), t.penalty, QStringLiteral("Face      Penalty        Total"),
             QStringLiteral("====      =======        ====="), &ItemAmount::penalty, QStringLiteral("Total Penalty:"));
  return lines;
}

// With paymentLines, five empty lines and one line per installment give its face plus penalty. The
// drawing passes false in the preview layout.
QStringList DistributionInstallmentBlock(const DistributionTotals& t, bool paymentLines) {
  QStringList lines;
  if (paymentLines) {
    AddEmpty(lines, 5);
    for (int i = 0; i < 3; ++i) {
      if (i > 0) lines << QString();
      lines << QStringLiteral("Payment #%1 Distributed ").arg(i + 1) +
                   Amount(t.installments[size_t(i)].face + t.installments[size_t(i)].penalty);
    }
  }
  // Each group stands beside its like in the summary, whose groups hold a row
  // for the school and one for the school debt.
  AddEmpty(lines, 6);
  const QString school = SummaryLabel(QStringLiteral("School:"));
  lines << SummaryCountLine(QStringLiteral("Inst. Face Only:"), t.installmentsAtFace.count) << QString();
  lines << SummaryHeading(QStringLiteral("Face")) << SummaryHeading(QStringLiteral("===="));
  lines << SummaryLine(school, {t.installmentsAtFace.face}) << SummaryRule(1);
  lines << SummaryLine(QStringLiteral("Inst. Total Face: "), {t.installmentsAtFace.face});
  AddEmpty(lines, 19);
  const InstallmentLevelFigures& p = t.installmentsAtPenalty;
  lines << SummaryCountLine(QStringLiteral("Inst. Pen. Only:"), p.count) << QString();
  lines << SummaryHeading(QStringLiteral("Face      Penalty        Total"));
  lines << SummaryHeading(QStringLiteral("====      =======        ====="));
  lines << SummaryLine(school, {p.face, p.penalty, p.face + p.penalty}) << SummaryRule(3);
  lines << SummaryLine(SummaryLabel(QStringLiteral("Total Penalty:")), {p.face, p.penalty, p.face + p.penalty});
  return lines;
}

// On failure only message and title are filled and number keeps its default. On success number and
// its two-digit text are set.
ReportNumberCheck CheckReportNumber(Db& db, Body body, const QString& typed, int lastNumber) {
  ReportNumberCheck check;
  check.title = QStringLiteral("Enter Distribution Number");
  if (!IsNumericText(typed)) {
    check.message = QStringLiteral("Distribution Number Must Be Numeric");
    return check;
  }
  // The typed number as a whole number, halves to the even one: ".5" is 0. A
  // number too large to count with is out of range too.
  const qint64 n = NearestWholeNumber(typed).value_or(0);
  // The database is asked only for n from 1 to lastNumber, so a number missing from tbl_DisbDates
  // fails like one out of range.
  const bool onFile =
      n >= 1 && n <= lastNumber &&
      db.queryOne(QStringLiteral("SELECT 1 FROM tbl_DisbDates WHERE CTS = ? AND DisbType = 'RE' AND Disbnum = ?"),
                  {BodyCode(body), n});
  if (!onFile) {
    check.message = QStringLiteral("Distribution Number Must Be A Valid Distribution Number between 1 and ") +
                    QString::number(lastNumber);
    return check;
  }
  check.number = int(n);
  // e.g. 7 gives "07".
  check.twoDigits = FormatRightAligned(check.number, QStringLiteral("00"));
  return check;
}

ReportPeriod DistributionPeriod(Db& db, Body body, int number) {
  // Distribution n and the one before it: the highest number below n.
  const Rows rows = db.query(QStringLiteral("SELECT Disbnum, DisbDate FROM tbl_DisbDates WHERE CTS = ? AND "
                                            "DisbType = 'RE' AND Disbnum <= ? ORDER BY Disbnum DESC LIMIT 2"),
                             {BodyCode(body), number});
  // Example: for 5 with 4 missing, rows 5 and 3 come back and the period runs from 3's date to
  // 5's. If the highest number up to 5 is not 5 itself, ReportDataError is thrown.
  if (rows.empty() || rows[0].integer(QStringLiteral("Disbnum")) != number)
    throw ReportDataError(QStringLiteral("Distribution #%1 has not yet been created.")
                              .arg(FormatRightAligned(number, QStringLiteral("00"))));
  ReportPeriod period;
  period.end = ShowDate(rows[0].date(QStringLiteral("DisbDate")));
  // With no earlier distribution the period starts on 03/01 of the tax year.
  period.start = rows.size() > 1 ? ShowDate(rows[1].date(QStringLiteral("DisbDate")))
                                 : QStringLiteral("03/01/") + DistributionTaxYear(db);
  return period;
}

namespace {

// The columns a section reads, in the order ReadRow takes them.
QStringList SectionColumns(Body body) {
  // Positions 0 to 8 are fixed, then three per body item, then for the school three flags, three
  // faces and three penalties. ReadRow reads by these positions, so both change together.
  QStringList columns = {"Recnum", "BillNo", "AdjNo", "Control", "Map3", "Map4", "Map5", "Name", PayFlagColumn(body)};
  for (Item item : BodyItems(body)) {
    const TaxItem& t = ItemInfo(item);
    columns << t.face << t.discount << t.penalty;
  }
  if (body == Body::School)
    columns << "Pay1Flag"
            << "Pay2Flag"
            << "Pay3Flag"
            << "Payment1"
            << "Payment2"
            << "Payment3"
            << "PenPayment1"
            << "PenPayment2"
            << "PenPayment3";
  return columns;
}

// itemCount must equal the length of BodyItems(body), the number of item triples SectionColumns
// added.
DistributionReportRow ReadRow(Body body, const Row& r, size_t itemCount) {
  DistributionReportRow row;
  auto text = [&r](int i) { return r.valueAt(i).toString(); };
  auto money = [&r](int i) { return Money::fromVariant(r.valueAt(i)); };
  row.recnum = text(0);
  row.billNo = text(1);
  row.adjNo = r.valueAt(2).toLongLong();
  row.control = text(3);
  row.map3 = text(4);
  row.map4 = text(5);
  row.map5 = text(6);
  row.name = text(7);
  row.payFlag = text(8);
  int c = 9;
  for (size_t i = 0; i < itemCount; ++i) {
    row.items[i] = {money(c), money(c + 1), money(c + 2)};
    c += 3;
  }
  // Installment columns start at c: flags at c to c+2, faces at c+3 to c+5, penalties at c+6 to
  // c+8.
  if (body == Body::School) {
    for (size_t i = 0; i < 3; ++i) row.installmentFlags[i] = text(c + int(i));
    for (size_t i = 0; i < 3; ++i) row.installmentFace[i] = money(c + 3 + int(i));
    for (size_t i = 0; i < 3; ++i) row.installmentPenalty[i] = money(c + 6 + int(i));
  }
  return row;
}

QString SectionTable(bool voided) {
  return QString::fromLatin1(ReceiptTableName(voided ? ReceiptTable::VoidDist : ReceiptTable::Dist));
}

// Adds a CTS test whose value DistributionSectionParams binds ahead of the key.
QString BodyTest(bool byBody) { return byBody ? QStringLiteral("d.CTS = ? AND ") : QString(); }

}  // namespace

// Unlike DistributionSectionSql, this test does not leave out rows matched in the other table, so
// a section can report rows yet stream none.
bool DistributionSectionHadRows(Db& db, Body body, const QString& key, bool voided, bool byBody) {
  return db
      .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 d WHERE %2d.%3 = ?)")
                  .arg(SectionTable(voided), BodyTest(byBody), DisbNumColumn(body)),
              DistributionSectionParams(body, key, byBody))
      .toBool();
}

// A row is left out when the other table holds the same receipt under the same key, and with
// byBody the same CTS, so a receipt and its void in one distribution drop from both sections. The
// subquery binds no values, and rows come in bill, adjustment and receipt order.
QString DistributionSectionSql(Body body, bool voided, bool byBody) {
  QStringList columns = SectionColumns(body);
  for (QString& c : columns) c = QStringLiteral("d.") + c;
  return QStringLiteral(
             "SELECT %1 FROM %2 d WHERE %3d.%4 = ? AND NOT EXISTS (SELECT 1 FROM %5 o "
             "WHERE %6o.Recnum = d.Recnum AND o.%4 = d.%4) ORDER BY d.BillNo, d.AdjNo, d.Recnum")
      .arg(columns.join(QStringLiteral(", ")), SectionTable(voided), BodyTest(byBody), DisbNumColumn(body),
           SectionTable(!voided), byBody ? QStringLiteral("o.CTS = d.CTS AND ") : QString());
}

// The order matches the placeholders: the CTS first when byBody, then the key.
QVariantList DistributionSectionParams(Body body, const QString& key, bool byBody) {
  QVariantList params;
  if (byBody) params << BodyCode(body);
  params << key;
  return params;
}

// Rows are read and passed on one at a time, without being kept.
void ForEachDistributionRow(Db& db, Body body, const QString& key, bool voided, bool byBody,
                            const DistributionRowVisitor& each) {
  const size_t itemCount = BodyItems(body).size();
  db.forEach(DistributionSectionSql(body, voided, byBody), DistributionSectionParams(body, key, byBody),
             [&](const Row& r) { each(ReadRow(body, r, itemCount)); });
}

DistributionSection ReadDistributionSection(Db& db, Body body, const QString& key, bool voided, bool byBody) {
  DistributionSection section;
  // Rows are fetched only when the existence test finds some.
  section.hadRows = DistributionSectionHadRows(db, body, key, voided, byBody);
  if (section.hadRows)
    ForEachDistributionRow(db, body, key, voided, byBody,
                           [&](const DistributionReportRow& row) { section.rows.push_back(row); });
  return section;
}

// Both sections are captured by reference, so they must outlive the returned callable.
SectionRows HeldRows(const DistributionSection& distributed, const DistributionSection& voided) {
  return [&distributed, &voided](bool inVoided, const DistributionRowVisitor& each) {
    for (const DistributionReportRow& row : (inVoided ? voided : distributed).rows) each(row);
  };
}

// db is captured by reference and key by copy. Each call runs the query again, so every copy
// printed from it reads the database anew.
SectionRows StreamedRows(Db& db, Body body, const QString& key, bool byBody) {
  return [&db, body, key, byBody](bool voided, const DistributionRowVisitor& each) {
    ForEachDistributionRow(db, body, key, voided, byBody, each);
  };
}

OfficeKey ReportOfficeKey(Db& db) {
  auto key = ReadOfficeKey(db);
  if (!key)
    throw ReportDataError(
        QStringLiteral("The office's district and ward are missing (tbl_District has no row). "
                       "The report cannot be printed."));
  return *key;
}

Row ReportTwpboro(Db& db, const OfficeKey& key) {
  auto twpboro = OfficeTwpboro(db);
  if (!twpboro)
    throw ReportDataError(QStringLiteral("The municipality of district %1 ward %2 is missing from tbl_Twpboro. "
                                         "The report cannot be printed.")
                              .arg(key.district, key.ward));
  return *twpboro;
}

// Fills the heading and the hadRows flags but no rows, for drawing with StreamedRows. A missing
// district, municipality or distribution throws ReportDataError before anything is drawn.
DistributionReportData ReadDistributionReportHead(Db& db, Body body, int number) {
  DistributionReportData data;
  data.body = body;
  data.number = number;
  const OfficeKey office = ReportOfficeKey(db);
  const Row twpboro = ReportTwpboro(db, office);
  const ReportPeriod period = DistributionPeriod(db, body, number);
  data.key = DistributionKey(DistributionTaxYear(db), number);
  data.heading = {office.district,
                  office.ward,
                  FixedLeft(twpboro.text(QStringLiteral("TwpBoro")), 30),
                  FormatRightAligned(number, QStringLiteral("00")),
                  period.start,
                  period.end};
  data.distributed.hadRows = DistributionSectionHadRows(db, body, data.key, false);
  data.voided.hadRows = DistributionSectionHadRows(db, body, data.key, true);
  return data;
}

// Reads every row into memory, for HeldRows.
DistributionReportData ReadDistributionReport(Db& db, Body body, int number) {
  DistributionReportData data = ReadDistributionReportHead(db, body, number);
  data.distributed = ReadDistributionSection(db, body, data.key, false);
  data.voided = ReadDistributionSection(db, body, data.key, true);
  return data;
}

void SetUpDistributionReportPage(Surface& s) { SetUpLandscapeReport(s, kReportFont); }

DistributionTotals DrawDistributionReport(Surface& s, const DistributionReportData& data, const SectionRows& rows,
                                          const QDate& today, bool previewLayout, const ReportRowDrawn& drawn) {
  const Body body = data.body;
  s.setCurrentX(0);
  s.setFont(kReportFont);
  DistributionTotals totals;
  const QStringList columnHeadings = DistributionColumnHeadings(body);
  // The heading lambda reads kind at each new page, so kind must be set before startPage to give
  // that page its title.
  ReportHeading kind = ReportHeading::Distributed;
  LineReport report(s, kBottomMargin, [&](int page) {
    s.print(DistributionHeadingTitleLine(body, kind, today, page));
    s.print(DistributionHeadingPeriodLine(body, data.heading));
    s.print(kRule);
    PrintLines(s, columnHeadings);
    s.print(kRule);
    s.print();
  });

  auto section = [&](bool voided, bool hadRows, const QString& emptyLine) {
    kind = voided ? ReportHeading::Voided : ReportHeading::Distributed;
    report.startPage();
    if (!hadRows) {
      s.print(emptyLine);
      return;
    }
    rows(voided, [&](const DistributionReportRow& row) {
      report.keepWhole(0);
      if (drawn) drawn(row, voided);
      s.print(DistributionDetailLine(row));
      // Totals grow after the line prints. They are local, so each drawing of the report starts
      // from zero.
      totals.accumulate(body, row);
    });
    report.printClosing({QString(), kRule, QString(), DistributionSectionTotalsLine(totals.section), QString(), kRule});
  };

  section(false, data.distributed.hadRows, kNoReceiptsLine);
  // Clearing here keeps distributed rows out of the voided section's totals line. Grand and level
  // figures still add the voided rows to the distributed ones.
  totals.clearSection();
  section(true, data.voided.hadRows, kNoVoidedReceiptsLine);

  kind = ReportHeading::GrandTotals;
  report.startPage();
  const QStringList block = DistributionGrandTotalsBlock(body, totals);
  // The school's installment block stands beside the summary: its rows are
  // counted from the second rule on paper, from the rule over "Total School:"
  // in the preview.
  qsizetype remembered = 5;
  // On paper index 5 is the block's second rule (blank, rule, blank, grand-totals line, blank,
  // rule). The preview uses the line just above "Total School:" instead; the county never uses the
  // value.
  if (previewLayout)
    for (qsizetype i = 1; i < block.size(); ++i)
      if (block[i].startsWith(SummaryLabel(QStringLiteral("Total School:")))) remembered = i - 1;
  double rememberedY = 0;
  for (qsizetype i = 0; i < block.size(); ++i) {
    s.print(block[i]);
    // Y is taken right after that line prints, rounded, and becomes the top of the installment
    // block.
    if (i == remembered) rememberedY = std::round(s.currentY());
  }
  if (body == Body::School) {
    // Moving back up draws the installment lines beside the summary; X is set before each one so
    // every line starts at the installment column.
    s.setCurrentY(rememberedY);
    for (const QString& line : DistributionInstallmentBlock(totals, !previewLayout)) {
      s.setCurrentX(kInstallmentColumn);
      s.print(line);
    }
  }
  return totals;
}

DistributionTotals DrawDistributionReport(Surface& s, const DistributionReportData& data, const QDate& today,
                                          bool previewLayout, const ReportRowDrawn& drawn) {
  return DrawDistributionReport(s, data, HeldRows(data.distributed, data.voided), today, previewLayout, drawn);
}

bool PrintDistributionReport(const DistributionReportData& data, const SectionRows& rows, int copies,
                             const QDate& today, const QString& documentName, const ReportRowDrawn& drawn) {
  // The county prints every copy in one job with a page break after each. Any other body opens a
  // job per copy and returns false at the first failed job.
  if (data.body == Body::County) {
    // One document holds every copy.
    auto job = openPrintJob(PrinterRole::Letter, documentName);
    for (int copy = 1; copy <= copies; ++copy) {
      SetUpDistributionReportPage(*job);
      DrawDistributionReport(*job, data, rows, today, false, drawn);
      job->newPage();
    }
    job->endDoc();
    // The county's result is that of the whole job.
    return job->ok();
  }
  for (int copy = 1; copy <= copies; ++copy) {
    auto job = openPrintJob(PrinterRole::Letter, documentName);
    SetUpDistributionReportPage(*job);
    DrawDistributionReport(*job, data, rows, today, false, drawn);
    job->newPage();
    job->endDoc();
    if (!job->ok()) return false;  // said once; the next copies would fail the same way
  }
  return true;
}
