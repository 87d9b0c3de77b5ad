/*
 * Writes test receipts and refunds straight into the district database, and collects printed text.
 * InsertReceipt fills a ReceiptBuilder with fixed owner and payor-address fields plus the row's
 * flags, dates and check number, marks it undistributed, and then sets each listed amount column
 * before inserting. InsertRefund writes one TCRefund row with bill 123's control and bill number.
 * PrintedTexts installs a print-job factory whose recording surfaces add their texts and page
 * counts to the owner.
 */
#include "corrections/Receipts.h"

#include <memory>

#include "support/ReceiptBuilder.h"

void InsertReceipt(Db& db, const ReceiptRow& r) {
  ReceiptBuilder b(r.recnum);
  b.bill(r.control, r.billNo)
      .set("AdjNo", 0)
      .set("Name", "JOHNSON MARY E")
      .set("Map3", "25-04")
      .set("Map4", "002")
      .set("Map5", "00015")
      .received(r.rDate)
      .set("Payor", r.payor)
      .set("PAddr1", "9 WALNUT ST")
      .set("PCity", "MOUNT PLEASANT")
      .set("PState", "PA")
      .set("PZipCode", "15666")
      .set("Checknum", r.checknum)
      .flags(r.cPayFlag, r.tPayFlag, r.sPayFlag)
      .installmentFlags(r.pay1Flag, r.pay2Flag, r.pay3Flag)
      .undistributed();
  for (const auto& [column, cents] : r.cents) b.set(column, cents);
  b.insert(db);
}

void InsertRefund(Db& db, const QString& recnum, int recNumId, const QString& disbNum, qint64 cents) {
  db.exec(
      "INSERT INTO TCRefund (Control, BillNo, AdjNo, RecNum, RecNumID, Name, Desc1, Refund, DisbNum, RDate) "
      "VALUES ('000223', '  123', 0, ?, ?, 'JOHNSON MARY E', 'OVERPAID', ?, ?, '2019-04-15')",
      {recnum, recNumId, cents, disbNum});
}

PrintedTexts::PrintedTexts() {
  setPrintJobFactory([this](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    ++jobs;
    struct Kept : RecordingSurface {
      PrintedTexts* owner = nullptr;
      // A job's text reaches the owner only when its surface is destroyed, that is, once the
      // printing code releases it.
      ~Kept() override {
        for (const Text& t : texts) owner->texts << t.text;
        owner->pages += pages;
      }
    };
    auto s = std::make_unique<Kept>();
    s->owner = this;
    return s;
  });
}

PrintedTexts::~PrintedTexts() { setPrintJobFactory({}); }
