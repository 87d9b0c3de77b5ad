/*
 * Tests the address-change report against a fresh TestDistrict that each test gets from the
 * fixture: changes are posted through PostAddressChange or inserted straight into TCAddress, then
 * read back with ReadAddressChanges over a Selection. The read entries are checked for order, date
 * range, the reportable filter and the "before" column, which is filled only at the head of each
 * run of one bill. Their lines are checked at fixed 1-based columns. Drawing goes to a
 * RecordingSurface, whose recorded texts (page, x, y) show page breaks, headings and whether the
 * streamed drawing matches the gathered one.
 */
#include <gtest/gtest.h>

#include "address/AddressChange.h"
#include "platform/Surface.h"
#include "reports/AddressReport.h"
#include "reports/ReportTestSupport.h"
#include "support/District.h"
#include "support/SheetCheck.h"
#include "support/Versions.h"

namespace {

// A fixed report date, so the heading lines come out the same on every run.
const QDate kToday(2019, 4, 15);
// Columns are 1-based and inclusive: Cols(line, 83, 103) is line.mid(82, 21), 21 characters.
QString Cols(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

class AddressReportTest : public ::testing::Test {
 protected:
  Db& db() { return district.db(); }
  // A change posted as the address-change window posts it.
  void Change(const QString& billNo, int addrId, const QString& name, const QDate& day, bool reportable = false,
              const QString& coOwner = {}, const QString& zip2 = {}) {
    // The bill must already stand in TCMaster, since the row is dereferenced at once; bill numbers
    // are given as stored, right-aligned in five characters, such as "    1".
    const Row master = *db().queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {billNo});
    // Every posted change has the same new street, city, state, zip and reason; only the name,
    // co-owner, second zip, reportable flag and day differ between calls.
    NewAddress a;
    a.name = name;
    a.coOwner = coOwner;
    a.addr1 = "1 NEW ST";
    a.city = "LATROBE";
    a.state = "PA";
    a.zipCode = "15650";
    a.zipCode2 = zip2;
    a.reason = "MOVED";
    a.reportable = reportable;
    // The bill as it now reads is passed along with its master row, as the window would pass it.
    PostAddressChange(db(), master, addrId, a, day, BillAsRead(db(), billNo));
  }
  // Both dates and their shown text are filled, so the heading prints the range; the default range
  // is the whole of 2019.
  static AddressSelection Selection(AddressOrder order, bool reportableOnly = false, QDate start = QDate(2019, 1, 1),
                                    QDate end = QDate(2019, 12, 31)) {
    AddressSelection s;
    s.start = start;
    s.end = end;
    s.startText = ShowDate(start);
    s.endText = ShowDate(end);
    s.order = order;
    s.reportableOnly = reportableOnly;
    return s;
  }
  std::vector<AddressChangeEntry> Read(AddressOrder order, bool reportableOnly = false, QDate start = QDate(2019, 1, 1),
                                       QDate end = QDate(2019, 12, 31)) {
    return ReadAddressChanges(db(), Selection(order, reportableOnly, start, end));
  }
  // One "bill/address id" per entry, the bill number trimmed: bill "  146" with address id 2 gives
  // "146/2".
  static QStringList Listed(const std::vector<AddressChangeEntry>& entries) {
    QStringList r;
    for (const auto& e : entries) r << e.billNo.trimmed() + "/" + QString::number(e.addrId);
    return r;
  }
  TestDistrict district;
};

}  // namespace

