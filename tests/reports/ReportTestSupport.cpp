#include "reports/ReportTestSupport.h"

#include <QPrinter>
#include <QStringList>

#include "platform/PainterSurface.h"

void AddReceipt(Db& db, const ReceiptSpec& r) {
  // The control number and name of the district's bill.
  const auto bill = db.queryOne(QStringLiteral("SELECT Control, Name, Map3, Map4, Map5 FROM TCMaster WHERE BillNo = ?"),
                                {r.billNo});
  QStringList columns = {"Control", "BillNo", "AdjNo", "Recnum", "Name", "Map3", "Map4", "Map5", "RDate",
                         "Payor", "Checknum", "CPayFlag", "TPayFlag", "SPayFlag", "CDisbNum", "TDisbNum", "SDisbNum"};
  QVariantList values = {bill ? bill->text("Control") : QStringLiteral("000999"),
                         r.billNo,
                         r.adjNo,
                         r.recnum,
                         bill ? bill->text("Name") : QStringLiteral("DOE JOHN"),
                         bill ? bill->text("Map3") : QStringLiteral(""),
                         bill ? bill->text("Map4") : QStringLiteral(""),
                         bill ? bill->text("Map5") : QStringLiteral(""),
                         r.rDate,
                         QStringLiteral("PAYOR"),
                         r.checkNum,
                         "D", "D", "D", "      ", "      ", "      "};
  for (const auto& [column, cents] : r.cents) {
    columns << column;
    values << cents;
  }
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.exec(QStringLiteral("INSERT INTO TCReceipt (") + columns.join(QStringLiteral(", ")) +
              QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
          values);
}

std::unique_ptr<Surface> PdfJob(const QString& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(path);
  return std::make_unique<PrinterSurface>(std::move(printer));
}
