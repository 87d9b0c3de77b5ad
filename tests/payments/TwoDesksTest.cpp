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

// The district as both desks share it: bill 2 with its county paid by a
// receipt that overpaid by $5.00 (to be refunded), and the county's first
// distribution (of the receipts before it).
struct SharedFile {
  SharedFile() {
    EXPECT_TRUE(deskB.open(district.path()));
    DistributeBody(deskA(), {Body::County, 1, kDay, kDay});
    const DeskBill bill = LoadDeskBill(deskA(), kBill, kDay);
    const Ticks county{true, false, false, {}};
    ReceiptRecord r = ReceiptFor(bill, county);
    r.refund = Money::fromCents(500);
    EXPECT_EQ(PostPayment(deskA(), r, PostingBillFor(bill), county, false, kDay), PostingOutcome::Posted);
    paid = r.recnum;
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
  return [&db, bill, ticks]() -> std::optional<QString> {
    ReceiptRecord r = ReceiptFor(bill, ticks);
    const PostingOutcome outcome = PostPayment(db, r, PostingBillFor(bill), ticks, false, kDay);
    if (outcome == PostingOutcome::Posted) return std::nullopt;
    return outcome == PostingOutcome::ChangedElsewhere ? QString(kBillChangedAtAnotherDesk) : QString("full");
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
  e.seen = bill.version();
  return [&db, e, next = bill.nextAdjNo()] { return Refusal([&] { PostAdjustment(db, e, next, kDay); }); };
}

Posting Void(Db& db, SharedFile& file) {
  const ReceiptToVoid found = LookUpReceiptToVoid(db, file.paid, "2019");
  const VoidEntry entry{file.paid, kDay, "WRONG BILL", found.billVersion, found.version};
  return [&db, entry] { return Refusal([&] { VoidReceipt(db, entry, "2019", kDay); }); };
}

const RefundBill kRefundBill{"000102", "    2", "25-01", "001", "00011", ""};
const RefundPayee kPayee{"O'NEIL PATRICK J", "", "", "", "", "", ""};

Posting Refund(Db& db, SharedFile& file) {
  ReceiptVersion seen = ReadReceiptVersion(db, file.paid);
  return [&db, seen, recnum = file.paid]() mutable {
    return Refusal(
        [&] { WriteRefund(db, kRefundBill, recnum, kPayee, "OVERPAID", Money::fromCents(200), "2019", kDay, &seen); });
  };
}

// The refund of a paid bill lowered at this desk, as its window writes it.
Posting RefundPaidBill(Db& db, SharedFile& file) {
  ReceiptVersion seen = ReadReceiptVersion(db, file.paid);
  const BillVersion bill = *ReadBillVersion(db, kBill);
  return [&db, seen, bill, recnum = file.paid]() mutable {
    return Refusal([&] {
      WriteRefundPaid(db, kRefundBill, recnum, kPayee, "LOWERED", Money::fromCents(700), {}, "D", "2019", kDay, &seen,
                      &bill);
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
  return [&db, h, a] { return Refusal([&] { PostAddressChange(db, h.master, h.nextAddrId, a, kDay, &h.version); }); };
}

Posting Certify(Db& db, SharedFile&) {
  const CertificationLookUp found = LookUpCertificationBill(db, kBill);
  const CertificationOffice office = *ReadCertificationOffice(db);
  CertificationRecord r{office.key,
                        found.bill.master.text("Control"),
                        kBill,
                        found.bill.master.text("Map"),
                        found.bill.master.text("Name"),
                        {found.nextCertNo.toLongLong(), kDay, office.fee(), Money(), "", "FIRST TITLE"},
                        found.bill.version()};
  return [&db, r] { return Refusal([&] { RecordCertification(db, r); }); };
}

Posting DistributeCounty(Db& db, SharedFile&) {
  const DistributionVersion seen = ReadDistributionVersion(db, Body::County);
  return [&db, seen] {
    return Refusal([&] { DistributeBody(db, {Body::County, seen.number + 1, QDate(2019, 4, 30), kDay, seen}); });
  };
}

Posting ReverseCounty(Db& db, SharedFile&) {
  const DistributionVersion seen = ReadDistributionVersion(db, Body::County);
  return [&db, seen] { return Refusal([&] { ReverseDistribution(db, Body::County, seen.number, &seen); }); };
}

}  // namespace

TEST(TwoDesks, APostingOnWhatAnotherDeskChangedSinceIsRefusedAndWritesNothing) {
  const char* const bill = kBillChangedAtAnotherDesk;
  const char* const distribution = kDistributionChangedAtAnotherDesk;
  struct Case {
    const char* what;
    Prepare atA;          // posted at desk A after desk B read
    Prepare atB;          // read at desk B, posted last
    const char* refusal;  // nullptr: what A did leaves B's posting as it was read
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
      {"refund after a refund", Refund, Refund, bill},
      {"refund after a void", Void, Refund, bill},
      {"refund after a payment of the bill", PayTwp, Refund, nullptr},
      {"paid-bill refund after an adjustment", Adjust, RefundPaidBill, bill},
      {"address change after an address change", ChangeAddress, ChangeAddress, bill},
      {"certification after a payment", PayTwp, Certify, bill},
      {"distribution after a distribution", DistributeCounty, DistributeCounty, distribution},
      {"reversal after a distribution", DistributeCounty, ReverseCounty, distribution},
      {"distribution after a reversal", ReverseCounty, DistributeCounty, distribution},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SharedFile file;
      const Posting atB = c.atB(file.deskB, file);
      ASSERT_EQ(c.atA(file.deskA(), file)(), std::nullopt);
      const QString before = file.contents();
      const std::optional<QString> refused = atB();
      if (c.refusal) {
        EXPECT_EQ(refused, QString(c.refusal));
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
