#pragma once
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "db/Db.h"

class Surface;

// A receipt row as Receive Payment writes it, for the report tests: the
// receipt number, the credit date, the bill and the amounts (column, cents).
struct ReceiptSpec {
  QString recnum;
  QString rDate;
  QString billNo = QStringLiteral("   27");
  int adjNo = 0;
  std::vector<std::pair<QString, qint64>> cents = {};
  QString checkNum = QStringLiteral("CASH");
};
void AddReceipt(Db& db, const ReceiptSpec& r);

// A print job writing a PDF file, for looking at a report's pages during
// development (the tests that use it run only when asked to).
std::unique_ptr<Surface> PdfJob(const QString& path);
