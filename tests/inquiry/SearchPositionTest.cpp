#include <gtest/gtest.h>

#include "InquiryFixture.h"
#include "inquiry/MasterList.h"
#include "inquiry/ReceiptList.h"
#include "support/District.h"

// Cases name only the criteria they type; the rest stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The current row's value of a column, or "(none)".
QString At(SearchList& list, const char* column) {
  auto r = list.current();
  return r ? r->text(column) : QStringLiteral("(none)");
}

}  // namespace

TEST(MasterList, ListsEveryBillAndItsChangedNamesInEachOrder) {
  TestDistrict district;
  auto list = OpenMasterList(district.db(), BillSearch::Name);
  // 11 bills, and bill 146 once more under its new owner (its first address
  // change repeats the first-issued name and map and collapses).
  ASSERT_EQ(list->count(), 12);
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->at(i).text("Name");
  EXPECT_EQ(names, QStringList({"ANDERSON JOHN R & MARY L", "BAKER SUSAN M", "FIRST PRESBYTERIAN CHURCH",
                                "GARCIA LUIS A", "HOFFMAN GEORGE T", "JOHNSON MARY E", "KOVACH STEPHEN & ANNA",
                                "MILLER DAVID W", "O'NEIL PATRICK J", "PETERSON HOMES LLC", "SMITH ROBERT E & LINDA K",
                                "YOUNG WILLIAM & KAREN"}));
  // The changed name carries the first-issued bill's amounts and flags.
  Row garcia = list->at(3);
  EXPECT_EQ(garcia.text("BillNo"), "  146");
  EXPECT_EQ(garcia.money("Face"), list->at(11).money("Face"));
  EXPECT_EQ(garcia.text("CAddrFlag"), list->at(11).text("CAddrFlag"));
}

TEST(MasterList, PositioningRules) {
  TestDistrict district;
  // A name that sorts apart in the engine's order and in character order:
  // "SMITHA" is at or after "SMITH_" without regard to case, but below it in
  // character codes, so the move-on rule passes it.
  InsertBill(district.db(), "  300", "000500", "SMITHA MARY");
  struct Case {
    BillSearch type;
    BillCriteria typed;
    const char* column;
    const char* expected;
  } cases[] = {
      {BillSearch::Name, {"o'neil"}, "Name", "O'NEIL PATRICK J"},
      {BillSearch::Name, {"smi"}, "Name", "SMITH ROBERT E & LINDA K"},
      {BillSearch::Name, {"garcia"}, "Name", "GARCIA LUIS A"},
      {BillSearch::Name, {""}, "Name", "ANDERSON JOHN R & MARY L"},
      {BillSearch::Name, {"ZZZ"}, "Name", "YOUNG WILLIAM & KAREN"},
      {BillSearch::Name, {"SMITH_"}, "Name", "YOUNG WILLIAM & KAREN"},
      {BillSearch::Bill, {"", StoredBillNo("123")}, "BillNo", "  123"},
      {BillSearch::Bill, {"", StoredBillNo("a0001")}, "BillNo", "A0001"},
      {BillSearch::Bill, {"", StoredBillNo("9999")}, "BillNo", "A0001"},
      {BillSearch::Bill, {"", "ZZZZZ"}, "BillNo", "X0001"},
      {BillSearch::Control, {"", "", "0003"}, "Control", "000345"},
      {BillSearch::Control, {"", "", "000950"}, "Control", "000950"},
      // Under one map the changed name sorts before the first-issued one.
      {BillSearch::Map, {"", "", "", "25-05", "011", "00031"}, "Name", "GARCIA LUIS A"},
      {BillSearch::Map, {"", "", "", "25-02"}, "Map", "25-0200400102"},
      {BillSearch::Map, {"", "", "", "25-04", "5"}, "Map", "25-0501100030"},
  };
  for (const Case& c : cases) {
    auto list = OpenMasterList(district.db(), c.type);
    PositionMasterList(*list, c.type, c.typed);
    EXPECT_EQ(At(*list, c.column), c.expected) << c.typed.name.toStdString() << c.typed.billNo.toStdString()
                                               << c.typed.control.toStdString() << c.typed.map3.toStdString();
  }
}

