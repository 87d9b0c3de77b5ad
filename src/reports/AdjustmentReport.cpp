/*
 * Reads the adjustment report's three sections from the database and builds the fixed-width lines
 * its pages print. Each section runs one generated SELECT whose columns are read back by position
 * through the Column enum. ReadAdjustmentReport reads added, adjusted and exonerated in turn and
 * passes one shared optional to each: it records the first bill flagged with address changes that
 * has no TCAddress row, and once it is set the later sections come back empty.
 * ReadAdjustmentReportNames gathers the office labels that the item lines and headings print. The
 * line builders pad every field to a fixed width so the columns line up across 164 characters.
 */
#include "reports/AdjustmentReport.h"

#include "core/PayFlag.h"
#include "core/Dates.h"
#include "db/Db.h"
#include "db/Office.h"
#include "printing/FixedText.h"
#include "core/PublicFunctions.h"

// Tax is summed here from the items rather than passed in, so it always equals the item total;
// items of 100.00 and 50.00 with the rest zero give a Tax of 150.00.
AdjustmentFigures AdjustmentFigures::Of(qint64 land, qint64 impr, const std::array<Money, kItemCount>& items) {
  AdjustmentFigures f;
  f.Land = land;
  f.Impr = impr;
  f.Items = items;
  for (Money m : items) f.Tax += m;
  return f;
}

// Adds field by field, Tax included, so a sum of figures built by Of still has a Tax equal to the
// sum of its items.
AdjustmentFigures& AdjustmentFigures::operator+=(const AdjustmentFigures& other) {
  Land += other.Land;
  Impr += other.Impr;
  Tax += other.Tax;
  for (size_t i = 0; i < Items.size(); ++i) Items[i] += other.Items[i];
  return *this;
}

// MapRef breaks out to the shared return, which also answers any value outside the enum.
QString OrderTitle(AdjustmentOrder order) {
  switch (order) {
    case AdjustmentOrder::Control: return QStringLiteral("Control Number Order");
    case AdjustmentOrder::Map: return QStringLiteral("Map Number Order");
    case AdjustmentOrder::Name: return QStringLiteral("Name Order");
    case AdjustmentOrder::Bill: return QStringLiteral("Bill Number Order");
    case AdjustmentOrder::MapRef: break;
  }
  return QStringLiteral("Map Ref. Number Order");
}

// Exonerated falls through to the final return, as does any value outside the enum.
QString SectionTitle(AdjustmentSection section) {
  switch (section) {
    case AdjustmentSection::Added: return QStringLiteral("ADDED BILLS");
    case AdjustmentSection::Adjusted: return QStringLiteral("ADJUSTED BILLS");
    case AdjustmentSection::Exonerated: break;
  }
  return QStringLiteral("EXONERATED BILLS");
}

// Looks only at the three entry lists; a run stopped by incompleteAddressBill with nothing read
// before the stop also counts as empty.
bool AdjustmentReportData::empty() const {
  for (const auto& s : sections)
    if (!s.empty()) return false;
  return true;
}

// ------------------------------------------------------------------ reading

