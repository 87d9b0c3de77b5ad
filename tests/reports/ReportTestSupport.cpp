/*
 * Helpers for the report tests: AddReceipt inserts one receipt row described by a ReceiptSpec, and
 * PdfJob gives a surface that prints to a PDF file. AddReceipt takes the control, name and map
 * fields from the TCMaster bill with the same number, or fixed values when there is none.
 */
#include "reports/ReportTestSupport.h"

#include <QPrinter>
#include <QStringList>

#include "platform/PainterSurface.h"
#include "support/ReceiptBuilder.h"

void AddReceipt(Db& db, const ReceiptSpec& r) {
  // The control number and name of the district's bill.
  const auto bill =
      db.queryOne(QStringLiteral("SELECT Control, Name, Map3, Map4, Map5 FROM TCMaster WHERE BillNo = ?"), {r.billNo});
  ReceiptBuilder b(r.recnum);
  // Without a TCMaster row, the receipt gets control "000999", name "DOE JOHN" and empty map
  // fields.
  b.bill(bill ? bill->text("Control") : QStringLiteral("000999"), r.billNo)
      .set("AdjNo", r.adjNo)
      .set("Name", bill ? bill->text("Name") : QStringLiteral("DOE JOHN"))
      .set("Map3", bill ? bill->text("Map3") : QStringLiteral(""))
      .set("Map4", bill ? bill->text("Map4") : QStringLiteral(""))
      .set("Map5", bill ? bill->text("Map5") : QStringLiteral(""))
      .received(r.rDate)
      .set("Payor", QStringLiteral("PAYOR"))
      .set("Checknum", r.checkNum)
      .flags("D", "D", "D")
      .undistributed();
  // The spec's amount columns are set last, after the fixed fields.
  for (const auto& [column, cents] : r.cents) b.set(column, cents);
  b.insert(db);
}

std::unique_ptr<Surface> PdfJob(const QString& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(path);
  // The surface takes ownership of the printer.
  return std::make_unique<PrinterSurface>(std::move(printer));
}
