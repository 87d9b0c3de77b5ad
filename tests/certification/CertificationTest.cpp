/*
 * Tests the certification logic on its own, with no window. It covers reading the office and a
 * bill with its adjustment and address history and receipt sums, right-aligning bill numbers,
 * choosing the next certification number, checking an entry box by box, recording a certification
 * with its check row, and saving companies by name. Each test starts from a fresh TestDistrict
 * database and changes rows with SQL to reach its case. CheckCertificationEntry returns the first
 * refusal with its text, title, icon and the control to focus, and rewrites the amounts in the
 * entry it is given. RecordCertification writes both of its rows or neither.
 */
#include <gtest/gtest.h>

#include "certification/Certification.h"
#include "support/District.h"
#include "support/Versions.h"

namespace {

// Builds Money from whole cents, so Cents(1500) is $15.00.
Money Cents(qint64 c) { return Money::fromCents(c); }

class Certification : public ::testing::Test {
 protected:
  Db& db() { return district.db(); }
  TestDistrict district;
};

TEST_F(Certification, LooksUpTheBillWithItsHistoryReceiptsNumberAndDate) {
  const auto office = ReadCertificationOffice(db());
  ASSERT_TRUE(office);
  EXPECT_EQ(office->key.key(), "250");
  EXPECT_EQ(office->twpboro.text("TwpBoro"), "MOUNT PLEASANT TWP");  // the office's row, not the first
  EXPECT_EQ(office->fee(), Cents(1500));
  EXPECT_EQ(office->specialTaxNames, (std::array<QString, 4>{"Co Debt", "Hydrant", "St Light", ""}));

  const auto paid = LookUpCertificationBill(db(), "   27");
  ASSERT_TRUE(paid.found());
  EXPECT_EQ(paid.nextCertNo, "1");
  EXPECT_EQ(paid.today, QDate(2019, 4, 15));
  EXPECT_EQ(paid.paid.items[Item::Library], (ItemAmount{Cents(1800), Cents(-36), Cents(0)}));
  EXPECT_EQ(paid.paid.items[Item::School], (ItemAmount{Cents(99000), Cents(-1980), Cents(0)}));

  const auto installment = LookUpCertificationBill(db(), "  123");
  // Only the first installment has a receipt, so the other two face sums are zero.
  EXPECT_EQ(installment.paid.installmentFace, (std::array<Money, 3>{Cents(26612), Cents(0), Cents(0)}));

  const auto adjusted = LookUpCertificationBill(db(), "  145");
  // Bill 145 has been adjusted twice, and the current row is the last adjustment, number 2.
  EXPECT_EQ(adjusted.bill.current().integer("AdjNo"), 2);
  const auto moved = LookUpCertificationBill(db(), "  146");
  EXPECT_EQ(moved.bill.currentAddress().text("Name"), "GARCIA LUIS A");

  const auto none = LookUpCertificationBill(db(), "    1");
  EXPECT_EQ(none.paid.items, ItemAmounts{});  // no receipt: zero sums

  // A number with no bill row is reported as not on file.
  EXPECT_EQ(LookUpCertificationBill(db(), "99999").status, BillLookUpStatus::NotOnFile);
  // A bill flagged as adjusted or as moved, with no matching history rows, gets a distinct status
  // for each flag.
  db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'");
  EXPECT_EQ(LookUpCertificationBill(db(), "    1").status, BillLookUpStatus::AdjustmentRowsMissing);
  // The adjustment flag is put back to blank so that only the address flag is in play.
  db().exec("UPDATE TCMaster SET AdjFlag = ' ', CAddrFlag = 'A' WHERE BillNo = '    1'");
  EXPECT_EQ(LookUpCertificationBill(db(), "    1").status, BillLookUpStatus::AddressChangeRowsMissing);
}

TEST_F(Certification, VoidedReceiptsAreLeftOutOfTheSums) {
  // Giving the only receipt a void date takes it out of the sums, leaving zeros.
  db().exec("UPDATE TCReceipt SET VDate = '2019-04-16' WHERE Recnum = '201904150001'");
  EXPECT_EQ(ReadBillReceiptSums(db(), "   27", "000127").items, ItemAmounts{});
  // A receipt of another control number with the same bill number is not this bill's.
  EXPECT_EQ(ReadBillReceiptSums(db(), "  123", "999999").installmentFace[0], Money());
}

TEST_F(Certification, BillNumbersAreRightAlignedInFiveCharacters) {
  // Shorter numbers are padded with spaces on the left to five characters; five-character values
  // come back unchanged.
  EXPECT_EQ(CertificationBillNumber("12"), "   12");
  EXPECT_EQ(CertificationBillNumber("A0001"), "A0001");
  EXPECT_EQ(CertificationBillNumber("  123"), "  123");
}

TEST_F(Certification, TheNextNumberFollowsTheHighestNumberOnFileAsANumber) {
  // With no certification on file, numbering starts at 1.
  EXPECT_EQ(NextCertificationNumber(db()), "1");
  auto add = [&](const QString& certNo) {
    db().exec("INSERT INTO TCCertification (CertNo, CertDate) VALUES (?, '2019-01-02')", {certNo});
  };
  add("9");
  add("123");
  add("45");
  EXPECT_EQ(NextCertificationNumber(db()), "124");  // 123 > 45 > 9 as numbers, not as texts
  add("32767");
  EXPECT_EQ(NextCertificationNumber(db()), "32768");  // no 16-bit limit
  // A number beyond the signed 32-bit range is still followed by the next whole number.
  add("4000000000");
  EXPECT_EQ(NextCertificationNumber(db()), "4000000001");
}

TEST_F(Certification, PrintChecksTheBoxesInOrder) {
  // Certification 7, on file for bill 27, drives the duplicate case and both reprint cases.
  db().exec("INSERT INTO TCCertification (CertNo, BillNo, CertDate) VALUES ('7', '   27', '2019-01-02')");
  struct Case {
    CertificationEntry entry;
    const char* text;
    const char* title;
    MsgIcon icon;
    const char* focus;
  };
  // This entry passes every check; each case below changes only the fields it names, so exactly
  // one check should fail.
  const CertificationEntry good{"8", "04/15/2019", "15.00", "15", "1234", "KEYSTONE ABSTRACT CO", false, ""};
  auto with = [&](auto change) {
    CertificationEntry e = good;
    change(e);
    return e;
  };
  // The cases follow the order the checks run, and the first failing check gives the refusal. A
  // twenty-digit amount is refused as not numeric. Zero paid is refused only because the entry has
  // a check number. The missing company is the one refusal with a critical icon.
  const Case cases[] = {
      {with([](auto& e) { e.certDate = "13/45/2019"; }), "Certification date must be specified",
       "Enter Certification Date", MsgIcon::Exclamation, "txtCertDate"},
      {with([](auto& e) { e.amountDue = ""; }), "Amount due must be specified", "Enter Amount Due",
       MsgIcon::Exclamation, "txtAmountDue"},
      {with([](auto& e) { e.amountDue = "abc"; }), "Amount due must be numeric", "Enter Amount Due",
       MsgIcon::Exclamation, "txtAmountDue"},
      {with([](auto& e) { e.amountDue = "99999999999999999999"; }), "Amount due must be numeric", "Enter Amount Due",
       MsgIcon::Exclamation, "txtAmountDue"},
      {with([](auto& e) { e.amountDue = "-15"; }), "Amount due may not be negative", "Enter Amount Due",
       MsgIcon::Exclamation, "txtAmountDue"},
      {with([](auto& e) { e.amountPaid = "1x"; }), "Amount paid must be numeric", "Enter Amount Paid",
       MsgIcon::Exclamation, "txtAmountPaid"},
      {with([](auto& e) { e.amountPaid = "-0.01"; }), "Amount paid may not be negative", "Enter Amount Paid",
       MsgIcon::Exclamation, "txtAmountPaid"},
      {with([](auto& e) { e.checkNo = " "; }), "Check # or Cash must be specified", "Enter Check Number",
       MsgIcon::Exclamation, "txtCheckNo"},
      {with([](auto& e) { e.amountPaid = "0"; }), "Amount Paid must be greater than zero", "Enter Check Number",
       MsgIcon::Exclamation, "txtAmountPaid"},
      {with([](auto& e) { e.company = ""; }), "Requested by (Company) must be specified", "Enter Requested By",
       MsgIcon::Critical, "cboCompany"},
      {with([](auto& e) { e.certNo = ""; }), "Certification # must be a whole number greater than zero",
       "Enter Certification Number", MsgIcon::Exclamation, "txtCertNo"},
      {with([](auto& e) { e.certNo = "0"; }), "Certification # must be a whole number greater than zero",
       "Enter Certification Number", MsgIcon::Exclamation, "txtCertNo"},
      {with([](auto& e) { e.certNo = "1.5"; }), "Certification # must be a whole number greater than zero",
       "Enter Certification Number", MsgIcon::Exclamation, "txtCertNo"},
      {with([](auto& e) { e.certNo = "7"; }),
       "Certification # 7 is already on file. Enter another number, or tick Reprint to print it again.",
       "Enter Certification Number", MsgIcon::Exclamation, "txtCertNo"},
      // A reprint never puts a number on a certificate that is not on file for its bill.
      {with([](auto& e) { e.reprint = true; }),
       "Certification # 8 is not on file. Only a certification on file can be reprinted; clear Reprint to issue a "
       "new one.",
       "Enter Certification Number", MsgIcon::Exclamation, "txtCertNo"},
      {with([](auto& e) {
         e.certNo = "7";
         e.reprint = true;
         e.billNo = "    1";
       }),
       "Certification # 7 on file is for bill 27, not for this bill.", "Enter Certification Number",
       MsgIcon::Exclamation, "txtCertNo"},
  };
  for (const Case& c : cases) {
    CertificationEntry e = c.entry;
    // Passing null for the checked output still returns the refusal.
    const auto refusal = CheckCertificationEntry(db(), e, nullptr);
    ASSERT_TRUE(refusal) << c.text;
    EXPECT_EQ(refusal->text, c.text);
    EXPECT_EQ(refusal->title, c.title);
    EXPECT_EQ(refusal->icon, c.icon) << c.text;
    EXPECT_EQ(refusal->focus, c.focus) << c.text;
  }

  // A refusal after the amount checks leaves the amounts in their money form.
  CertificationEntry refused = with([](auto& e) { e.company = ""; });
  // The amount checks come before the company check, so they have already rewritten both amounts,
  // for example 15 becomes $15.00.
  CheckCertificationEntry(db(), refused, nullptr);
  EXPECT_EQ(refused.amountDue, "$15.00");
  EXPECT_EQ(refused.amountPaid, "$15.00");

  // An empty amount paid with no check is nothing paid.
  CertificationEntry unpaid = with([](auto& e) {
    e.amountPaid = "  ";
    e.checkNo = "";
  });
  CheckedCertification checked;
  // A blank amount paid with no check number passes, becomes $0.00 in the entry and zero Money in
  // the checked result.
  EXPECT_FALSE(CheckCertificationEntry(db(), unpaid, &checked));
  EXPECT_EQ(unpaid.amountPaid, "$0.00");
  EXPECT_EQ(checked.amountPaid, Money());
  EXPECT_EQ(checked.amountDue, Cents(1500));
  EXPECT_EQ(checked.certDate, QDate(2019, 4, 15));

  // A reprint may print a number on file for its bill.
  CertificationEntry reprint = with([](auto& e) {
    e.certNo = "7";
    e.reprint = true;
    e.billNo = "   27";
  });
  // A reprint of a number on file for the same bill passes, and the number comes back as the
  // integer 7.
  EXPECT_FALSE(CheckCertificationEntry(db(), reprint, &checked));
  EXPECT_EQ(checked.certNo, 7);
}

TEST_F(Certification, RecordsTheCertificationAndItsCheckTogether) {
  const OfficeKey office{"25", "0"};
  CertificationRecord r{office,
                        "000101",
                        "    1",
                        "25-0100100010",
                        "O'NEIL PATRICK J",
                        {12, QDate(2019, 4, 15), Cents(1500), Cents(1500), "1234", "O'HARA SETTLEMENT SERVICES"}};
  RecordCertification(db(), r, BillAsRead(db(), r.billNo));
  const auto cert = db().queryOne("SELECT * FROM TCCertification");
  ASSERT_TRUE(cert);
  EXPECT_EQ(cert->text("CertNo"), "12");
  // District and ward are stored separately; together they give the office key 250.
  EXPECT_EQ(cert->text("District") + cert->text("Ward"), "250");
  // With no school bill number, the field is stored as five blanks.
  EXPECT_EQ(cert->text("SCBillNo"), "     ");
  EXPECT_EQ(cert->text("Name"), "O'NEIL PATRICK J");
  EXPECT_EQ(cert->money("AmountDue"), Cents(1500));
  EXPECT_EQ(cert->text("CertDate"), "2019-04-15");
  const auto check = db().queryOne("SELECT * FROM TCTaxCertChecks");
  ASSERT_TRUE(check);
  EXPECT_EQ(check->text("CertNo"), "12");
  EXPECT_EQ(check->text("Company"), "O'HARA SETTLEMENT SERVICES");
  EXPECT_EQ(check->money("Amount"), Cents(1500));
  EXPECT_EQ(check->text("CheckStatus"), "N");
  // The number is taken before the certificate prints: marked not printed until it has.
  EXPECT_TRUE(CertificationNotPrinted(db(), 12));
  MarkCertificationPrinted(db(), 12);
  EXPECT_FALSE(CertificationNotPrinted(db(), 12));
  // The recorded 12 becomes the highest number, so the next is 13.
  EXPECT_EQ(NextCertificationNumber(db()), "13");

  // Nothing paid: no check row.
  r.cert.certNo = 13;
  r.cert.amountPaid = Money();
  r.cert.checkNo.clear();
  RecordCertification(db(), r, BillAsRead(db(), r.billNo));
  // With no amount paid and no check, only the certification row is written, so the check count
  // stays at 1.
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TCTaxCertChecks").toInt(), 1);

  // A failing insert writes neither row.
  db().exec("CREATE TRIGGER refuse BEFORE INSERT ON TCTaxCertChecks BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  r.cert.certNo = 14;
  r.cert.amountPaid = Cents(500);
  EXPECT_THROW(RecordCertification(db(), r, BillAsRead(db(), r.billNo)), DbError);
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TCCertification WHERE CertNo = '14'").toInt(), 0);
  // And a number on file (taken at another desk since the entry was checked)
  // is refused in words, not by the engine's key.
  db().exec("DROP TRIGGER refuse");
  // Certification 12 is already recorded, so this attempt must throw ChangedAtAnotherDesk with the
  // same text the entry check gives, and leave one row for 12.
  r.cert.certNo = 12;
  try {
    RecordCertification(db(), r, BillAsRead(db(), r.billNo));
    // Reached only when no exception was thrown.
    ADD_FAILURE() << "a number on file was recorded again";
  } catch (const ChangedAtAnotherDesk& e) {
    EXPECT_EQ(e.userText().toStdString(),
              "Certification # 12 is already on file. Enter another number, or tick Reprint to print it again.");
  }
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TCCertification WHERE CertNo = '12'").toInt(), 1);
}

TEST_F(Certification, CompaniesAreInsertedOrUpdatedByName) {
  EXPECT_EQ(CompanyNames(db()), (QStringList{"KEYSTONE ABSTRACT CO", "O'HARA SETTLEMENT SERVICES"}));
  const auto ohara = FindCompany(db(), "o'hara settlement services");  // names compare without case
  ASSERT_TRUE(ohara);
  EXPECT_EQ(ohara->city, "SCOTTDALE");

  CertifyingCompany changed = *ohara;
  changed.addr1 = "1 NEW ST";
  changed.email = "title@ohara.example";
  // Saving under an existing name updates that company, so the count stays at 2.
  SaveCompany(db(), changed);
  EXPECT_EQ(FindCompany(db(), "O'HARA SETTLEMENT SERVICES")->addr1, "1 NEW ST");
  EXPECT_EQ(CompanyNames(db()).size(), 2);

  // A new name is inserted, and the list comes back in name order.
  SaveCompany(db(), {"ALLEGHENY TITLE", "9 FIFTH AVE", "", "PITTSBURGH", "PA", "15222", "", "", ""});
  EXPECT_EQ(CompanyNames(db()), (QStringList{"ALLEGHENY TITLE", "KEYSTONE ABSTRACT CO", "O'HARA SETTLEMENT SERVICES"}));
}

}  // namespace
