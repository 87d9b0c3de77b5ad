#include "payments/PaymentTestSupport.h"

#include <stdexcept>

#include "payments/BillLookup.h"

DeskBill LoadDeskBill(Db& db, const QString& billNo, const QDate& received) {
  DeskBill b;
  b.settings = *ReadDeskSettings(db);
  BillOnScreen bill;
  if (LookUpBill(db, billNo, &bill) != LookupResult::Found) throw std::runtime_error("bill not found");
  b.master = bill.master;
  b.current = bill.current;
  b.received = received;
  b.levels = PayLevelsOn(received, b.settings.millfile);
  b.due = ComputeAmountsDue(b.current, b.master, b.settings.millfile, b.levels, received);
  return b;
}