TEST_F(AddressReportTest, OrdersAndTheReportableFilter) {
  // The district holds bill 146's changes 1 (04/02, not reportable) and 2 (06/14, reportable).
  Change("    1", 1, "ZIMMER ANN", QDate(2019, 5, 1), true);
  // Not reportable, so the reportable-only case below drops it.
  Change("   27", 1, "ADAMS CARL", QDate(2019, 5, 2));
  struct Case {
    AddressOrder order;
    bool reportableOnly;
    QStringList listed;
  } cases[] = {
      {AddressOrder::Control, false, {"1/1", "27/1", "146/1", "146/2"}},
      {AddressOrder::BillNo, false, {"1/1", "27/1", "146/1", "146/2"}},
      {AddressOrder::Map, false, {"1/1", "27/1", "146/1", "146/2"}},
      {AddressOrder::Name, false, {"27/1", "146/2", "146/1", "1/1"}},  // the names the changes recorded
      {AddressOrder::Control, true, {"1/1", "146/2"}},
  };
  // Control, bill and map order agree on these four, while the name order puts "ADAMS CARL" first
  // and "ZIMMER ANN" last; reportable-only keeps 1/1 and 146/2.
  for (const auto& c : cases) EXPECT_EQ(Listed(Read(c.order, c.reportableOnly)), c.listed) << int(c.order);
  // The range takes both end days.
  EXPECT_EQ(Listed(Read(AddressOrder::Control, false, QDate(2019, 4, 2), QDate(2019, 5, 1))),
            QStringList({"1/1", "146/1"}));
  // A start after the end is not swapped: nothing is read.
  EXPECT_TRUE(Read(AddressOrder::Control, false, QDate(2019, 12, 1), QDate(2019, 1, 1)).empty());
}

TEST_F(AddressReportTest, BeforeColumnAtTheHeadOfEachRunOfOneBill) {
  const auto entries = Read(AddressOrder::Control);
  // With nothing posted, only the district's own two changes to bill 146 fall in 2019.
  ASSERT_EQ(Listed(entries), QStringList({"146/1", "146/2"}));
  // Change 1 beside the duplicate's name and address, change 2 beside nothing.
  EXPECT_EQ(entries[0].beforeControl, "Control #: 000346");
  EXPECT_EQ(entries[0].beforeMap, "Map #: 25-05-011-00031");
  EXPECT_EQ(entries[0].beforeName, "YOUNG WILLIAM & KAREN");
  EXPECT_EQ(entries[0].beforeCity.trimmed(), "MOUNT PLEASANT, PA.  15666");
  // Change 2 follows change 1 in the same run of bill 146, so its before column is left empty.
  EXPECT_EQ(entries[1].beforeControl, "");
  EXPECT_EQ(entries[1].beforeName, "");
  EXPECT_EQ(entries[1].afterCity.trimmed(), "MOUNT PLEASANT, PA.  15666-1805");
  // With change 1 outside the range, change 2 stands beside the duplicate's name.
  const auto later = Read(AddressOrder::Control, false, QDate(2019, 5, 1), QDate(2019, 12, 31));
  ASSERT_EQ(Listed(later), QStringList({"146/2"}));
  EXPECT_EQ(later[0].beforeName, "YOUNG WILLIAM & KAREN");
  // The name order can split a bill: each time the bill changes, the before column is filled again.
  Change("  146", 3, "ABBOTT JOHN", QDate(2019, 7, 1));
  Change("   27", 1, "BAKER ANN", QDate(2019, 7, 1));
  const auto byName = Read(AddressOrder::Name);
  // Bill 27's change now stands between 146/3 and 146/2, which breaks bill 146 into two runs.
  ASSERT_EQ(Listed(byName), QStringList({"146/3", "27/1", "146/2", "146/1"}));
  // Trace: 146/3 heads the first run and is filled; 27/1 is filled; 146/2 heads the second run of
  // 146 and is filled again; 146/1 follows it in that run and is empty.
  EXPECT_EQ(byName[0].beforeName, "YOUNG WILLIAM & KAREN");
  EXPECT_EQ(byName[1].beforeName, "SMITH ROBERT E & LINDA K");
  EXPECT_EQ(byName[2].beforeName, "YOUNG WILLIAM & KAREN");
  EXPECT_EQ(byName[3].beforeName, "");
}

TEST_F(AddressReportTest, AnAddedBillsFirstChangeKeepsOnlyItsNumbers) {
  Change("A0001", 1, "PETERSON JAMES", QDate(2019, 6, 1));
  Change("A0001", 2, "PETERSON MARY", QDate(2019, 6, 2));
  const auto entries = Read(AddressOrder::BillNo, false, QDate(2019, 6, 1), QDate(2019, 6, 2));
  ASSERT_EQ(Listed(entries), QStringList({"A0001/1", "A0001/2"}));
  // The added bill's first change still shows its control and map-ref numbers, though its name and
  // city before the change are blank.
  EXPECT_EQ(entries[0].beforeControl, "Control #: 000950");
  EXPECT_EQ(entries[0].beforeMapRef.left(11), "Map Ref #: ");
  EXPECT_EQ(entries[0].beforeName, "");
  EXPECT_EQ(entries[0].beforeCity, "");
  const QStringList lines = AddressEntryLines(entries[0]);
  // Four spaces of indent, 50 blank columns for the before name, two spaces, then the after name
  // from column 57.
  EXPECT_EQ(lines[3], "    " + QString(50, ' ') + "  PETERSON JAMES");
}

