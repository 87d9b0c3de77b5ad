/*
 * Tests the address-change rules: each field check's message and title, the field at which
 * CheckNewAddress stops, and the USPS suffix cut to the reason length. It also tests the history
 * look-up with its next AddrID, and posting a change into TCAddress along with TCMaster's flag.
 * The posting tests run on a TestDistrict database. They check that the last change is the one the
 * payment desk and a mortgage receipt show, and that a failed insert leaves the bill unflagged.
 */
#include <gtest/gtest.h>

#include "address/AddressChange.h"
#include "payments/BillLookup.h"
#include "address/MortgagePayments.h"
#include "support/Versions.h"
#include "payments/frmREReceivePayment.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// The states the checks accept; any other state, or one in lower case, is refused.
const QStringList kStates{"PA", "OH", "WV"};

// Dereferences the row unchecked, so each bill number used here must exist in the district.
Row Master(Db& db, const QString& bill) { return *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {bill}); }

// A valid address with the given name and reason; Addr1 keeps its outer spaces to show that
// posting stores the text untrimmed.
NewAddress Typed(const QString& name, const QString& reason) {
  NewAddress a;
  a.name = name;
  a.coOwner = "";
  a.addr1 = " 12 O'HARA LANE ";
  a.city = "SCOTTDALE";
  a.state = "PA";
  a.zipCode = "15683";
  a.reason = reason;
  return a;
}

}  // namespace

TEST(AddressFieldChecks, EachBoxRefusesWithItsMessageAndTitle) {
  struct Case {
    AddressField field;
    QString text;
    QString message;  // empty: passes
    QString title;
  };
  // Blank text counts as empty in the required boxes, while State and ZipCode2 may be empty. A zip
  // code with a space or a dot is refused as invalid, but one with a letter is refused as not
  // numeric.
  const Case cases[] = {
      {AddressField::Name, "", "Name Must Be Specified", "Enter Name"},
      {AddressField::Name, "   ", "Name Must Be Specified", "Enter Name"},
      {AddressField::Name, "GARCIA LUIS", "", ""},
      {AddressField::City, " ", "City Must Be Specified", "Enter City"},
      {AddressField::State, "", "", ""},
      {AddressField::State, "PA", "", ""},
      {AddressField::State, "pa", "Invalid State", "Enter State"},  // pasted lower case
      {AddressField::State, "NJ", "Invalid State", "Enter State"},
      {AddressField::ZipCode, " ", "Zip Code Must Be Specified", "Enter Zip Code"},
      {AddressField::ZipCode, "12a45", "Zip Code Must Be Numeric", "Enter Zip Code"},
      {AddressField::ZipCode, "1234", "Invalid Zip Code", "Enter Zip Code"},
      {AddressField::ZipCode, "12.45", "Invalid Zip Code", "Enter Zip Code"},
      {AddressField::ZipCode, " 1234", "Invalid Zip Code", "Enter Zip Code"},
      {AddressField::ZipCode, "15666", "", ""},
      {AddressField::ZipCode2, "", "", ""},
      {AddressField::ZipCode2, "12", "Invalid Zip Code Extension", "Enter Zip Code Extension"},
      {AddressField::ZipCode2, "12b4", "Zip Code Extension Must Be Numeric", "Enter Zip Code Extension"},
      {AddressField::ZipCode2, "1805", "", ""},
      {AddressField::Reason, "  ", "Reason must be specified", "Enter Reason"},
  };
  for (const Case& c : cases) {
    const auto refusal = CheckAddressField(c.field, c.text, kStates);
    SCOPED_TRACE(c.text.toStdString());
    if (c.message.isEmpty()) {
      EXPECT_FALSE(refusal.has_value());
      continue;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, c.message);
    EXPECT_EQ(refusal->title, c.title);
    // Only a State refusal empties its box.
    EXPECT_EQ(refusal->emptiesBox, c.field == AddressField::State);
  }
}