TEST(MasterList, PagingAndRequery) {
  TestDistrict district;
  Db& db = district.db();
  Transaction t(db);
  for (int i = 0; i < 600; ++i)
    InsertBill(db, QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')),
               QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')),
               QStringLiteral("ZED %1").arg(i, 4, 10, QLatin1Char('0')));
  t.commit();
  auto list = OpenMasterList(db, BillSearch::Name);
  PositionMasterList(*list, BillSearch::Name, {"ZED"});
  const int first = list->position();
  EXPECT_EQ(At(*list, "Name"), "ZED 0000");
  list->page(250);
  EXPECT_EQ(list->position(), first + 250);
  EXPECT_EQ(At(*list, "Name"), "ZED 0250");
  list->page(250);
  EXPECT_EQ(At(*list, "Name"), "ZED 0500");
  list->page(250);
  EXPECT_TRUE(list->pastEnd());
  list->page(250);
  EXPECT_TRUE(list->pastEnd());
  list->page(-250);
  EXPECT_EQ(list->position(), list->count() - 250);
  // Every row of the whole list is read in order through the pages.
  QString previous;
  for (int i = 0; i < list->count(); ++i) {
    QString key = list->at(i).text("Name").toUpper();
    EXPECT_LE(previous.compare(key), 0) << i;
    previous = key;
  }
  // A posting changes a flag; the requery shows it and finds the criterion again.
  db.exec("UPDATE TCMaster SET CPayFlag = 'F' WHERE BillNo = 'B0000'");
  list->setPosition(3);
  list->requery();
  list->setPosition(list->findFirst(MasterCriterion(BillSearch::Name, {"ZED"})));
  EXPECT_EQ(At(*list, "CPayFlag"), "F");
}

TEST(ReceiptList, PositioningRules) {
  TestDistrict district;
  Db& db = district.db();
  InsertReceipt(db, {"201905010003", "    2", "000102", "O'NEIL PATRICK J", "25-01", "001", "00011", "2019-05-01"});
  InsertReceipt(db,
                {"201905010004", "    1", "000101", "ANDERSON JOHN R & MARY L", "25-01", "001", "00010", "2019-05-01"});
  InsertReceipt(db, {"201904300005", "   12", "000112", "miller david w", "25-02", "006", "00007", "2019-04-30"});
  struct Case {
    ReceiptSearch type;
    ReceiptCriteria typed;
    const char* expected;  // receipt number
    bool notExact = false;
  } cases[] = {
      {ReceiptSearch::Recnum, {"201905"}, "201905010003"},
      {ReceiptSearch::Recnum, {""}, "201904150001"},
      {ReceiptSearch::Recnum, {"999999999999"}, "201908200002"},
      {ReceiptSearch::Date, {"", QDate(2019, 5, 1)}, "201905010003"},
      {ReceiptSearch::Date, {"", QDate(2019, 4, 16)}, "201904300005"},
      {ReceiptSearch::Date, {"", QDate(2019, 12, 31)}, "201908200002"},
      {ReceiptSearch::Name, {"", {}, "MILLER"}, "201904300005"},
      {ReceiptSearch::Name, {"", {}, "smith"}, "201904150001"},
      {ReceiptSearch::Name, {"", {}, "o'neil"}, "201905010003"},
      {ReceiptSearch::Control, {"", {}, "", "000223"}, "201908200002"},
      {ReceiptSearch::Control, {"", {}, "", ""}, "201905010004"},
      // Only the first part: padded with blanks, no exact-match test.
      {ReceiptSearch::Map, {"", {}, "", "", "25-04"}, "201908200002"},
      {ReceiptSearch::Map, {"", {}, "", "", "25", "", ""}, "201905010004"},
      {ReceiptSearch::Map, {"", {}, "", "", "25-04", "002", "00015"}, "201908200002"},
      {ReceiptSearch::Map, {"", {}, "", "", "25-02", "006", "00099"}, "201904150001", true},
  };
  for (const Case& c : cases) {
    auto list = OpenReceiptList(db, c.type);
    bool notExact = PositionReceiptList(*list, c.type, c.typed);
    EXPECT_EQ(At(*list, "RecNum"), c.expected) << int(c.type) << " " << c.typed.recnum.toStdString()
                                               << c.typed.name.toStdString() << c.typed.map3.toStdString();
    EXPECT_EQ(notExact, c.notExact) << int(c.type);
  }
  EXPECT_EQ(PaddedMap("12", "", ""), "12           ");
  EXPECT_EQ(PaddedMap("1234567", "ABCD", "9"), "12345ABC9    ");
}

