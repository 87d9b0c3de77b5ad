/*
 * Reads the receipts and voids of a range, totals them, and lays them out as fixed-width lines of
 * the receipt report. ReadReceiptReport builds the lists and totals; ReadReceiptReportHeader reads
 * the heading fields from the office tables. The line functions turn these into text.
 * DrawReceiptReport prints three sections in turn, each on a new page: receipts, voided receipts,
 * then grand totals with a per-item summary. Rows are read back by column position, so the select
 * list built by EntryColumns must keep the order of the Col enum.
 */
#include "reports/ReceiptReport.h"

#include <cmath>
#include <QHash>

#include "db/Office.h"
#include "db/Receipts.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/LineReport.h"
#include "core/PublicFunctions.h"

namespace {

const QString kAmountMask = QStringLiteral("###,###.00");   // detail lines
const QString kOverageMask = QStringLiteral("###.00");      // over/under everywhere
const QString kTotalMask = QStringLiteral("#,###,###.00");  // totals and summary
const QString kCountMask = QStringLiteral("###,##0");
const QString kRule = QString(156, QChar('-'));
// A listed row or a section's totals start a new page once the print position
// is within this distance (twips) of the page's bottom.
constexpr double kReceiptBottomMargin = 1000;

QString Blanks(int n) { return QString(n, QChar(' ')); }
QString Amount(Money m) { return FormatRightAligned(m, kAmountMask); }
QString Total(Money m) { return FormatRightAligned(m, kTotalMask); }
QString Over(Money m) { return FormatRightAligned(m, kOverageMask); }

// ---------------------------------------------------------------------------
// Reading the lists.

// The columns a detail block and the totals read, in the order they are read
// back by position.
enum Col { cBillNo, cAdjNo, cControl, cRecnum, cMap3, cMap4, cMap5, cName, cChecknum, cDate, cItems };
// With the ten leading columns, cItems is 10. Each item takes three columns (face, discount,
// penalty), so cOverage is 10 + 3 × kItemCount. cHasReceipt is read only from void rows, one
// column past Refund.
constexpr int cOverage = cItems + 3 * kItemCount;
constexpr int cRefund = cOverage + 1;
constexpr int cHasReceipt = cRefund + 1;

// The date column is a parameter because receipts carry RDate and voids VDate. ItemColumnList must
// give each item's face, discount and penalty in the order EntryFromRow reads them.
QString EntryColumns(const QString& table, const QString& dateColumn) {
  const QString p = table + QLatin1Char('.');
  return p + QStringLiteral("BillNo, ") + p + QStringLiteral("AdjNo, ") + p + QStringLiteral("Control, ") + p +
         QStringLiteral("Recnum, ") + p + QStringLiteral("Map3, ") + p + QStringLiteral("Map4, ") + p +
         QStringLiteral("Map5, ") + p + QStringLiteral("Name, ") + p + QStringLiteral("Checknum, ") + p + dateColumn +
         QStringLiteral(", ") + ItemColumnList(p) + QStringLiteral(", ") + p + QStringLiteral("Overage, ") + p +
         QStringLiteral("Refund");
}

// isVoid comes from the caller, not the row. The item loop advances i by three per item, matching
// the triples of the select list.
ReceiptEntry EntryFromRow(const QSqlQuery& row, bool isVoid) {
  ReceiptEntry e;
  e.isVoid = isVoid;
  auto text = [&row](int i) { return row.value(i).toString(); };
  e.billNo = text(cBillNo);
  e.adjNo = row.value(cAdjNo).toLongLong();
  e.control = text(cControl);
  e.recnum = text(cRecnum);
  e.map3 = text(cMap3);
  e.map4 = text(cMap4);
  e.map5 = text(cMap5);
  e.name = text(cName);
  e.checkNum = text(cChecknum);
  e.date = DateFromIso(row.value(cDate));
  int i = cItems;
  for (ItemAmount& a : e.money.items.items) {
    a.face = Money::fromVariant(row.value(i++));
    a.discount = Money::fromVariant(row.value(i++));
    a.penalty = Money::fromVariant(row.value(i++));
  }
  e.money.overage = Money::fromVariant(row.value(cOverage));
  e.money.refund = Money::fromVariant(row.value(cRefund));
  return e;
}

// Bill and date orders end on Recnum, so rows that tie are listed in receipt number order. Receipt
// number order sorts on Recnum alone.
QString OrderClause(ReceiptOrder order, const QString& table, const QString& dateColumn) {
  const QString p = table + QLatin1Char('.');
  switch (order) {
    case ReceiptOrder::BillNumber:
      return QStringLiteral(" ORDER BY ") + p + QStringLiteral("BillNo, ") + p + QStringLiteral("AdjNo, ") + p +
             QStringLiteral("Recnum");
    case ReceiptOrder::DateCredited:
      return QStringLiteral(" ORDER BY ") + p + dateColumn + QStringLiteral(", ") + p + QStringLiteral("Recnum");
    case ReceiptOrder::ReceiptNumber: break;
  }
  return QStringLiteral(" ORDER BY ") + p + QStringLiteral("Recnum");
}

// The filter of a list on the range and its bound values.
QString RangeFilter(const ReceiptRange& range, bool byKeys, const QString& table, const QString& dateColumn,
                    QVariantList& params) {
  // Both bounds are inclusive, and the values are appended to params in placeholder order. Keys
  // compare Recnum with the twelve-character keys; otherwise the date column is compared with the
  // dates as IsoDate gives them.
  const QString p = table + QLatin1Char('.');
  if (byKeys) {
    params << range.startKey << range.endKey;
    return p + QStringLiteral("Recnum >= ? AND ") + p + QStringLiteral("Recnum <= ?");
  }
  params << IsoDate(range.start) << IsoDate(range.end);
  return p + dateColumn + QStringLiteral(" >= ? AND ") + p + dateColumn + QStringLiteral(" <= ?");
}

}  // namespace

