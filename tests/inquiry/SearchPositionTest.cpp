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
                                "MILLER DAVID W", "O'NEIL PATRICK J", "PETERSON HOMES LLC",
                                "SMITH ROBERT E & LINDA K", "YOUNG WILLIAM & KAREN"}));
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
    InsertBill(db, QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')),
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
  InsertReceipt(db, {"201905010004", "    1", "000101", "ANDERSON JOHN R & MARY L", "25-01", "001", "00010",
                     "2019-05-01"});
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