TEST_F(AddressReportTest, AChangeWithoutItsBillPrintsBlankBeforeLines) {
  // A change whose bill number has no TCMaster row.
  db().exec(
      "INSERT INTO TCAddress (Control, BillNo, AddrID, Name, City, State, ZipCode, ADate, Reason, Reportable) "
      "VALUES ('009999', '99999', 1, 'NOBODY', 'ACME', '', '15610', '2019-08-01', 'GONE', '0')");
  const auto entries = Read(AddressOrder::Control, false, QDate(2019, 8, 1), QDate(2019, 8, 1));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].beforeControl, "");
  // An empty state still leaves its punctuation: city, comma, state, period, two spaces, zip.
  EXPECT_EQ(entries[0].afterCity.trimmed(), "ACME, .  15610");
  // The Map Ref order sorts by the bill and leaves it out.
  EXPECT_TRUE(Read(AddressOrder::MapRef, false, QDate(2019, 8, 1), QDate(2019, 8, 1)).empty());
}

TEST_F(AddressReportTest, HeadingAndEntryColumns) {
  const AddressSelection s = Selection(AddressOrder::Control, false, QDate(2019, 1, 5));
  const AddressReportHeader h = ReadAddressReportHeader(db(), s, kToday);
  const QStringList heading = AddressHeadingLines(h, 1);
  ASSERT_EQ(heading.size(), 6);
  for (int i : {0, 1, 2, 4}) EXPECT_EQ(heading[i].size(), 103) << i;
  EXPECT_TRUE(heading[0].endsWith("Page:    1"));
  EXPECT_EQ(Cols(heading[1], 83, 103), "Control Nummber Order");
  EXPECT_EQ(Cols(heading[3], 57, 80), "A F T E R    C H A N G E");
  // The page number is right-aligned in four places: page 1 gives "Page:    1" and page 12 "Page:
  // 12".
  EXPECT_EQ(AddressHeadingLines(h, 12)[0].right(10), "Page:   12");

  auto entries = Read(AddressOrder::Control);
  entries[0].beforeName = QString(60, 'N');  // a long duplicate name is cut at 50
  const QStringList lines = AddressEntryLines(entries[0]);
  EXPECT_EQ(Cols(lines[0], 57, 68), "Change #: 1");
  // Columns 5 to 56 hold 52 characters: the name cut to 50 and two spaces before the after side.
  EXPECT_EQ(Cols(lines[3], 5, 56), QString(50, 'N') + "  ");
  EXPECT_EQ(lines[3].mid(56), "YOUNG WILLIAM & KAREN");
  // No co-owner on either side: no line; the first address line on both sides.
  EXPECT_FALSE(lines.join("\n").contains("GARCIA ELENA"));
  EXPECT_EQ(lines[4].mid(56), "1420 OAK HOLLOW DR");
  EXPECT_EQ(Cols(lines[4], 5, 21), "65 DIAMOND ST    ");
  EXPECT_EQ(lines.size(), 10);  // 4 + one address line + city + date + empty, rule, empty
  EXPECT_EQ(Cols(lines[6], 57, 64), "Reason: ");
  EXPECT_TRUE(lines[6].startsWith("    Change Date: 04/02/2019"));
  // Change 2 has a co-owner after the change only: the line is written.
  const QStringList second = AddressEntryLines(entries[1]);
  EXPECT_EQ(second[4], "    " + QString(50, ' ') + "  GARCIA ELENA");
}