// ---------------------------------------------------------------------------
// Selection.

ReceiptOrder ReceiptOrderFromCode(const QString& code) {
  // Any other code, an empty one included, gives receipt number order.
  if (code == QLatin1String("BILL")) return ReceiptOrder::BillNumber;
  if (code == QLatin1String("DATE")) return ReceiptOrder::DateCredited;
  return ReceiptOrder::ReceiptNumber;
}

QString ReceiptOrderCaption(ReceiptOrder order) {
  switch (order) {
    case ReceiptOrder::BillNumber: return QStringLiteral("Bill Number Order");
    case ReceiptOrder::DateCredited: return QStringLiteral("Date Credited Order");
    case ReceiptOrder::ReceiptNumber: break;
  }
  return QStringLiteral("Receipt Number Order");
}

// The number must be numeric text of exactly twelve characters once trimmed; "12345" fails on its
// length.
bool IsReceiptNumberText(const QString& text) { return IsNumericText(text) && text.trimmed().size() == 12; }

// A Date Credited range carries only dates, and its keys stay empty. ReadReceiptReport filters
// both receipts and voids of this range on dates.
ReceiptRange DateCreditedRange(const QDate& start, const QDate& end) {
  ReceiptRange r;
  r.selection = ReceiptSelection::DateCredited;
  r.start = start;
  r.end = end;
  r.startText = ShowDate(start);
  r.endText = ShowDate(end);
  return r;
}

// Receipts of a Date Entered range are filtered on Recnum, not dates. The start key is the start
// day's eight digits padded with blanks to twelve, and blanks sort before digits. The end key is
// the end day followed by 9999. So every receipt number that begins with a day in the range falls
// between the keys. Voids of this range are still filtered on SysDate as dates.
ReceiptRange DateEnteredRange(const QDate& start, const QDate& end) {
  ReceiptRange r = DateCreditedRange(start, end);
  r.selection = ReceiptSelection::DateEntered;
  r.startKey = FixedLeft(start.toString(QStringLiteral("yyyyMMdd")), 12);
  r.endKey = end.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("9999");
  return r;
}

// The keys are padded or cut to twelve for comparing with Recnum; the heading shows the trimmed
// texts.
ReceiptRange ReceiptNumberRange(const QString& start, const QString& end) {
  ReceiptRange r;
  r.selection = ReceiptSelection::ReceiptNumber;
  r.startKey = FixedLeft(start, 12);
  r.endKey = FixedLeft(end, 12);
  r.startText = start.trimmed();
  r.endText = end.trimmed();
  return r;
}

// ---------------------------------------------------------------------------
// Figures.

