#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "address/AddressChange.h"
#include "adjustments/AdjustmentPosting.h"
#include "adjustments/BillHistory.h"
#include "certification/Certification.h"
#include "corrections/ReceiptVoid.h"
#include "corrections/RefundPosting.h"
#include "db/BillVersion.h"
#include "distribution/Distribution.h"
#include "payments/PaymentPosting.h"
#include "payments/PaymentTestSupport.h"
#include "support/District.h"

// Two copies of the program on one district file. Desk B reads what a
// posting needs (looks the bill or the receipt up, opens the distribution
// window); desk A then posts; desk B's posting is refused in the program's
// words with nothing written, and goes through when nothing changed in
// between.

namespace {

const QDate kDay(2019, 4, 15);
const QString kBill = QStringLiteral("    2");
const Ticks kTwp{false, true, false, {}};
const Ticks kSchool{false, false, true, {}};

// A posting prepared from what one desk read. Posting it gives the words it
// was refused with, or nothing when it was posted.
using Posting = std::function<std::optional<QString>()>;

std::optional<QString> Refusal(const std::function<void()>& post) {
  try {
    post();
  } catch (const ChangedAtAnotherDesk& e) {
    return e.message();
  }
  return std::nullopt;
}

const RefundBill kRefundBill{"000102", "    2", "25-01", "001", "00011", ""};
const RefundPayee kPayee{"O'NEIL PATRICK J", "", "", "", "", "", ""};

// The district as both desks share it: bill 2 with its county paid by a
// receipt that overpaid by $5.00, $3.00 of it refunded and waiting for a
// refund distribution, and the county's first distribution (of the receipts
// before it).
struct SharedFile {
  SharedFile() {
    EXPECT_TRUE(deskB.open(district.path()));
    DistributeBody(deskA(), {Body::County, 1, kDay, kDay}, ReadDistributionVersion(deskA(), Body::County));
    const DeskBill bill = LoadDeskBill(deskA(), kBill, kDay);
    const Ticks county{true, false, false, {}};
    ReceiptRecord r = ReceiptFor(bill, county);
    r.refund = Money::fromCents(500);
    EXPECT_EQ(PostPayment(deskA(), r, PostingBillFor(bill), bill.version, county, false, kDay), PostingOutcome::Posted);
    paid = r.recnum;
    ReceiptVersion receipt = ReadReceiptVersion(deskA(), paid);
    WriteRefund(deskA(), kRefundBill, paid, kPayee, "OVERPAID", Money::fromCents(300), "2019", kDay, receipt);
  }
  Db& deskA() { return district.db(); }

  // Everything a posting could have written.
  QString contents() {
    return DataDump(deskA(), {"TCMaster", "TCAdjust", "TCAddress", "TCReceipt", "TCReceiptNum", "TCVoidReceipt",
                              "TCRefund", "TCRefundPaid", "TCCertification", "TCDistribution", "tbl_DisbDates"});
  }