// CheckNewAddress returns the first failing field in screen order, not every failure at once.
TEST(AddressFieldChecks, AcceptRunsEveryCheckInScreenOrder) {
  NewAddress a = Typed("", "");
  a.zipCode = "1234";
  EXPECT_EQ(CheckNewAddress(a, kStates)->field, AddressField::Name);
  a.name = "GARCIA LUIS";
  EXPECT_EQ(CheckNewAddress(a, kStates)->field, AddressField::ZipCode);
  a.zipCode = "15683";
  EXPECT_EQ(CheckNewAddress(a, kStates)->field, AddressField::Reason);
  a.reason = "SOLD";
  EXPECT_FALSE(CheckNewAddress(a, kStates).has_value());
}

TEST(AddressFieldChecks, UspsSuffixKeepsTheReasonWithinFiftyCharacters) {
  EXPECT_EQ(ReasonWithUsps(""), "USPS Address Change");
  EXPECT_EQ(ReasonWithUsps(" MOVED "), "MOVED USPS Address Change");
  EXPECT_EQ(ReasonWithUsps(ReasonWithUsps("MOVED")), "MOVED USPS Address Change USPS Address Change");
  // This reason is 51 characters long. It is cut to 30, so that with " USPS Address Change" (20
  // characters) the result is exactly 50.
  const QString longReason = "FORWARDING ORDER FROM THE POST OFFICE OF GREENSBURG";
  const QString r = ReasonWithUsps(longReason);
  EXPECT_EQ(r.size(), kReasonLength);
  EXPECT_EQ(r, "FORWARDING ORDER FROM THE POST USPS Address Change");
}

TEST(AddressHistoryLookUp, StepsThroughTheChangesToTheNextNumber) {
  TestDistrict district;
  Db& db = district.db();
  AddressHistory h;
  // Bill numbers are matched padded as stored. Bill "  146" has two changes, and the last of them
  // is current.
  ASSERT_EQ(LookUpAddressHistory(db, AddressKey::BillNo, "  146", &h), AddressLookUp::Found);
  ASSERT_EQ(h.changes.size(), 2u);
  EXPECT_EQ(h.changes.back().text("Name"), "GARCIA LUIS A");
  EXPECT_EQ(h.nextAddrId, 3);
  // A control number with no changes starts its history at AddrID 1.
  ASSERT_EQ(LookUpAddressHistory(db, AddressKey::Control, "000101", &h), AddressLookUp::Found);
  EXPECT_TRUE(h.changes.empty());
  EXPECT_EQ(h.nextAddrId, 1);
  EXPECT_EQ(LookUpAddressHistory(db, AddressKey::BillNo, "   99", &h), AddressLookUp::NotOnFile);
  EXPECT_EQ(LookUpAddressHistory(db, AddressKey::Control, "O'NEIL", &h), AddressLookUp::NotOnFile);

  // The last number plus one, not a count.
  db.exec("UPDATE TCAddress SET AddrID = 5 WHERE BillNo = '  146' AND AddrID = 2");
  // With AddrIDs 1 and 5, the next one is 6, not 3.
  LookUpAddressHistory(db, AddressKey::BillNo, "  146", &h);
  EXPECT_EQ(h.nextAddrId, 6);

  // A bill flagged A that has no TCAddress rows is reported as ChangesMissing, not as having no
  // changes.
  db.exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    1'");
  EXPECT_EQ(LookUpAddressHistory(db, AddressKey::BillNo, "    1", &h), AddressLookUp::ChangesMissing);
}