Money ReceiptMoney::discounts() const {
  Money sum;
  for (const ItemAmount& a : items.items) sum += a.discount;
  return sum;
}

Money ReceiptMoney::penalties() const {
  Money sum;
  for (const ItemAmount& a : items.items) sum += a.penalty;
  return sum;
}

// Adds face, discount and penalty of every item, with each discount in the sign it is stored in.
Money ReceiptMoney::totalDue() const {
  Money sum;
  for (const ItemAmount& a : items.items) sum += a.face + a.discount + a.penalty;
  return sum;
}

// Received is the amount due plus the overage and the refund.
Money ReceiptMoney::totalReceived() const { return totalDue() + overage + refund; }

// Adds by index over this side's items, so o must hold at least as many items.
ReceiptMoney& ReceiptMoney::operator+=(const ReceiptMoney& o) {
  for (size_t i = 0; i < items.items.size(); ++i) {
    items.items[i].face += o.items.items[i].face;
    items.items[i].discount += o.items.items[i].discount;
    items.items[i].penalty += o.items.items[i].penalty;
  }
  overage += o.overage;
  refund += o.refund;
  return *this;
}

ReceiptReportData ReadReceiptReport(Db& db, const ReceiptRange& range, ReceiptOrder order) {
  ReceiptReportData data;
  // The voids of the range: by void date (Date Credited), by the day the void
  // was entered (Date Entered) or by receipt number. A void whose receipt is
  // not on file is never printed; its receipt is looked up by number alone.
  const QString voidDate =
      range.selection == ReceiptSelection::DateEntered ? QStringLiteral("SysDate") : QStringLiteral("VDate");
  QVariantList voidParams;
  // Voids use the number keys only for a Receipt Number range, and always order by VDate. So in a
  // Date Entered range, voids are chosen by SysDate while receipts are chosen by key.
  const QString voidSql = VoidsInRangeSql(
      EntryColumns(QStringLiteral("v"), QStringLiteral("VDate")),
      RangeFilter(range, range.selection == ReceiptSelection::ReceiptNumber, QStringLiteral("v"), voidDate, voidParams),
      OrderClause(order, QStringLiteral("v"), QStringLiteral("VDate")));
  // hasReceipt comes from the query's extra column. underReceipt is set once the void has been
  // listed under its receipt, which keeps it out of the voided section.
  struct ListedVoid {
    ReceiptEntry entry;
    bool hasReceipt;
    bool underReceipt = false;
  };
  std::vector<ListedVoid> voids;
  // A second void with the same receipt number replaces the first one's index here, since
  // QHash::insert overwrites.
  QHash<QString, size_t> voidOf;  // receipt number -> index in voids
  db.scan(voidSql, voidParams, [&](const QSqlQuery& row) {
    voids.push_back({EntryFromRow(row, true), row.value(cHasReceipt).toBool()});
    voidOf.insert(voids.back().entry.recnum, voids.size() - 1);
  });
  // noVoids is true only when the range held no voids at all.
  data.noVoids = voids.empty();

  QVariantList receiptParams;
  // Receipts use the number keys for Date Entered and Receipt Number ranges, and RDate only for
  // Date Credited.
  const QString receiptSql =
      ReceiptsInRangeSql(EntryColumns(QStringLiteral("r"), QStringLiteral("RDate")),
                         RangeFilter(range, range.selection != ReceiptSelection::DateCredited, QStringLiteral("r"),
                                     QStringLiteral("RDate"), receiptParams),
                         OrderClause(order, QStringLiteral("r"), QStringLiteral("RDate")));
  db.scan(receiptSql, receiptParams, [&](const QSqlQuery& row) {
    // Any receipt row read clears noReceipts.
    data.noReceipts = false;
    ReceiptEntry receipt = EntryFromRow(row, false);
    // Each receipt is counted once here, whether or not it is voided.
    ++data.receiptTotals.count;
    const auto found = voidOf.find(receipt.recnum);
    // A receipt not voided within the range adds its money to the receipt totals and is listed
    // alone.
    if (found == voidOf.end()) {
      data.receiptTotals.money += receipt.money;
      data.receipts.push_back(std::move(receipt));
      return;
    }
    // Voided within the range: the receipt and its void, two counted lines, no money.
    ListedVoid& v = voids[*found];
    v.underReceipt = true;
    ++data.receiptTotals.count;
    data.receipts.push_back(std::move(receipt));
    // The void is copied in right after its receipt. DrawReceiptReport relies on this to keep the
    // pair on one page.
    data.receipts.push_back(v.entry);
  });

  // What is left for the voided section: voids not listed under a receipt whose receipt is on
  // file. Their money, as stored, goes into the void totals.
  for (ListedVoid& v : voids) {
    if (v.underReceipt || !v.hasReceipt) continue;
    ++data.voidTotals.count;
    data.voidTotals.money += v.entry.money;
    data.voids.push_back(std::move(v.entry));
  }
  // Take five receipts, one of them voided within the range, plus two voids of receipts from
  // outside the range. That gives receipt count 6, void count 2 and grand count 8. The grand money
  // is the receipt money plus the void money.
  data.grandTotals.count = data.receiptTotals.count + data.voidTotals.count;
  data.grandTotals.money = data.receiptTotals.money;
  data.grandTotals.money += data.voidTotals.money;
  return data;
}