namespace {

// Every row of a list in order, read from a list that starts at its first row.
QStringList WholeList(Db& db, BillSearch type) {
  auto list = OpenMasterList(db, type);
  QStringList rows;
  for (int i = 0, n = list->last() + 1; i < n; ++i)
    rows << list->at(i).text("Name") + "/" + list->at(i).text("BillNo") + "/" + list->at(i).text("Map5");
  return rows;
}

QString Key(const Row& r) { return r.text("Name") + "/" + r.text("BillNo") + "/" + r.text("Map5"); }

// Where two lists of rows first differ ("" when they are equal).
std::string Difference(const QStringList& got, const QStringList& expected) {
  for (int i = 0; i < std::max(got.size(), expected.size()); ++i)
    if (got.value(i) != expected.value(i))
      return QStringLiteral("row %1 of %2/%3: got %4, expected %5")
          .arg(i)
          .arg(got.size())
          .arg(expected.size())
          .arg(got.value(i), expected.value(i))
          .toStdString();
  return {};
}

}  // namespace

// The list places the row found by an estimate and learns the true place as
// it is read: walking row by row to either end gives every row once, in
// order, and the row found ends at its true index.
TEST(MasterList, WalksToBothEndsFromAnEstimatedPlace) {
  TestDistrict district;
  Db& db = district.db();
  AddManyBills(db);
  const QStringList whole = WholeList(db, BillSearch::Name);
  ASSERT_EQ(whole.size(), 611 + 1 + 3);  // 611 bills, GARCIA, KOWALSKI twice, ZED 0100 again
  for (const char* typed : {"", "KOWALSKI", "MILLER", "ZED 0100", "ZED 0300", "ZED 0599", "ZZZ"}) {
    SCOPED_TRACE(typed);
    auto list = OpenMasterList(db, BillSearch::Name);
    PositionMasterList(*list, BillSearch::Name, {typed});
    const QString found = Key(*list->current());
    const int truth = int(whole.indexOf(found));
    ASSERT_GE(truth, 0);
    QStringList back;
    while (list->atRow()) {
      back.prepend(Key(*list->current()));
      list->page(-1);
    }
    EXPECT_TRUE(list->startKnown());
    EXPECT_EQ(Difference(back, whole.mid(0, truth + 1)), "");
    // Back to the row found, and on to the end.
    list->page(truth + 1);
    EXPECT_EQ(Key(*list->current()), found);
    EXPECT_EQ(list->position(), truth);
    QStringList on;
    while (list->atRow()) {
      on << Key(*list->current());
      list->page(1);
    }
    EXPECT_EQ(Difference(on, whole.mid(truth)), "");
    EXPECT_EQ(list->count(), whole.size());
    EXPECT_TRUE(list->pastEnd());
  }
}