namespace {

// The columns every section selects, read by position. `r` is the listed row
// (TCMaster for added bills, TCAdjust otherwise), `m` the bill's TCMaster row,
// `d` its latest TCAddress row and, for changes, `p` its previous TCAdjust row.
enum Column {
  // The enum must follow SelectList's column order exactly. With the nine items, kLand is 34,
  // kItems 36, kPrevLand 45, kPrevItems 47 and kColumnCount 56.
  kControl,
  kMap3,
  kMap4,
  kMap5,
  kName,
  kBillNo,
  kAdjNo,
  kReason,
  kAdjDate,
  kBillControl,
  kBillBillNo,
  kBillMap3,
  kBillMap4,
  kBillMap5,
  kBillMapRef,
  kAddrFlag,
  kCPayFlag,
  kTPayFlag,
  kSPayFlag,
  // kOwnerName to kZipCode and kAddrName to kAddrZipCode are each seven adjacent columns in
  // kOwnerColumns order, so the reader can pick either block by its first index and add offsets.
  kOwnerName,
  kCoOwner,
  kAddr1,
  kAddr2,
  kCity,
  kState,
  kZipCode,
  kHasAddress,
  kAddrName,
  kAddrCoOwner,
  kAddrAddr1,
  kAddrAddr2,
  kAddrCity,
  kAddrState,
  kAddrZipCode,
  kLand,
  kImpr,
  kItems,
  kPrevLand = kItems + kItemCount,
  kPrevImpr,
  kPrevItems,
  kColumnCount = kPrevItems + kItemCount
};

// The order here fixes the offsets 0 to 6 that ReadAdjustmentSection adds to the owner index.
const char* const kOwnerColumns[] = {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode"};

// For the added section m is joined to the same TCMaster row as r, so the bill columns repeat the
// listed row. For changes, coalesce falls back to r's column when no TCMaster row matches its
// Control.
QString SelectList(AdjustmentSection section) {
  const bool added = section == AdjustmentSection::Added;
  QStringList c;
  // The listed row.
  for (const char* col : {"Control", "Map3", "Map4", "Map5", "Name", "BillNo"})
    c << QStringLiteral("r.") + QLatin1String(col);
  // An added bill has no adjustment number, so a literal 0 fills kAdjNo; its reason and date come
  // from the TCAdds row.
  if (added)
    c << QStringLiteral("0") << QStringLiteral("t.Reason") << QStringLiteral("t.AdjDate");
  else
    c << QStringLiteral("r.AdjNo") << QStringLiteral("r.Reason") << QStringLiteral("r.AdjDate");
  // The bill: its TCMaster row, else the listed row itself.
  auto bill = [](const char* col) { return QStringLiteral("coalesce(m.%1, r.%1)").arg(QLatin1String(col)); };
  for (const char* col : {"Control", "BillNo", "Map3", "Map4", "Map5", "MapRef"}) c << bill(col);
  for (const char* col : {"CAddrFlag", "CPayFlag", "TPayFlag", "SPayFlag"})
    c << QStringLiteral("m.") + QLatin1String(col);
  for (const char* col : kOwnerColumns) c << bill(col);
  // The latest address change.
  c << QStringLiteral("d.AddrID IS NOT NULL");
  for (const char* col : kOwnerColumns) c << QStringLiteral("d.") + QLatin1String(col);
  // After the change: the listed row.
  c << QStringLiteral("r.Assland") << QStringLiteral("r.AssImpr");
  for (const auto& t : kTaxItems) c << QStringLiteral("r.") + QLatin1String(t.face);
  // Before the change: nothing for an added bill; else the previous TCAdjust
  // row, or the TCMaster row, or nothing when neither is on file.
  auto before = [added](const char* col) {
    if (added) return QStringLiteral("0");
    return QStringLiteral("CASE WHEN p.BillNo IS NOT NULL THEN p.%1 ELSE ifnull(m.%1, 0) END").arg(QLatin1String(col));
  };
  c << before("Assland") << before("AssImpr");
  for (const auto& t : kTaxItems) c << before(t.face);
  // The check runs only in debug builds. A new column has to be added both here and at the same
  // position in Column, or every later index reads the wrong value.
  Q_ASSERT(c.size() == kColumnCount);
  return c.join(QStringLiteral(", "));
}

// Every order ends with BillNo, and for changes with AdjNo, so rows that tie on the leading key
// still come out in a fixed order.
QString OrderClause(AdjustmentSection section, AdjustmentOrder order) {
  if (section == AdjustmentSection::Added) {
    switch (order) {
      case AdjustmentOrder::Control: return QStringLiteral("r.Control, r.BillNo");
      case AdjustmentOrder::Map: return QStringLiteral("r.Map3, r.Map4, r.Map5, r.BillNo");
      case AdjustmentOrder::Name: return QStringLiteral("r.Name, r.BillNo");
      case AdjustmentOrder::Bill: return QStringLiteral("r.BillNo");
      case AdjustmentOrder::MapRef: return QStringLiteral("r.MapRef, r.BillNo");
    }
  }
  switch (order) {
    case AdjustmentOrder::Control: return QStringLiteral("r.Control, r.BillNo, r.AdjNo");
    case AdjustmentOrder::Map: return QStringLiteral("r.Map3, r.Map4, r.Map5, r.BillNo, r.AdjNo");
    case AdjustmentOrder::Name:
      // Adjustments sort under the bill's latest owner name; exonerations under
      // the name stored on the row.
      if (section == AdjustmentSection::Adjusted)
        return QStringLiteral("ifnull(d.Name, r.Name) COLLATE NOCASE, r.BillNo, r.AdjNo");
      return QStringLiteral("r.Name, r.BillNo, r.AdjNo");
    case AdjustmentOrder::Bill: return QStringLiteral("r.BillNo, r.AdjNo");
    case AdjustmentOrder::MapRef: break;
  }
  // TCAdjust.MapRef is never filled in: the bill's own map reference sorts.
  return QStringLiteral("m.MapRef, r.BillNo, r.AdjNo");
}

// Both branches bind the same two parameters: the first day and the day after the last. The
// latest-address join picks the highest AddrID of the bill.
QString SectionSql(AdjustmentSection section, AdjustmentOrder order) {
  const QString latestAddress = QStringLiteral(
      " LEFT JOIN TCAddress d ON d.BillNo = r.BillNo"
      " AND d.AddrID = (SELECT max(AddrID) FROM TCAddress WHERE BillNo = r.BillNo)");
  QString sql = QStringLiteral("SELECT ") + SelectList(section);
  if (section == AdjustmentSection::Added) {
    // The few TCAdds rows lead (CROSS JOIN keeps that order): walking the
    // whole duplicate in the print order instead would read every bill.
    sql += QStringLiteral(
               " FROM TCAdds t CROSS JOIN TCMaster r ON r.BillNo = t.BillNo"
               " JOIN TCMaster m ON m.rowid = r.rowid") +
           latestAddress + QStringLiteral(" WHERE t.AdjDate >= ? AND t.AdjDate < ?");
  } else {
    // Exonerated rows carry AdjFlag 'X'; every other flag counts as an adjustment. The p subquery
    // takes the bill's highest AdjNo below this row's, whatever its date or flag.
    sql += QStringLiteral(" FROM TCAdjust r LEFT JOIN TCMaster m ON m.Control = r.Control") + latestAddress +
           QStringLiteral(
               " LEFT JOIN TCAdjust p ON p.BillNo = r.BillNo AND p.AdjNo ="
               " (SELECT max(AdjNo) FROM TCAdjust WHERE BillNo = r.BillNo AND AdjNo < r.AdjNo)"
               " WHERE r.AdjDate >= ? AND r.AdjDate < ? AND ") +
           (section == AdjustmentSection::Adjusted ? QStringLiteral("r.AdjFlag <> 'X'")
                                                   : QStringLiteral("r.AdjFlag = 'X'"));
  }
  return sql + QStringLiteral(" ORDER BY ") + OrderClause(section, order);
}

// A NULL column reads as an empty string.
QString Text(const QSqlRecord& rec, int i) {
  const QVariant v = rec.value(i);
  return v.isNull() ? QString() : v.toString();
}

// Expects land at `land`, improvements at land + 1 and the items at land + 2 onward; kLand and
// kPrevLand both start that layout.
AdjustmentFigures FiguresAt(const QSqlRecord& rec, int land) {
  std::array<Money, kItemCount> items{};
  for (int i = 0; i < kItemCount; ++i) items[size_t(i)] = Money::fromVariant(rec.value(land + 2 + i));
  return AdjustmentFigures::Of(rec.value(land).toLongLong(), rec.value(land + 1).toLongLong(), items);
}

}  // namespace

std::vector<AdjustmentEntry> ReadAdjustmentSection(Db& db, AdjustmentSection section, const QDate& first,
                                                   const QDate& last, AdjustmentOrder order,
                                                   std::optional<QString>* incomplete) {
  std::vector<AdjustmentEntry> entries;
  // A bill already recorded as incomplete makes every later section return empty without a query.
  if (incomplete && *incomplete) return entries;
  // Whole days: a stored date with a time of day still belongs to its day.
  const QVariantList range{IsoDate(first), IsoDate(last.addDays(1))};
  // forEach has no way to break off, so after a stop the flag turns each remaining row into a
  // no-op.
  bool stopped = false;
  db.forEach(SectionSql(section, order), range, [&](const Row& row) {
    if (stopped) return;
    const QSqlRecord& rec = row.record();
    AdjustmentEntry e;
    e.control = Text(rec, kControl);
    e.map3 = Text(rec, kMap3);
    e.map4 = Text(rec, kMap4);
    e.map5 = Text(rec, kMap5);
    e.name = Text(rec, kName);
    e.billNo = Text(rec, kBillNo);
    e.mAdjNo = rec.value(kAdjNo).toInt();
    e.mReason = Text(rec, kReason);
    e.mAdjDate = ShortDate(rec.value(kAdjDate));
    e.billControl = Text(rec, kBillControl);
    e.billNo5 = Text(rec, kBillBillNo);
    // Joins the bill's three map parts with hyphens, e.g. 12, 3 and 45 become "12-3-45".
    e.mapNumber = Text(rec, kBillMap3) + '-' + Text(rec, kBillMap4) + '-' + Text(rec, kBillMap5);
    e.mapRef = Text(rec, kBillMapRef);
    e.cPayFlag = Text(rec, kCPayFlag);
    e.tPayFlag = Text(rec, kTPayFlag);
    e.sPayFlag = Text(rec, kSPayFlag);
    int owner = kOwnerName;
    // A bill whose CAddrFlag is "A" prints its owner from the latest TCAddress row. With no such
    // row, its number is recorded, reading stops and this entry is dropped, but entries already
    // read are still returned.
    if (Text(rec, kAddrFlag) == QLatin1String("A")) {
      if (!rec.value(kHasAddress).toBool()) {
        if (incomplete) *incomplete = e.billNo;
        stopped = true;
        return;
      }
      owner = kAddrName;
    }
    // `owner` is either kOwnerName or kAddrName; the seven adjacent columns are read from it by
    // offset.
    e.ownerName = Text(rec, owner);
    e.coOwner = Text(rec, owner + 1);
    e.addr1 = Text(rec, owner + 2);
    e.addr2 = Text(rec, owner + 3);
    e.city = Text(rec, owner + 4);
    e.state = Text(rec, owner + 5);
    e.zipCode = Text(rec, owner + 6);
    // An exoneration row is the bill after the exoneration, like every
    // TCAdjust row: it is set against the bill before it, as an adjustment is.
    e.mPrevious = FiguresAt(rec, kPrevLand);
    e.mAdjusted = FiguresAt(rec, kLand);
    entries.push_back(std::move(e));
  });
  return entries;
}

AdjustmentReportData ReadAdjustmentReport(Db& db, const QDate& first, const QDate& last, AdjustmentOrder order) {
  AdjustmentReportData data;
  for (AdjustmentSection s : kAdjustmentSections) {
    // Each section's partial result is stored before the check; the break leaves the remaining
    // sections as empty vectors.
    data.sections[size_t(s)] = ReadAdjustmentSection(db, s, first, last, order, &data.incompleteAddressBill);
    if (data.incompleteAddressBill) break;
  }
  return data;
}

// ------------------------------------------------------------------ names

QString TwpBoroType(const QString& btFlag) {
  // Each result is eight characters, with shorter words padded on the left so they line up
  // right-aligned.
  if (btFlag == QLatin1String("T")) return QStringLiteral("TOWNSHIP");
  if (btFlag == QLatin1String("B")) return QStringLiteral(" BOROUGH");
  return QStringLiteral("    CITY");
}

QString SpecialTaxLabel(const QString& name) {
  // A blank name yields kSpecialTaxNameLength spaces instead of a shortened label.
  return name.trimmed().isEmpty() ? QString(kSpecialTaxNameLength, ' ')
                                  : FixedRight(SpecialTaxShortName(name), kSpecialTaxNameLength);
}

// The rows are checked in order and the first missing one is reported, so `missing` names a single
// row even when several are absent.
std::optional<AdjustmentReportNames> ReadAdjustmentReportNames(Db& db, QString* missing) {
  auto fail = [missing](const char* what) -> std::optional<AdjustmentReportNames> {
    if (missing) *missing = QString::fromLatin1(what);
    return std::nullopt;
  };
  const auto key = ReadOfficeKey(db);
  if (!key) return fail("the office's row of tbl_District");
  const auto twpboro = OfficeTwpboro(db);
  if (!twpboro) return fail("the office's row of tbl_Twpboro");
  const auto county = CountyMillfile(db);
  if (!county) return fail("the county's settings row of Millfile");
  const auto office = OfficeMillfile(db);
  if (!office) return fail("the office's settings row of Millfile");
  AdjustmentReportNames n;
  n.district = key->district;
  n.ward = key->ward;
  n.mTwpBoroName = FixedLeft(twpboro->text(QStringLiteral("TwpBoro")), 30);
  n.mTwpBoroType = TwpBoroType(twpboro->text(QStringLiteral("BTFlag")));
  n.mCountySpecialName = SpecialTaxLabel(county->text(QStringLiteral("S1TaxName")));
  n.mSchoolSpecialName = SpecialTaxLabel(office->text(QStringLiteral("S1TaxName")));
  // All five labels start as ten blanks. Elements 1 to 3 are then filled from at most the first
  // three special taxes, so elements 0 and 4, and any slot without a tax, stay blank.
  for (QString& name : n.mSpecialTaxName) name = QString(10, ' ');
  const Rows special = OfficeSpecialTaxes(db);
  for (size_t i = 0; i < special.size() && i < 3; ++i)
    n.mSpecialTaxName[i + 1] =
        FixedRight(SpecialTaxShortName(special[i].text(QStringLiteral("Desc1"))), kSpecialTaxNameLength);
  return n;
}

// ------------------------------------------------------------------ lines

namespace {

const QString kMoneyMask = QStringLiteral("$#,###,##0.00");
const QString kAssessedMask = QStringLiteral("###,###,##0");

QString Blanks(int n) { return QString(n, ' '); }

// Columns 75 to 164 of a main or totals line: before, after and the change.
QString FigureColumns(const AdjustmentFigures& previous, const AdjustmentFigures& adjusted) {
  // The net column is adjusted Tax less previous Tax: a bill going from 1,200.00 to 1,000.00 shows
  // -200.00.
  return FormatRightAligned(previous.Land, kAssessedMask) + ' ' + FormatRightAligned(previous.Impr, kAssessedMask) +
         ' ' + FormatRightAligned(previous.Tax, kMoneyMask) + Blanks(2) +
         FormatRightAligned(adjusted.Land, kAssessedMask) + ' ' + FormatRightAligned(adjusted.Impr, kAssessedMask) +
         ' ' + FormatRightAligned(adjusted.Tax, kMoneyMask) + ' ' +
         FormatRightAligned(adjusted.Tax - previous.Tax, kMoneyMask);
}

// The pay-level note of a body: 35 characters, blank unless paid D, F or P.
QString PaidText(const QString& body, const QString& text) {
  // Only Discount, Face and Penalty give a note; any other flag yields 35 blanks, and a longer
  // note is cut to 35.
  const PayFlag flag = PayFlag::fromText(text);
  QString level;
  if (flag == PayFlag::Discount)
    level = QStringLiteral("Discount");
  else if (flag == PayFlag::Face)
    level = QStringLiteral("Face");
  else if (flag == PayFlag::Penalty)
    level = QStringLiteral("Penalty");
  if (level.isEmpty()) return Blanks(35);
  return FixedLeft(QStringLiteral("***  %1 Paid at %2  ***").arg(body, level), 35);
}

// The item lines in their printed order (the county debt before the library);
// each label ends with its colon in column 73. `paid` holds the county,
// municipal and school notes (blanks on the totals).
QStringList ItemLines(const AdjustmentFigures& previous, const AdjustmentFigures& adjusted,
                      const AdjustmentReportNames& names, const std::array<QString, 3>& paid) {
  struct Printed {
    Item item;
    int paidNote;  // -1: none
  };
  // paidNote indexes `paid`: 0 is the county note, 1 the municipal, 2 the school; -1 prints blanks
  // instead.
  static const Printed kOrder[] = {
      {Item::County, 0},    {Item::CountyDebt, -1}, {Item::Library, -1}, {Item::Twp, 1},         {Item::Special1, -1},
      {Item::Special2, -1}, {Item::Special3, -1},   {Item::School, 2},   {Item::SchoolDebt, -1},
  };
  QStringList lines;
  for (const Printed& p : kOrder) {
    const Money before = previous.item(p.item);
    const Money after = adjusted.item(p.item);
    // Unchanged items are left out, so an entry lists only what moved; for an added bill, whose
    // before figures are zero, that is every non-zero item.
    if (before == after) continue;
    QString caption;
    switch (p.item) {
      case Item::County: caption = QStringLiteral("COUNTY"); break;
      case Item::CountyDebt: caption = names.mCountySpecialName; break;
      case Item::Library: caption = QStringLiteral("LIBRARY"); break;
      case Item::Twp: caption = names.mTwpBoroType; break;
      case Item::Special1: caption = names.mSpecialTaxName[1]; break;
      case Item::Special2: caption = names.mSpecialTaxName[2]; break;
      case Item::Special3: caption = names.mSpecialTaxName[3]; break;
      case Item::School: caption = QStringLiteral("SCHOOL"); break;
      case Item::SchoolDebt: caption = names.mSchoolSpecialName; break;
    }
    // Both branches are 36 characters wide (a note is a space plus 35), and the caption is
    // right-aligned in 36, which puts the colon in column 73.
    const QString left = p.paidNote < 0 ? Blanks(36) : ' ' + paid[size_t(p.paidNote)];
    lines << left + FixedRight(caption, 36) + ':' + Blanks(25) + FormatRightAligned(before, kMoneyMask) + Blanks(26) +
                 FormatRightAligned(after, kMoneyMask) + ' ' + FormatRightAligned(after - before, kMoneyMask);
  }
  return lines;
}

}  // namespace

// The second line shows the trimmed date texts, and the order title right-aligned in 21.
QStringList AdjustmentPageHeadingLines(const AdjustmentReportNames& n, int page) {
  return {
      QStringLiteral("Date: ") + FixedLeft(ShowDate(n.today), 10) + Blanks(45) +
          QStringLiteral("Tax Collector Real Estate Adjustment Report") + Blanks(50) + QStringLiteral("Page: ") +
          FormatRightAligned(page, QStringLiteral("###0")),
      n.district + '-' + n.ward + ' ' + FixedLeft(n.mTwpBoroName, 30) + Blanks(27) +
          QStringLiteral("Transactions From ") + n.startText.trimmed() + QStringLiteral(" To ") + n.endText.trimmed() +
          Blanks(39) + FixedRight(n.mOrderTitle, 21),
      QString(),
  };
}

// The section title is padded or cut to 16 characters so the assessment captions that follow line
// up.
QStringList AdjustmentColumnHeadLines(const QString& sectionTitle) {
  const QString rule(164, '=');
  return {
      rule,
      FixedLeft(sectionTitle, 16) + Blanks(58) + QStringLiteral("-------- Previous Assessment --------") + Blanks(2) +
          QStringLiteral("-------- Adjusted Assessment --------") + Blanks(10) + QStringLiteral("Net"),
      QStringLiteral("Control #              Name                   Map #           Bill #  Adj        Land"
                     "        Impr           Tax         Land        Impr           Tax        Change"),
      rule,
  };
}

// An entry runs from its map reference line through the main line, the non-blank owner lines, the
// city, the reason, the changed items, a blank line and a dashed rule.
QStringList AdjustmentEntryLines(const AdjustmentEntry& e, const AdjustmentReportNames& names) {
  QStringList lines;
  lines << Blanks(42) + e.mapRef;
  lines << ' ' + e.billControl + Blanks(4) + FixedLeft(e.ownerName, 30) + ' ' + FixedLeft(e.mapNumber, 20) + ' ' +
               e.billNo5 + Blanks(3) + FormatRightAligned(e.mAdjNo, QStringLiteral("##")) + ' ' +
               FigureColumns(e.mPrevious, e.mAdjusted);
  // Co-owner and address lines that are blank are skipped, so entries differ in length.
  for (const QString* owner : {&e.coOwner, &e.addr1, &e.addr2})
    if (!owner->trimmed().isEmpty()) lines << Blanks(11) + *owner;
  lines << Blanks(11) + e.city.trimmed() + QStringLiteral(", ") + e.state + QStringLiteral(".  ") + e.zipCode;
  lines << QStringLiteral(" Reason:   ") + FixedLeft(e.mReason, 30) + ' ' + FixedLeft(e.mAdjDate, 10);
  lines << ItemLines(e.mPrevious, e.mAdjusted, names,
                     {PaidText(QStringLiteral("County"), e.cPayFlag), PaidText(QStringLiteral("Township"), e.tPayFlag),
                      PaidText(QStringLiteral("School"), e.sPayFlag)});
  lines << QString() << QString(164, '-');
  return lines;
}

// Totals print no pay notes: all three note columns are blanks.
QStringList AdjustmentTotalsLines(qint64 count, const AdjustmentFigures& previous, const AdjustmentFigures& adjusted,
                                  const AdjustmentReportNames& names) {
  QStringList lines;
  lines << QString();
  lines << Blanks(11) + QStringLiteral("Total Transactions: ") + FormatRightAligned(count, QStringLiteral("###,##0")) +
               Blanks(25) + QStringLiteral("Total Tax: ") + FigureColumns(previous, adjusted);
  lines << QString();
  lines << ItemLines(previous, adjusted, names, {Blanks(35), Blanks(35), Blanks(35)});
  lines << QString() << QString(164, '-');
  return lines;
}

// The message starts after 67 blanks.
QString NoAdjustmentsLine() { return Blanks(67) + QStringLiteral("***  NO ADJUSTMENTS FOUND  ***"); }