TEST_F(AddressReportTest, OneEntryPerChangeAndPageBreaks) {
  // Thirty more changes to bill 146 with address ids 3 to 32, beside the district's 1 and 2, make
  // 32 entries.
  for (int n = 1; n <= 30; ++n)
    db().exec(
        "INSERT INTO TCAddress (Control, BillNo, AddrID, Name, Addr1, City, State, ZipCode, ADate, Reason) "
        "VALUES ('000346', '  146', ?, 'OWNER', 'ST', 'CITY', 'PA', '15666', '2019-09-01', 'X')",
        {n + 2});
  const AddressSelection s = Selection(AddressOrder::Control);
  const auto entries = ReadAddressChanges(db(), s);
  ASSERT_EQ(entries.size(), 32u);
  RecordingSurface r;
  SetUpAddressReportSurface(r);
  DrawAddressReport(r, ReadAddressReportHeader(db(), s, kToday), entries);
  r.endDoc();
  EXPECT_GT(r.pages, 2);
  int changes = 0;
  for (const auto& t : r.texts) {
    if (t.text.contains("Change #: ")) ++changes;
    // Every entry begins above the page height less 2000 twips.
    if (t.text.contains("Change #: ")) {
      EXPECT_LE(t.y, r.pageHeight() - 2000) << t.text.toStdString();
    }
    if (t.text.startsWith("Date: ")) {
      // Each page's heading begins at the top of the page.
      EXPECT_EQ(t.y, 0);
    }
  }
  EXPECT_EQ(changes, 32);
}

TEST_F(AddressReportTest, AnEntryOfTwelveLinesLastOnAPageEndsOnTheSheet) {
  // An entry with co-owner and two address lines on both sides is 12 lines
  // of 9 points, taller than the 2000-twip margin. After 0 to 8 entries of 10
  // lines it stands in every place of a page, also just above the margin,
  // and it is printed whole, on the next page under the heading when it does
  // not fit.
  const AddressSelection sel = Selection(AddressOrder::Control);
  const AddressReportHeader h = ReadAddressReportHeader(db(), sel, kToday);
  AddressChangeEntry shortEntry;
  shortEntry.beforeControl = "000346";
  shortEntry.beforeName = shortEntry.name = "SCHROCK CHARLES G & JENNIFER B";
  shortEntry.beforeAddr1 = shortEntry.addr1 = "109 SPRING ST";
  shortEntry.beforeCity = shortEntry.afterCity = "LATROBE PA 15650";
  shortEntry.reason = "MOVED";
  AddressChangeEntry longEntry = shortEntry;
  longEntry.beforeCoOwner = longEntry.coOwner = "SCHROCK JENNIFER B";
  longEntry.beforeAddr2 = longEntry.addr2 = "RD 2 BOX 17";
  ASSERT_EQ(AddressEntryLines(shortEntry).size(), 10);
  ASSERT_EQ(AddressEntryLines(longEntry).size(), 12);
  int movedWhole = 0;
  for (int k = 0; k <= 8; ++k) {
    SCOPED_TRACE(testing::Message() << k << " short entries first");
    // k short entries, then the long one last; address ids are numbered 1 upward so each entry is
    // a distinct change.
    std::vector<AddressChangeEntry> entries(size_t(k), shortEntry);
    entries.push_back(longEntry);
    for (size_t i = 0; i < entries.size(); ++i) entries[i].addrId = int(i) + 1;
    RecordingSurface r;
    SetUpAddressReportSurface(r);
    DrawAddressReport(r, h, entries);
    r.endDoc();
    // Nothing may be drawn past the printable area, whatever place the long entry takes.
    EXPECT_EQ(TextsPastPrintableArea(r).join("\n").toStdString(), "");
    const RecordingSurface::Text *last = nullptr, *previous = nullptr, *rule = nullptr;
    for (const auto& t : r.texts) {
      if (t.text.contains("Change #: ")) {
        previous = last;
        last = &t;
      }
      // The last rule seen once an entry has begun; after the loop it is the rule under the long
      // entry.
      if (last && t.text.startsWith("-----")) rule = &t;
    }
    ASSERT_TRUE(last && rule);
    EXPECT_EQ(rule->page, last->page);  // the rule under the last entry
    // The long entry begins a page although the short one before it left the
    // page above the margin: it went on for want of room.
    if (previous && previous->page < last->page && previous->y + 10 * r.textHeight() <= r.pageHeight() - 2000) {
      ++movedWhole;
      // The moved entry begins a page with that page's heading.
      EXPECT_TRUE(r.pageText(last->page).startsWith("Date: "));
    }
  }
  // At least one of the nine layouts must have moved the long entry whole.
  EXPECT_GE(movedWhole, 1);
}