  TestDistrict district;
  Db deskB{QStringLiteral("desk B")};
  QString paid;  // the receipt of bill 2's county
};

using Prepare = Posting (*)(Db& db, SharedFile& file);

Posting Pay(Db& db, const Ticks& ticks) {
  const DeskBill bill = LoadDeskBill(db, kBill, kDay);
  return [&db, bill, ticks] {
    return Refusal([&] {
      ReceiptRecord r = ReceiptFor(bill, ticks);
      EXPECT_EQ(PostPayment(db, r, PostingBillFor(bill), bill.version, ticks, false, kDay), PostingOutcome::Posted);
    });
  };
}
Posting PayTwp(Db& db, SharedFile&) { return Pay(db, kTwp); }
Posting PaySchool(Db& db, SharedFile&) { return Pay(db, kSchool); }

// The county face raised, as Adjust Tax Bill posts it.
Posting Adjust(Db& db, SharedFile&) {
  const BillHistory bill = ReadBillHistory(db, kBill).bill;
  BillEntry e;
  e.control = bill.master.text("Control");
  e.billNo = kBill;
  e.name = bill.current().text("Name");
  for (const TaxItem& t : kTaxItems) e.amounts[t.item] = bill.current().money(t.face);
  e.amounts[Item::County] += Money::fromCents(30000);
  e.reason = "APPEAL";
  return [&db, e, seen = bill.version(), next = NextAdjustmentNumber(db, kBill)] {
    return Refusal([&] { PostAdjustment(db, e, seen, next, kDay); });
  };
}

Posting Void(Db& db, SharedFile& file) {
  const ReceiptToVoid found = LookUpReceiptToVoid(db, file.paid, "2019");
  const VoidEntry entry{file.paid, kDay, "WRONG BILL"};
  return [&db, entry, seen = found.version] { return Refusal([&] { VoidReceipt(db, entry, seen, "2019", kDay); }); };
}

Posting Refund(Db& db, SharedFile& file) {
  ReceiptVersion seen = ReadReceiptVersion(db, file.paid);
  return [&db, seen, recnum = file.paid]() mutable {
    return Refusal(
        [&] { WriteRefund(db, kRefundBill, recnum, kPayee, "OVERPAID", Money::fromCents(200), "2019", kDay, seen); });
  };
}

// The refund of a paid bill lowered at this desk, as its window writes it.
Posting RefundPaidBill(Db& db, SharedFile& file) {
  ReceiptVersion seen = ReadReceiptVersion(db, file.paid);
  const BillVersion bill = *ReadBillVersion(db, kBill);
  return [&db, seen, bill, recnum = file.paid]() mutable {
    return Refusal([&] {
      WriteRefundPaid(db, kRefundBill, recnum, kPayee, "LOWERED", Money::fromCents(700), {}, "D", "2019", kDay, seen,
                      bill);
    });
  };
}

Posting ChangeAddress(Db& db, SharedFile&) {
  AddressHistory h;
  EXPECT_EQ(LookUpAddressHistory(db, AddressKey::BillNo, kBill, &h), AddressLookUp::Found);
  NewAddress a;
  a.name = "O'NEIL KATHLEEN M";
  a.city = "LATROBE";
  a.zipCode = "15650";
  a.reason = "SOLD";
  return [&db, h, a] { return Refusal([&] { PostAddressChange(db, h.master, h.nextAddrId, a, kDay, h.version); }); };
}

Posting Certify(Db& db, SharedFile&) {
  const CertificationLookUp found = LookUpCertificationBill(db, kBill);
  const CertificationOffice office = *ReadCertificationOffice(db);
  CertificationRecord r{office.key,
                        found.bill.master.text("Control"),
                        kBill,
                        found.bill.master.text("Map"),
                        found.bill.master.text("Name"),
                        {found.nextCertNo.toLongLong(), kDay, office.fee(), Money(), "", "FIRST TITLE"}};
  return [&db, r, seen = found.bill.version()] { return Refusal([&] { RecordCertification(db, r, seen); }); };
}

Posting DistributeCounty(Db& db, SharedFile&) {
  const DistributionVersion seen = ReadDistributionVersion(db, Body::County);
  return [&db, seen] {
    return Refusal([&] { DistributeBody(db, {Body::County, seen.number + 1, QDate(2019, 4, 30), kDay}, seen); });
  };
}

Posting ReverseCounty(Db& db, SharedFile&) {
  const DistributionVersion seen = ReadDistributionVersion(db, Body::County);
  return [&db, seen] { return Refusal([&] { ReverseDistribution(db, Body::County, seen.number, seen); }); };
}

// The waiting refund put into the next refund distribution, as Distribute
// Refunds does it when its window opens and the refund is confirmed.
Posting DistributeRefund(Db& db, SharedFile& file) {
  RefundDistributionVersion seen = ReadRefundDistributionVersion(db);
  return [&db, seen, recnum = file.paid]() mutable { return Refusal([&] { StampRefund(db, recnum, 1, seen); }); };
}

}  // namespace

// Every posting on what a window read takes the version it read, with no
// default: a posting without it does not compile. Checked as this file
// compiles, each beside the same posting with its version.
template <class Desk>
void EveryPostingTakesItsVersion(const QDate& d) {
  static_assert(requires(Desk& db, ReceiptRecord& r, const PostingBill& b, const BillVersion& v, const Ticks& t) {
    PostPayment(db, r, b, v, t, false, d);
  });
  static_assert(!requires(Desk& db, ReceiptRecord& r, const PostingBill& b, const Ticks& t) {
    PostPayment(db, r, b, t, false, d);
  });
  static_assert(requires(Desk& db, const BillEntry& e, const BillVersion& v) { PostAdjustment(db, e, v, 1, d); });
  static_assert(!requires(Desk& db, const BillEntry& e) { PostAdjustment(db, e, 1, d); });
  static_assert(requires(Desk& db, const BillEntry& e, const AddedBillOffice& o) { PostAddedBill(db, e, 2, o, d); });
  static_assert(!requires(Desk& db, const BillEntry& e, const AddedBillOffice& o) { PostAddedBill(db, e, o, d); });
  static_assert(requires(Desk& db, const VoidEntry& e, const VoidVersion& v) { VoidReceipt(db, e, v, "2019", d); });
  static_assert(!requires(Desk& db, const VoidEntry& e) { VoidReceipt(db, e, "2019", d); });
  static_assert(requires(Desk& db, ReceiptVersion& v) {
    WriteRefund(db, kRefundBill, "", kPayee, "", Money(), "2019", d, v);
  });
  static_assert(!requires(Desk& db) { WriteRefund(db, kRefundBill, "", kPayee, "", Money(), "2019", d); });
  static_assert(requires(Desk& db, const std::array<Money, 27>& a, ReceiptVersion& v, const BillVersion& b) {
    WriteRefundPaid(db, kRefundBill, "", kPayee, "", Money(), a, "D", "2019", d, v, b);
  });
  static_assert(!requires(Desk& db, const std::array<Money, 27>& a, ReceiptVersion& v) {
    WriteRefundPaid(db, kRefundBill, "", kPayee, "", Money(), a, "D", "2019", d, v);
  });
  static_assert(!requires(Desk& db, const std::array<Money, 27>& a) {
    WriteRefundPaid(db, kRefundBill, "", kPayee, "", Money(), a, "D", "2019", d);
  });
  static_assert(requires(Desk& db, const Row& m, const NewAddress& a, const BillVersion& v) {
    PostAddressChange(db, m, 1, a, d, v);
  });
  static_assert(!requires(Desk& db, const Row& m, const NewAddress& a) { PostAddressChange(db, m, 1, a, d); });
  static_assert(requires(Desk& db, const CertificationRecord& c, const BillVersion& v) {
    RecordCertification(db, c, v);
  });
  static_assert(!requires(Desk& db, const CertificationRecord& c) { RecordCertification(db, c); });
  static_assert(requires(Desk& db, const DistributionOrder& o, const DistributionVersion& v) {
    DistributeBody(db, o, v);
  });
  static_assert(!requires(Desk& db, const DistributionOrder& o) { DistributeBody(db, o); });
  static_assert(requires(Desk& db, const DistributionVersion& v) { ReverseDistribution(db, Body::County, 1, v); });
  static_assert(!requires(Desk& db) { ReverseDistribution(db, Body::County, 1); });
  static_assert(requires(Desk& db, RefundDistributionVersion& v) { StampRefund(db, "", 1, v); });
  static_assert(!requires(Desk& db, const QString& key) { StampRefund(db, "", 1, key); });
}
template void EveryPostingTakesItsVersion<Db>(const QDate&);

