/*
 * Checks what the adjustment report reads from a test district's database. It covers which changes
 * fall in each of the Added, Adjusted and Exonerated sections for a date range, and which earlier
 * figures each change is set against. It also covers the five sort orders, where owner and address
 * come from, the stop on an incomplete address history and the office names. Each test records
 * extra changes with RecordChange or raw SQL, then reads through Section and compares the
 * "bill/number" labels that Bills builds.
 */
#include <gtest/gtest.h>

#include "support/BillChanges.h"
#include "reports/AdjustmentReport.h"
#include "support/District.h"

namespace {

// The whole of 2019 is the default range, so a Section call without dates sees every change the
// tests record.
const QDate kYearStart(2019, 1, 1);
const QDate kYearEnd(2019, 12, 31);

// Builds Money from whole cents, so Cents(20800) is $208.00.
Money Cents(qint64 c) { return Money::fromCents(c); }

// Reads one section from first through last in the given order. The out-value is set when reading
// stops on an incomplete address history, and failing on it here keeps a cut-short list from
// passing as a full one.
std::vector<AdjustmentEntry> Section(Db& db, AdjustmentSection s, const QDate& first = kYearStart,
                                     const QDate& last = kYearEnd, AdjustmentOrder order = AdjustmentOrder::Bill) {
  std::optional<QString> incomplete;
  auto entries = ReadAdjustmentSection(db, s, first, last, order, &incomplete);
  EXPECT_FALSE(incomplete.has_value());
  return entries;
}

// Bill numbers are stored right-aligned with leading spaces, so trimming turns billNo "  145" with
// mAdjNo 2 into "145/2". Added bills carry number 0, as in "A0001/0".
QStringList Bills(const std::vector<AdjustmentEntry>& entries) {
  QStringList b;
  for (const auto& e : entries) b << QStringLiteral("%1/%2").arg(e.billNo.trimmed()).arg(e.mAdjNo);
  return b;
}

// Tax is the sum of the nine items, in every figure the report reads.
void ExpectTaxIsItemSum(const std::vector<AdjustmentEntry>& entries) {
  // Both figure sets of every entry are checked, and the bill number goes with any failure so the
  // message names the entry.
  for (const auto& e : entries)
    for (const AdjustmentFigures* f : {&e.mPrevious, &e.mAdjusted}) {
      Money sum;
      for (Money m : f->Items) sum += m;
      EXPECT_EQ(f->Tax, sum) << e.billNo.toStdString();
    }
}

// gtest builds a new fixture for each test, so each test has its own TestDistrict. db must stay
// declared after district, because members are initialized in declaration order and db is taken
// from it.
class AdjustmentReportData : public ::testing::Test {
 protected:
  TestDistrict district;
  Db& db = district.db();
};

TEST_F(AdjustmentReportData, EachAdjustmentIsSetAgainstTheBillBeforeIt) {
  // Bill 145: adjusted on 3/20 (against the bill as issued) and on 5/10
  // (against the first adjustment).
  auto all = Section(db, AdjustmentSection::Adjusted);
  // Both changes fall in 2019 and are listed by adjustment number under Bill order.
  ASSERT_EQ(Bills(all), QStringList({"145/1", "145/2"}));
  // County falls from $208.00 on the bill as issued to $187.20, then to $176.80 at the second
  // change.
  EXPECT_EQ(all[0].mPrevious.item(Item::County), Cents(20800));
  EXPECT_EQ(all[0].mAdjusted.item(Item::County), Cents(18720));
  EXPECT_EQ(all[0].mPrevious.Land, 11000);
  EXPECT_EQ(all[0].mPrevious.Impr, 29000);
  EXPECT_EQ(all[0].mAdjusted.Impr, 25000);
  // The second change's previous figures are exactly the first change's adjusted ones.
  EXPECT_EQ(all[1].mPrevious, all[0].mAdjusted);
  EXPECT_EQ(all[1].mAdjusted.item(Item::County), Cents(17680));
  EXPECT_EQ(all[1].mReason, "FIRE DAMAGE - IMPR REDUCED");
  EXPECT_EQ(all[1].mAdjDate, "5/10/2019");
  ExpectTaxIsItemSum(all);

  // Only the second in the range: the first, dated before it, still serves.
  auto may = Section(db, AdjustmentSection::Adjusted, QDate(2019, 5, 1), QDate(2019, 5, 31));
  ASSERT_EQ(Bills(may), QStringList({"145/2"}));
  EXPECT_EQ(may[0].mPrevious, all[0].mAdjusted);

  // An exoneration after the adjustments is set against the last of them, and
  // an adjustment after an exoneration against the exoneration row.
  RecordChange(db, "  145", 3, QDate(2019, 6, 1), "X", "DEMOLISHED", NoTax());
  RecordChange(db, "  145", 4, QDate(2019, 6, 20), "A", "REBUILT", {{"County", 5000}, {"Assland", 4000}});
  auto exonerated = Section(db, AdjustmentSection::Exonerated);
  ASSERT_EQ(Bills(exonerated), QStringList({"145/3"}));
  EXPECT_EQ(exonerated[0].mPrevious, all[1].mAdjusted);
  // The exoneration keeps the assessment, land 11,000 and improvements 23,000, with no tax items.
  EXPECT_EQ(exonerated[0].mAdjusted, AdjustmentFigures::Of(11000, 23000, {}));
  auto june = Section(db, AdjustmentSection::Adjusted, QDate(2019, 6, 1), QDate(2019, 6, 30));
  ASSERT_EQ(Bills(june), QStringList({"145/4"}));
  EXPECT_EQ(june[0].mPrevious, exonerated[0].mAdjusted);
  // Tax equals the one item given, County, since the row sets no other item.
  EXPECT_EQ(june[0].mAdjusted.Tax, Cents(5000));
  EXPECT_EQ(june[0].mAdjusted.Land, 4000);
  ExpectTaxIsItemSum(exonerated);
  ExpectTaxIsItemSum(june);
}

TEST_F(AdjustmentReportData, AnExonerationAsTheBillsFirstChangeIsSetAgainstTheBillAsIssued) {
  // Bill 1 has no earlier change, so its previous figures come from the bill as issued.
  RecordChange(db, "    1", 1, QDate(2019, 6, 1), "X", "CHURCH PROPERTY", NoTax());
  auto exonerated = Section(db, AdjustmentSection::Exonerated);
  ASSERT_EQ(Bills(exonerated), QStringList({"1/1"}));
  EXPECT_EQ(exonerated[0].mPrevious.item(Item::County), Cents(26260));
  EXPECT_EQ(exonerated[0].mPrevious.item(Item::School), Cents(83325));
  EXPECT_TRUE(exonerated[0].mAdjusted.Tax.isZero());
  // The "X" row does not appear in the Adjusted section.
  EXPECT_TRUE(Section(db, AdjustmentSection::Adjusted, QDate(2019, 6, 1), kYearEnd).empty());
}

TEST_F(AdjustmentReportData, AddedBillsShowTheBillAsAddedAgainstNothing) {
  auto added = Section(db, AdjustmentSection::Added);
  ASSERT_EQ(Bills(added), QStringList({"A0001/0"}));
  const AdjustmentEntry& e = added[0];
  // A default AdjustmentFigures, because an added bill has nothing before it.
  EXPECT_EQ(e.mPrevious, AdjustmentFigures());
  EXPECT_EQ(e.mAdjusted.Land, 5000);
  EXPECT_EQ(e.mAdjusted.Impr, 60000);
  EXPECT_EQ(e.mAdjusted.item(Item::County), Cents(33800));
  EXPECT_EQ(e.mAdjusted.item(Item::School), Cents(107250));
  EXPECT_EQ(e.mReason, "NEW CONSTRUCTION");
  EXPECT_EQ(e.mAdjDate, "5/20/2019");
  EXPECT_EQ(e.ownerName, "PETERSON HOMES LLC");
  EXPECT_EQ(e.mapNumber, "25-07-012-00003");
  ExpectTaxIsItemSum(added);
  // Both ends of the range count, whole days.
  EXPECT_EQ(Section(db, AdjustmentSection::Added, QDate(2019, 5, 20), QDate(2019, 5, 20)).size(), 1u);
  EXPECT_TRUE(Section(db, AdjustmentSection::Added, QDate(2019, 5, 21), kYearEnd).empty());
  EXPECT_TRUE(Section(db, AdjustmentSection::Added, kYearStart, QDate(2019, 5, 19)).empty());
}

TEST_F(AdjustmentReportData, FiveOrdersOfEachSection) {
  // Three bills changed in May, with names, map numbers and map references
  // that put them in a different order each time.
  RecordChange(db, "    1", 1, QDate(2019, 5, 2), "A", "APPEAL", {{"County", 26000}, {"Map3", "25-09"}});
  RecordChange(db, "  146", 1, QDate(2019, 5, 3), "A", "APPEAL", {{"County", 14000}});
  // Map references B, C and A on the bills' own rows give the MapRef order 146, 1, 145.
  db.exec("UPDATE TCMaster SET MapRef = 'B' WHERE BillNo = '    1'");
  db.exec("UPDATE TCMaster SET MapRef = 'C' WHERE BillNo = '  145'");
  db.exec("UPDATE TCMaster SET MapRef = 'A' WHERE BillNo = '  146'");
  struct Case {
    AdjustmentOrder order;
    QStringList bills;
  };
  const Case cases[] = {
      {AdjustmentOrder::Control, {"1/1", "145/2", "146/1"}},
      {AdjustmentOrder::Map, {"145/2", "146/1", "1/1"}},
      // Bill 146 sorts under its latest owner, GARCIA, not YOUNG on its row.
      {AdjustmentOrder::Name, {"1/1", "146/1", "145/2"}},
      {AdjustmentOrder::Bill, {"1/1", "145/2", "146/1"}},
      // The bill's own map reference: TCAdjust.MapRef is empty.
      {AdjustmentOrder::MapRef, {"146/1", "1/1", "145/2"}},
  };
  // Every order reads the same three May adjustments, and the order's title goes with a failure to
  // say which case broke.
  for (const Case& c : cases) {
    EXPECT_EQ(Bills(Section(db, AdjustmentSection::Adjusted, QDate(2019, 5, 1), QDate(2019, 5, 31), c.order)), c.bills)
        << OrderTitle(c.order).toStdString();
  }
  // The same bills exonerated: the Name order takes the name on the row.
  db.exec("UPDATE TCAdjust SET AdjFlag = 'X'");
  EXPECT_EQ(
      Bills(Section(db, AdjustmentSection::Exonerated, QDate(2019, 5, 1), QDate(2019, 5, 31), AdjustmentOrder::Name)),
      QStringList({"1/1", "145/2", "146/1"}));
  // MapRef order is unchanged, since it comes from the bills' own rows in both sections.
  EXPECT_EQ(
      Bills(Section(db, AdjustmentSection::Exonerated, QDate(2019, 5, 1), QDate(2019, 5, 31), AdjustmentOrder::MapRef)),
      QStringList({"146/1", "1/1", "145/2"}));
}

TEST_F(AdjustmentReportData, FiveOrdersOfTheAddedBills) {
  // A second added bill that sorts apart from A0001 in every order but Bill.
  QStringList columns = db.columns("TCMaster");
  // Builds a copy of A0001's row. Each column to change is matched case-insensitively and replaced
  // in the SELECT list by a quoted literal, so "Name" becomes 'ADAMS BUILDERS'; every other column
  // copies through.
  QStringList selected = columns;
  const QVariantMap changed = {
      {"BillNo", "A0002"}, {"Control", "000900"}, {"Name", "ADAMS BUILDERS"}, {"Map3", "25-08"}, {"MapRef", "0"}};
  for (QString& c : selected)
    for (auto it = changed.begin(); it != changed.end(); ++it)
      if (c.compare(it.key(), Qt::CaseInsensitive) == 0) c = "'" + it.value().toString() + "'";
  db.exec(QString("INSERT INTO TCMaster (%1) SELECT %2 FROM TCMaster WHERE BillNo = 'A0001'")
              .arg(columns.join(", "), selected.join(", ")));
  // The new bill's add record is dated 5/21/2019, inside the year, so both bills appear in the
  // Added section.
  db.exec("INSERT INTO TCAdds (Control, BillNo, AdjDate, Reason) VALUES ('000900', 'A0002', '2019-05-21', 'NEW')");
  struct Case {
    AdjustmentOrder order;
    QStringList bills;
  };
  const Case cases[] = {
      {AdjustmentOrder::Control, {"A0002/0", "A0001/0"}}, {AdjustmentOrder::Map, {"A0001/0", "A0002/0"}},
      {AdjustmentOrder::Name, {"A0002/0", "A0001/0"}},    {AdjustmentOrder::Bill, {"A0001/0", "A0002/0"}},
      {AdjustmentOrder::MapRef, {"A0001/0", "A0002/0"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Bills(Section(db, AdjustmentSection::Added, kYearStart, kYearEnd, c.order)), c.bills)
        << OrderTitle(c.order).toStdString();
}

TEST_F(AdjustmentReportData, NameOrderListsAnAdjustmentOnceUnderTheLatestAddress) {
  // Two May adjustments of bill 146, numbered 1 and 10. The second starts from the first's $140.00
  // County.
  RecordChange(db, "  146", 1, QDate(2019, 5, 3), "A", "APPEAL", {{"County", 14000}});
  RecordChange(db, "  146", 10, QDate(2019, 5, 4), "A", "APPEAL", {{"County", 13000}});
  auto entries = Section(db, AdjustmentSection::Adjusted, QDate(2019, 5, 1), QDate(2019, 5, 31), AdjustmentOrder::Name);
  // Each adjustment appears once. Bill 146's two come in number order under their owner's name,
  // ahead of bill 145.
  ASSERT_EQ(Bills(entries), QStringList({"146/1", "146/10", "145/2"}));
  // The entry prints the current owner and address; the progress box shows
  // the row's own name.
  EXPECT_EQ(entries[0].ownerName, "GARCIA LUIS A");
  EXPECT_EQ(entries[0].coOwner, "GARCIA ELENA");
  EXPECT_EQ(entries[0].zipCode, "15666");
  EXPECT_EQ(entries[0].name, "YOUNG WILLIAM & KAREN");
  EXPECT_EQ(entries[1].mPrevious.item(Item::County), Cents(14000));
}

TEST_F(AdjustmentReportData, PaidFlagsAndTheBillsOwnRowsAreRead) {
  // Bill 27's change is read on its own day to check the fields taken from the bill's records.
  RecordChange(db, "   27", 1, QDate(2019, 5, 2), "A", "APPEAL", {{"County", 30000}});
  auto e = Section(db, AdjustmentSection::Adjusted, QDate(2019, 5, 2), QDate(2019, 5, 2)).at(0);
  EXPECT_EQ(e.cPayFlag, "D");
  EXPECT_EQ(e.sPayFlag, "D");
  EXPECT_EQ(e.billControl, "000127");
  EXPECT_EQ(e.billNo5, "   27");
  EXPECT_EQ(e.mapRef, "25-0301000021");
}

TEST_F(AdjustmentReportData, AChangeOfABillNotOnFilePrintsFromItsOwnRow) {
  RecordChange(db, "    2", 1, QDate(2019, 5, 2), "A", "APPEAL", {{"County", 20000}});
  // Points the change row at a control and bill number absent from TCMaster, so the entry can only
  // take its fields from the TCAdjust row.
  db.exec("UPDATE TCAdjust SET Control = '999999', BillNo = '99999', MapRef = 'R' WHERE BillNo = '    2'");
  auto e = Section(db, AdjustmentSection::Adjusted, QDate(2019, 5, 2), QDate(2019, 5, 2)).at(0);
  EXPECT_EQ(e.billControl, "999999");
  EXPECT_EQ(e.billNo5, "99999");
  EXPECT_EQ(e.ownerName, "O'NEIL PATRICK J");
  EXPECT_EQ(e.mapNumber, "25-01-001-00011");
  // With no bill on file there is no pay flag and no previous figures, and the adjusted County is
  // the row's $200.00.
  EXPECT_EQ(e.cPayFlag, "");
  EXPECT_EQ(e.mPrevious, AdjustmentFigures());
  EXPECT_EQ(e.mAdjusted.item(Item::County), Cents(20000));
}

TEST_F(AdjustmentReportData, AnAddressFlagWithoutAddressRowsStopsTheRun) {
  // An address flag of 'A' with no address rows behind it makes the read stop and name the bill.
  db.exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '  145'");
  const auto data = ReadAdjustmentReport(db, kYearStart, kYearEnd, AdjustmentOrder::Bill);
  ASSERT_TRUE(data.incompleteAddressBill.has_value());
  EXPECT_EQ(*data.incompleteAddressBill, "  145");
  // Bill 145 has adjustments, so the read stops in the Adjusted section and keeps neither that
  // section nor Exonerated.
  EXPECT_TRUE(data.section(AdjustmentSection::Adjusted).empty());
  EXPECT_TRUE(data.section(AdjustmentSection::Exonerated).empty());
  // The added section before it was read whole.
  EXPECT_EQ(data.section(AdjustmentSection::Added).size(), 1u);
}

TEST_F(AdjustmentReportData, NamesOfTheOffice) {
  QString missing;
  // On success the names come back. On failure the result is empty and missing describes what was
  // absent.
  const auto names = ReadAdjustmentReportNames(db, &missing);
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->district, "25");
  // The name is padded to 30 characters.
  EXPECT_EQ(names->mTwpBoroName, "MOUNT PLEASANT TWP            ");
  EXPECT_EQ(names->mTwpBoroType, "TOWNSHIP");
  EXPECT_EQ(names->mCountySpecialName, "   CO DEBT");
  EXPECT_EQ(names->mSchoolSpecialName, "  SCH DEBT");
  // TaxKey order, not the order the rows were stored in.
  EXPECT_EQ(names->mSpecialTaxName[1], "   HYDRANT");
  EXPECT_EQ(names->mSpecialTaxName[2], "  ST LIGHT");
  EXPECT_EQ(names->mSpecialTaxName[3], QString(10, ' '));
  // TwpBoroType gives an 8-character right-aligned title: "B" becomes " BOROUGH" and lowercase "t"
  // becomes "    CITY".
  EXPECT_EQ(TwpBoroType("B"), " BOROUGH");
  EXPECT_EQ(TwpBoroType("t"), "    CITY");
  // SpecialTaxLabel fits a name to 10 characters. Blanks widen to ten spaces and a 16-character
  // name is cut to its first ten.
  EXPECT_EQ(SpecialTaxLabel("  "), QString(10, ' '));
  EXPECT_EQ(SpecialTaxLabel("A VERY LONG NAME"), "A VERY LON");

  // Without the office's ward-0 row the names cannot be read.
  db.exec("DELETE FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'");
  EXPECT_FALSE(ReadAdjustmentReportNames(db, &missing).has_value());
  EXPECT_EQ(missing, "the office's row of tbl_Twpboro");
}

}  // namespace