TEST(MasterList, EqualKeysAndPagesAcrossTheEnds) {
  TestDistrict district;
  Db& db = district.db();
  AddManyBills(db);
  const QStringList whole = WholeList(db, BillSearch::Name);
  // Under equal keys the bill's own row comes first, then its changes.
  const int zed = int(whole.indexOf("ZED 0100/B0100/00001"));
  EXPECT_EQ(whole.mid(zed, 2), QStringList({"ZED 0100/B0100/00001", "ZED 0100/B0100/00073"}));
  const int kowalski = int(whole.indexOf("KOWALSKI ANNA/B0100/00071"));
  EXPECT_EQ(whole.at(kowalski + 1), "KOWALSKI ANNA/B0100/00072");
  // Paged 250 rows at a time from a place found by estimate, over both ends.
  auto list = OpenMasterList(db, BillSearch::Name);
  PositionMasterList(*list, BillSearch::Name, {"ZED 0100"});
  EXPECT_EQ(Key(*list->current()), whole.at(zed));
  ASSERT_LT(zed + 250, whole.size());
  for (int step = 1; zed + 250 * step < whole.size(); ++step) {
    list->page(250);
    EXPECT_EQ(Key(*list->current()), whole.at(zed + 250 * step));
  }
  list->page(250);
  EXPECT_TRUE(list->pastEnd());
  EXPECT_TRUE(list->endKnown());
  list->page(-250);
  EXPECT_EQ(list->position(), list->count() - 250);
  EXPECT_EQ(Key(*list->current()), whole.at(whole.size() - 250));
  list->page(-250);
  list->page(-250);
  EXPECT_TRUE(list->beforeStart());
  list->page(-250);
  EXPECT_TRUE(list->beforeStart());
  list->page(1);
  EXPECT_EQ(Key(*list->current()), whole.at(0));
  EXPECT_EQ(list->position(), 0);
  EXPECT_EQ(list->count(), whole.size());
}

TEST(MasterList, EmptyDuplicate) {
  TestDistrict district;
  Db& db = district.db();
  db.exec("DELETE FROM TCAddress");
  db.exec("DELETE FROM TCMaster");
  for (BillSearch type : {BillSearch::Name, BillSearch::Bill, BillSearch::Control, BillSearch::Map}) {
    auto list = OpenMasterList(db, type);
    PositionMasterList(*list, type, {"A", "  1", "000001", "25"});
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(list->current());
    list->page(250);
    list->page(-250);
    EXPECT_FALSE(list->atRow());
    EXPECT_FALSE(list->find(0));
  }
}

// The grid's rows follow the list when an estimate is corrected: drawing the
// top of the grid (the scroll bar dragged up) finds the true start, rows
// are taken away at the top, and the row found keeps its bill.
TEST(MasterList, GridFollowsCorrectedEstimates) {
  TestDistrict district;
  Db& db = district.db();
  AddManyBills(db);
  const QStringList whole = WholeList(db, BillSearch::Name);
  for (const char* typed : {"MILLER", "ZED 0300"}) {
    SCOPED_TRACE(typed);
    auto list = OpenMasterList(db, BillSearch::Name);
    PositionMasterList(*list, BillSearch::Name, {typed});
    ListModel model({{"Name", "Name", 100}, {"Bill #", "BillNo", 100}});
    model.bind(list.get());
    QPersistentModelIndex found = model.index(list->position(), 1);
    const QString bill = model.data(found, Qt::DisplayRole).toString();
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "ANDERSON JOHN R & MARY L");
    model.sync();
    EXPECT_EQ(model.rowCount(), list->count());
    EXPECT_EQ(found.row(), list->position());
    EXPECT_EQ(found.row(), whole.indexOf(Key(*list->current())));
    EXPECT_EQ(model.data(found, Qt::DisplayRole).toString(), bill);
    // The bottom of the grid: the true end.
    const int lastShown = model.rowCount() - 1;
    model.data(model.index(lastShown, 0), Qt::DisplayRole);
    model.sync();
    EXPECT_EQ(model.rowCount(), whole.size());
    EXPECT_EQ(model.data(model.index(model.rowCount() - 1, 0), Qt::DisplayRole).toString(), "ZED 0599");
    EXPECT_EQ(model.data(found, Qt::DisplayRole).toString(), bill);
  }
}