TEST(TwoDesks, APostingOnWhatAnotherDeskChangedSinceIsRefusedAndWritesNothing) {
  const QString bill = kBillChangedAtAnotherDesk;
  const QString distribution = kDistributionChangedAtAnotherDesk;
  const QString refund = kRefundChangedAtAnotherDesk;
  const QString refundNumber = RefundDistributionTakenText("201901");
  // No certification is on file: both desks offer number 1.
  const QString certNumber =
      "Certification # 1 is already on file. Enter another number, or tick Reprint to print it again.";
  struct Case {
    const char* what;
    Prepare atA;      // posted at desk A after desk B read
    Prepare atB;      // read at desk B, posted last
    QString refusal;  // empty: what A did leaves B's posting as it was read
  } cases[] = {
      {"payment after an adjustment", Adjust, PayTwp, bill},
      {"payment after a payment of the same body", PayTwp, PayTwp, bill},
      {"payment after a payment of another body", PaySchool, PayTwp, bill},
      {"payment after a void", Void, PayTwp, bill},
      {"payment after an address change", ChangeAddress, PayTwp, bill},
      {"adjustment after a payment", PayTwp, Adjust, bill},
      {"adjustment after an adjustment", Adjust, Adjust, bill},
      {"void after a void", Void, Void, bill},
      {"void after a payment of the bill", PayTwp, Void, bill},
      {"void after a refund of the receipt", Refund, Void, bill},
      {"void after a distribution of the receipt", DistributeCounty, Void, bill},
      {"void after a distribution of its refund", DistributeRefund, Void, bill},
      {"refund after a refund", Refund, Refund, bill},
      {"refund after a void", Void, Refund, bill},
      {"refund after a payment of the bill", PayTwp, Refund, {}},
      {"refund after a distribution of the receipt", DistributeCounty, Refund, bill},
      {"paid-bill refund after an adjustment", Adjust, RefundPaidBill, bill},
      {"address change after an address change", ChangeAddress, ChangeAddress, bill},
      {"certification after a payment", PayTwp, Certify, bill},
      {"certification number taken by a certification", Certify, Certify, certNumber},
      {"distribution after a distribution", DistributeCounty, DistributeCounty, distribution},
      {"reversal after a distribution", DistributeCounty, ReverseCounty, distribution},
      {"distribution after a reversal", ReverseCounty, DistributeCounty, distribution},
      {"refund distribution after a refund distribution", DistributeRefund, DistributeRefund, refundNumber},
      {"refund distribution after a void of the receipt", Void, DistributeRefund, refund},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SharedFile file;
      const Posting atB = c.atB(file.deskB, file);
      ASSERT_EQ(c.atA(file.deskA(), file)(), std::nullopt);
      const QString before = file.contents();
      const std::optional<QString> refused = atB();
      if (!c.refusal.isEmpty()) {
        EXPECT_EQ(refused, c.refusal);
        EXPECT_EQ(file.contents(), before);  // nothing written
      } else {
        EXPECT_EQ(refused, std::nullopt);
      }
      EXPECT_EQ(file.deskB.transactionDepth(), 0);
    }
    {
      // Nothing changed in between: the same posting goes through.
      SharedFile file;
      const Posting atB = c.atB(file.deskB, file);
      const QString before = file.contents();
      EXPECT_EQ(atB(), std::nullopt);
      EXPECT_NE(file.contents(), before);
    }
  }
}