TEST(AddressChangePosting, TwoChangesTheLastIsCurrentForPaymentAndReceipt) {
  TestDistrict district;
  Db& db = district.db();
  const QDate today(2019, 4, 15);
  NewAddress first = Typed("O'NEIL PATRICK J", "NEW MAILING ADDRESS");
  PostAddressChange(db, Master(db, "    2"), 1, first, today, BillAsRead(db, "    2"));
  NewAddress second = Typed("KOVAL MARTA ", "");
  // The empty state and extension are still stored as non-null values, as the checks below show.
  second.state = "";
  second.zipCode2 = "";
  second.reason = ReasonWithUsps("SOLD");
  second.usps = true;
  PostAddressChange(db, Master(db, "    2"), 2, second, today.addDays(1), BillAsRead(db, "    2"));

  // Posting sets the bill's CAddrFlag to A.
  EXPECT_EQ(Master(db, "    2").text("CAddrFlag"), "A");
  const Rows rows = db.query("SELECT * FROM TCAddress WHERE BillNo = '    2' ORDER BY AddrID");
  ASSERT_EQ(rows.size(), 2u);
  const Row& r1 = rows[0];
  EXPECT_EQ(r1.text("Control"), "000102");
  EXPECT_EQ(r1.text("Name"), "O'NEIL PATRICK J");
  EXPECT_EQ(r1.text("Addr1"), " 12 O'HARA LANE ");  // as typed, untrimmed
  // The control number and the map parts come from the bill, since NewAddress never sets them.
  EXPECT_EQ(r1.text("Map3") + "|" + r1.text("Map4") + "|" + r1.text("Map5"), "25-01|001|00011");
  EXPECT_EQ(r1.text("ADate"), "2019-04-15");
  // A plain change is neither reportable nor USPS.
  EXPECT_EQ(r1.text("Reportable") + r1.text("USPS"), "00");
  const Row& r2 = rows[1];
  EXPECT_EQ(r2.integer("AddrID"), 2);
  EXPECT_EQ(r2.text("Reason"), "SOLD USPS Address Change");
  EXPECT_EQ(r2.text("Reportable") + r2.text("USPS"), "11");  // USPS is always reportable
  EXPECT_FALSE(r2.isNull("State"));
  EXPECT_FALSE(r2.isNull("ZipCode2"));

  // The payment desk and a mortgage-company receipt both carry the last change.
  BillOnScreen bill;
  // LookUpBill gives the last change as the bill's address with its spaces kept, while the disk
  // receipt name trims them.
  ASSERT_EQ(LookUpBill(db, "    2", &bill), LookupResult::Found);
  EXPECT_EQ(bill.address->text("Name"), "KOVAL MARTA ");
  EXPECT_EQ(DiskReceiptName(bill), "KOVAL MARTA");
  AddressHistory h;
  LookUpAddressHistory(db, AddressKey::BillNo, "    2", &h);
  EXPECT_EQ(h.nextAddrId, 3);

  ScriptedPrompter prompter;
  QPointer<QWidget> desk = TaskWindowInstance("frmREReceivePayment");
  desk->findChild<QLineEdit*>("txtBillNo")->setText("2");
  // The slot is invoked directly, and the desk shows the name and address trimmed.
  QMetaObject::invokeMethod(desk, "txtBillNo_LostFocus", Qt::DirectConnection);
  EXPECT_EQ(desk->findChild<QLineEdit*>("txtName")->text(), "KOVAL MARTA");
  EXPECT_EQ(desk->findChild<QLineEdit*>("txtAddr1")->text(), "12 O'HARA LANE");
  delete desk.data();
}

TEST(AddressChangePosting, AFailedRowLeavesTheBillUnflagged) {
  TestDistrict district;
  Db& db = district.db();
  // The trigger makes every insert into TCAddress fail with an error.
  db.exec("CREATE TRIGGER refuse BEFORE INSERT ON TCAddress BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(
      PostAddressChange(db, Master(db, "    1"), 1, Typed("X", "Y"), QDate(2019, 4, 15), BillAsRead(db, "    1")),
      DbError);
  // After the throw the flag is still blank and no row exists, so the flag and the row are written
  // together or not at all.
  EXPECT_EQ(Master(db, "    1").text("CAddrFlag"), " ");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCAddress WHERE BillNo = '    1'").toInt(), 0);
}