ReceiptReportHeader ReadReceiptReportHeader(Db& db, const ReceiptRange& range, ReceiptOrder order,
                                            const QDate& runDate) {
  ReceiptReportHeader h;
  h.runDate = runDate;
  h.range = range;
  h.orderCaption = FixedLeft(ReceiptOrderCaption(order), 20);
  // Without an office key, district and ward stay empty.
  if (const auto key = ReadOfficeKey(db)) {
    h.district = key->district;
    h.ward = key->ward;
  }
  QString kind;
  if (const auto twpboro = OfficeTwpboro(db)) {
    h.municipalityName = twpboro->text(QStringLiteral("TwpBoro"));
    const QString flag = twpboro->text(QStringLiteral("BTFlag"));
    // BTFlag T gives Township, B gives Borough, and any other flag gives City, as does a missing
    // TwpBoro row.
    kind = flag == QLatin1String("T")   ? QStringLiteral("Township")
           : flag == QLatin1String("B") ? QStringLiteral("Borough")
                                        : QStringLiteral("City");
  } else {
    kind = QStringLiteral("City");
  }
  h.municipalityName = FixedLeft(h.municipalityName, 30);
  // The kind is right-justified to eight characters, so City becomes four blanks and City, while
  // Township fills all eight.
  h.municipalKind = FixedRight(kind, 8);
  const Rows specials = OfficeSpecialTaxes(db);
  // The slots take the short names of the office's special tax rows in order. Slots beyond the
  // rows stay blank, and the heading and summary treat a blank slot as unnamed.
  for (size_t i = 0; i < h.specialTaxes.size(); ++i)
    h.specialTaxes[i] = i < specials.size()
                            ? FixedRight(SpecialTaxShortName(specials[i].text(QStringLiteral("Desc1")).trimmed()),
                                         kSpecialTaxNameLength)
                            : Blanks(kSpecialTaxNameLength);
  // The debt names come from S1TaxName of the county and office millfile rows, or from an empty
  // text when a row is missing.
  const auto debtName = [](const std::optional<Row>& row) {
    return FixedRight(SpecialTaxShortName(row ? row->text(QStringLiteral("S1TaxName")).trimmed() : QString()),
                      kSpecialTaxNameLength);
  };
  h.countyDebtName = debtName(CountyMillfile(db));
  h.schoolDebtName = debtName(OfficeMillfile(db));
  return h;
}

// ---------------------------------------------------------------------------
// Lines.