// Writes the report as a PDF when TAXCOLL_ADDRESS_PDF names a file.
TEST_F(AddressReportTest, TheStreamedReportDrawsWhatTheGatheredOneDraws) {
  for (int n = 1; n <= 30; ++n)
    db().exec(
        "INSERT INTO TCAddress (Control, BillNo, AddrID, Name, Addr1, City, State, ZipCode, ADate, Reason, Reportable) "
        "VALUES ('000346', '  146', ?, 'OWNER', 'ST', 'CITY', 'PA', '15666', '2019-09-01', 'X', ?)",
        {n + 2, n % 2 ? "1" : "0"});
  Change("   27", 1, "ADAMS CARL", QDate(2019, 5, 2));
  // Bill 27's change stays in TCAddress after its master row is deleted.
  db().exec("DELETE FROM TCMaster WHERE BillNo = '   27'");  // a change without its bill
  auto placed = [](const RecordingSurface& r) {
    QStringList all;
    // Each text keyed by page, x and y, so any difference in placement shows.
    for (const auto& t : r.texts) all << QString("%1 %2 %3 ").arg(t.page).arg(t.x).arg(t.y) + t.text;
    return all;
  };
  const struct {
    AddressOrder order;
    bool reportableOnly;
    QDate start, end;
  } cases[] = {
      {AddressOrder::MapRef, false, QDate(2019, 1, 1), QDate(2019, 12, 31)},
      {AddressOrder::Control, false, QDate(2019, 1, 1), QDate(2019, 12, 31)},
      {AddressOrder::Name, true, QDate(2019, 1, 1), QDate(2019, 12, 31)},
      {AddressOrder::BillNo, false, QDate(2019, 5, 1), QDate(2019, 5, 31)},
      {AddressOrder::Map, false, QDate(2019, 12, 1), QDate(2019, 12, 31)},  // none
  };
  for (const auto& c : cases) {
    const AddressSelection s = Selection(c.order, c.reportableOnly, c.start, c.end);
    const AddressReportHeader h = ReadAddressReportHeader(db(), s, kToday);
    const auto entries = ReadAddressChanges(db(), s);
    // The quick check agrees with whether any entries are read for the same selection.
    EXPECT_EQ(AnyAddressChanges(db(), s), !entries.empty()) << int(c.order);
    RecordingSurface gathered, streamed;
    QStringList listed;
    for (RecordingSurface* r : {&gathered, &streamed}) SetUpAddressReportSurface(*r);
    DrawAddressReport(gathered, h, entries);
    // The streamed drawing reads and draws in one pass, calling back once per entry; the count
    // must match the gathered list.
    DrawAddressChanges(db(), streamed, h, [&](const AddressChangeEntry& e) { listed << e.billNo; });
    EXPECT_EQ(placed(streamed), placed(gathered)) << int(c.order);
    EXPECT_EQ(streamed.pages, gathered.pages) << int(c.order);
    EXPECT_EQ(listed.size(), int(entries.size())) << int(c.order);
  }
}

TEST_F(AddressReportTest, WritesAPdfOnRequest) {
  const QString path = qEnvironmentVariable("TAXCOLL_ADDRESS_PDF");
  // Skipped unless the variable names a file to write.
  if (path.isEmpty()) GTEST_SKIP() << "set TAXCOLL_ADDRESS_PDF to write the pages";
  // A reportable change with a co-owner and a second zip, so those lines appear on the written
  // pages.
  Change("A0001", 1, "PETERSON JAMES", QDate(2019, 6, 1), true, "PETERSON ANN", "1234");
  Change("   27", 1, "ADAMS CARL", QDate(2019, 5, 2));
  const AddressSelection s = Selection(AddressOrder::BillNo);
  auto job = PdfJob(path);
  SetUpAddressReportSurface(*job);
  DrawAddressReport(*job, ReadAddressReportHeader(db(), s, kToday), ReadAddressChanges(db(), s));
  job->endDoc();
}
