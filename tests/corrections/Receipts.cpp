#include "corrections/Receipts.h"

#include <memory>

void InsertReceipt(Db& db, const ReceiptRow& r) {
  QStringList columns = {"Control",  "BillNo",   "AdjNo",    "Recnum",   "Name",     "Map3",      "Map4",
                         "Map5",     "RDate",    "Payor",    "PAddr1",   "PCity",    "PState",    "PZipCode",
                         "Checknum", "CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag",  "Pay3Flag",
                         "CDisbNum", "TDisbNum", "SDisbNum"};
  QVariantList values = {r.control, r.billNo, 0, r.recnum, "JOHNSON MARY E", "25-04", "002", "00015", r.rDate,
                         r.payor, "9 WALNUT ST", "MOUNT PLEASANT", "PA", "15666", r.checknum, r.cPayFlag, r.tPayFlag,
                         r.sPayFlag, r.pay1Flag, r.pay2Flag, r.pay3Flag, "      ", "      ", "      "};
  for (const auto& [column, cents] : r.cents) {
    columns << column;
    values << cents;
  }
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << "?";
  db.exec("INSERT INTO TCReceipt (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
}

void InsertRefund(Db& db, const QString& recnum, int recNumId, const QString& disbNum, qint64 cents) {
  db.exec("INSERT INTO TCRefund (Control, BillNo, AdjNo, RecNum, RecNumID, Name, Desc1, Refund, DisbNum, RDate) "
          "VALUES ('000223', '  123', 0, ?, ?, 'JOHNSON MARY E', 'OVERPAID', ?, ?, '2019-04-15')",
          {recnum, recNumId, cents, disbNum});
}

PrintedTexts::PrintedTexts() {
  setPrintJobFactory([this](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    ++jobs;
    struct Kept : RecordingSurface {
      PrintedTexts* owner = nullptr;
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