QStringList ReceiptHeadingLines(const ReceiptReportHeader& h, ReceiptHeading heading, int page) {
  QString title;
  switch (heading) {
    case ReceiptHeading::Receipts:
      // Every title is padded to 130 characters: 43+40+47, 39+47+44 and 37+53+40. So Page: lands
      // in the same column on all three headings.
      title = Blanks(43) + QStringLiteral("Tax Collector Real Estate Receipt Report") + Blanks(47);
      break;
    case ReceiptHeading::Voided:
      title = Blanks(39) + QStringLiteral("Tax Collector Real Estate Voided Receipt Report") + Blanks(44);
      break;
    case ReceiptHeading::GrandTotals:
      title = Blanks(37) + QStringLiteral("Tax Collector Real Estate Receipt Report Grand Totals") + Blanks(40);
      break;
  }
  QStringList lines;
  lines << QStringLiteral("Date: ") + ShowDate(h.runDate) + title + QStringLiteral("Page: ") +
               FormatRightAligned(page, QStringLiteral("###0"));
  // A receipt-number range gets two blanks fewer on each side of its range text than a date range.
  const bool byKeys = h.range.selection == ReceiptSelection::ReceiptNumber;
  lines << h.district + QStringLiteral("-") + h.ward + QStringLiteral(" ") + h.municipalityName +
               Blanks(byKeys ? 21 : 23) + QStringLiteral("Transactions From ") + h.range.startText +
               QStringLiteral(" To ") + h.range.endText + Blanks(byKeys ? 34 : 36) + h.orderCaption;
  lines << kRule;
  lines << QStringLiteral("Bill      Control    Receipt                County   ") + h.municipalKind +
               QStringLiteral(" ") + h.specialTaxes[0] + QStringLiteral(" ") + h.specialTaxes[1] +
               QStringLiteral("     School  Discounts  Penalties      Total  Over/     Refund      Total");
  // Under an unnamed special column, the four letters of Face become four blanks.
  auto faceWord = [&h](int slot) {
    return h.specialTaxes[size_t(slot)].trimmed().isEmpty() ? Blanks(4) : QStringLiteral("Face");
  };
  lines << QStringLiteral("Number    Number      Number                  Face       Face       ") + faceWord(0) +
               Blanks(7) + faceWord(1) +
               QStringLiteral("       Face    Allowed    Applied        Due  Under     Amount   Received");
  lines << kRule;
  lines << QString();
  return lines;
}

QStringList ReceiptDetailLines(const ReceiptEntry& e) {
  const ReceiptMoney& m = e.money;
  auto face = [&m](Item i) { return Amount(m.items[i].face); };
  QString billNo = e.billNo;
  // An adjustment number above zero is added as two digits, so bill 1234 with adjNo 3 shows as
  // 1234-03, then is cut to eight characters.
  if (e.adjNo > 0) billNo += QStringLiteral("-") + FormatRightAligned(e.adjNo, QStringLiteral("00"));
  QStringList lines;
  // Only five item faces get columns: County, Twp, Special1, Special2 and School. The discount,
  // penalty and due columns still sum every item.
  lines << FixedLeft(billNo, 8) + QStringLiteral("  ") + e.control + QStringLiteral(" ") + e.recnum + Blanks(11) +
               face(Item::County) + QStringLiteral(" ") + face(Item::Twp) + QStringLiteral(" ") + face(Item::Special1) +
               QStringLiteral(" ") + face(Item::Special2) + QStringLiteral(" ") + face(Item::School) +
               QStringLiteral(" ") + Amount(m.discounts()) + QStringLiteral(" ") + Amount(m.penalties()) +
               QStringLiteral(" ") + Amount(m.totalDue()) + QStringLiteral(" ") + Over(m.overage) +
               QStringLiteral(" ") + Amount(m.refund) + QStringLiteral(" ") + Amount(m.totalReceived());
  lines << QStringLiteral("          Computer #: ") +
               FixedLeft(e.map3 + QStringLiteral("-") + e.map4 + QStringLiteral("-") + e.map5, 15) + Blanks(6) + e.name;
  // An invalid date prints as nothing.
  const QString date = e.date.isValid() ? e.date.toString(QStringLiteral("MM/dd/yy")) : QString();
  // Voided has two letters fewer than Credited and is followed by two more blanks, so Check/Cash
  // starts in the same column on both lines.
  if (e.isVoid)
    lines << QStringLiteral("          Date Payment Voided: ") + date + QStringLiteral("    Check/Cash: ") + e.checkNum;
  else
    lines << QStringLiteral("          Date Payment Credited: ") + date + QStringLiteral("  Check/Cash: ") + e.checkNum;
  lines << QString();
  return lines;
}

namespace {

// The count line and the totals line of a totals block.
QStringList CountAndTotalsLines(const ReceiptTotals& t, const QString& totalsWords) {
  const ReceiptMoney& m = t.money;
  // The money columns are split over two lines. The count line holds County, Special1, School,
  // penalties, overage and received. The totals line holds Twp, Special2, discounts, due and
  // refund.
  return {QStringLiteral("     Number Of Transactions ") + FormatRightAligned(t.count, kCountMask) + Blanks(3) +
              Total(m.items[Item::County].face) + Blanks(10) + Total(m.items[Item::Special1].face) + Blanks(10) +
              Total(m.items[Item::School].face) + Blanks(10) + Total(m.penalties()) + Blanks(12) + Over(m.overage) +
              Blanks(10) + Total(m.totalReceived()),
          totalsWords + Total(m.items[Item::Twp].face) + Blanks(10) + Total(m.items[Item::Special2].face) + Blanks(10) +
              Total(m.discounts()) + Blanks(10) + Total(m.totalDue()) + Blanks(5) + Total(m.refund)};
}

// One row of the summary: a label of 18 and the discount, face, penalty and
// total of an item or of a body's items.
QString SummaryRow(const QString& label, const ItemAmount& a) {
  // The row total is discount + face + penalty; an amount of 0 still prints through the mask.
  return FixedLeft(label, 18) + Total(a.discount) + QStringLiteral(" ") + Total(a.face) + QStringLiteral(" ") +
         Total(a.penalty) + QStringLiteral(" ") + Total(a.discount + a.face + a.penalty);
}

}  // namespace

QStringList ReceiptSectionTotalsLines(const ReceiptTotals& t) {
  // Blank line, rule, blank line, the two total lines, blank line, rule: seven lines printed
  // together as one block.
  QStringList lines = {QString(), kRule, QString()};
  lines << CountAndTotalsLines(t, QStringLiteral("        ***  Totals  ***") + Blanks(25));
  lines << QString() << kRule;
  return lines;
}

QStringList ReceiptGrandTotalsLines(const ReceiptTotals& t, const ReceiptReportHeader& h) {
  QStringList lines = {QString()};
  lines << CountAndTotalsLines(t, QStringLiteral("     ***  Grand Totals  ***") + Blanks(22));
  lines << QString() << kRule << QString() << QString() << QString();

  const ReceiptMoney& m = t.money;
  const QString rule = Blanks(18) + QStringLiteral("------------ ------------ ------------ ------------");
  lines << QStringLiteral("                      Discount         Face      Penalty        Total");
  lines << QStringLiteral("                      ========         ====      =======        =====");
  // Each body's items, then the body's total: the rows of a body add up to
  // its total, and the three totals to TOTAL. A debt or a third special tax
  // has its row when it is named or carries money.
  const auto named = [&](const QString& name, Item item) {
    const ItemAmount& i = m.items[item];
    return !name.trimmed().isEmpty() || !i.discount.isZero() || !i.face.isZero() || !i.penalty.isZero();
  };
  const auto itemLabel = [](const QString& name, const char* unnamed) {
    // An unnamed item's fallback word is right-justified in ten, so six blanks, ten characters and
    // ": " fill the 18-character label. A named item uses its name as it stands.
    return Blanks(6) + (name.trimmed().isEmpty() ? FixedRight(QString::fromLatin1(unnamed), 10) : name) +
           QStringLiteral(": ");
  };
  lines << SummaryRow(QStringLiteral("          County: "), m.items[Item::County]);
  lines << SummaryRow(QStringLiteral("         Library: "), m.items[Item::Library]);
  if (named(h.countyDebtName, Item::CountyDebt))
    lines << SummaryRow(itemLabel(h.countyDebtName, "CO DEBT"), m.items[Item::CountyDebt]);
  lines << rule;
  lines << SummaryRow(QStringLiteral("    Total County: "), m.items.bodyTotal(Body::County));
  lines << QString();
  // Eight blanks, the eight-character kind and ": " make the 18-character label.
  lines << SummaryRow(Blanks(8) + h.municipalKind + QStringLiteral(": "), m.items[Item::Twp]);
  const std::array<Item, 3> specials = {Item::Special1, Item::Special2, Item::Special3};
  for (size_t i = 0; i < specials.size(); ++i)
    if (named(h.specialTaxes[i], specials[i]))
      lines << SummaryRow(itemLabel(h.specialTaxes[i], "SPECIAL"), m.items[specials[i]]);
  lines << rule;
  // "Total Township" fills the fourteen characters, while "Total City" gets four leading blanks.
  const QString municipalTotal = FixedRight(QStringLiteral("Total ") + h.municipalKind.trimmed(), 14);
  lines << SummaryRow(Blanks(2) + municipalTotal + QStringLiteral(": "), m.items.bodyTotal(Body::Municipal));
  lines << QString();
  lines << SummaryRow(QStringLiteral("          School: "), m.items[Item::School]);
  // The Total School row prints only with a school debt row. Without one, the School row alone
  // stands for the body.
  if (named(h.schoolDebtName, Item::SchoolDebt)) {
    lines << SummaryRow(itemLabel(h.schoolDebtName, "SCH DEBT"), m.items[Item::SchoolDebt]);
    lines << rule;
    lines << SummaryRow(QStringLiteral("    Total School: "), m.items.bodyTotal(Body::School));
    lines << QString();
  }
  lines << rule;
  // TOTAL adds the body totals of every body in kBodies, field by field, rather than the printed
  // rows.
  ItemAmount all;
  for (Body body : kBodies) {
    const ItemAmount b = m.items.bodyTotal(body);
    all = {all.face + b.face, all.discount + b.discount, all.penalty + b.penalty};
  }
  lines << SummaryRow(QStringLiteral("           TOTAL: "), all);
  return lines;
}

QString NoReceiptsLine() { return Blanks(68) + QStringLiteral("***  NO RECEIPTS FOUND  ***"); }
QString NoVoidedReceiptsLine() { return Blanks(58) + QStringLiteral("***  NO VOIDED RECEIPTS FOUND  ***"); }

// ---------------------------------------------------------------------------
// Pages.

void SetUpReceiptReportSurface(Surface& s) {
  // The report prints in Courier New 8 bold on the landscape setup.
  SetUpLandscapeReport(s, {QStringLiteral("Courier New"), 8, true, false, false, false});
}

void DrawReceiptReport(Surface& s, const ReceiptReportHeader& h, const ReceiptReportData& data,
                       const ReceiptListing& listing) {
  // Each section opens a new page under its own heading; a full page within
  // a section repeats that heading.
  ReceiptHeading section = ReceiptHeading::Receipts;
  // The heading lambda reads section by reference. So startSection must set section before
  // startPage for the new page to print the right heading.
  LineReport report(
      s, kReceiptBottomMargin, [&](int page) { PrintLines(s, ReceiptHeadingLines(h, section, page)); },
      PageNumbering::RunOn);
  auto startSection = [&](ReceiptHeading which) {
    section = which;
    report.startPage();
  };
  auto list = [&](const ReceiptEntry& e, bool voidedSection, const QStringList& lines) {
    // The callback gets each listed entry except a void printed under its receipt. Entries of the
    // voided section are passed with true.
    if (listing && !(e.isVoid && !voidedSection)) listing(e, voidedSection);
    PrintLines(s, lines);
  };

  startSection(ReceiptHeading::Receipts);
  // With no receipts, only the message prints: no rows and no totals block.
  if (data.noReceipts) {
    s.print(NoReceiptsLine());
  } else {
    const std::vector<ReceiptEntry>& rows = data.receipts;
    for (size_t i = 0; i < rows.size(); ++i) {
      const ReceiptEntry& e = rows[i];
      const QStringList lines = ReceiptDetailLines(e);
      // A void stands directly under its receipt: the two are one block.
      if (!e.isVoid) {
        QStringList block = lines;
        // The receipt and the void that follows it are measured together for keepWhole. The void's
        // own turn skips keepWhole, so a page never breaks between the two.
        if (i + 1 < rows.size() && rows[i + 1].isVoid) block << ReceiptDetailLines(rows[i + 1]);
        report.keepWhole(BlockHeight(s, block));
      }
      list(e, false, lines);
    }
    report.printBlock(ReceiptSectionTotalsLines(data.receiptTotals));
  }

  startSection(ReceiptHeading::Voided);
  if (data.noVoids) {
    s.print(NoVoidedReceiptsLine());
  } else {
    for (const ReceiptEntry& e : data.voids) {
      const QStringList lines = ReceiptDetailLines(e);
      // In the voided section each void is kept whole by itself.
      report.keepWhole(BlockHeight(s, lines));
      list(e, true, lines);
    }
    report.printBlock(ReceiptSectionTotalsLines(data.voidTotals));
  }

  startSection(ReceiptHeading::GrandTotals);
  // The grand totals and the summary print as plain lines under the new page's heading.
  PrintLines(s, ReceiptGrandTotalsLines(data.grandTotals, h));
}
