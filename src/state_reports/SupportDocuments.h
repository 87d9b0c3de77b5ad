#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "core/Items.h"
#include "state_reports/Act169Figures.h"

// The supporting documents printed after an Act 169 report: the distribution
// report of each of the month's remittances to the body, and the month's
// adjustment report. Each is printed by its own report window, driven as a
// collector would: shown, its box filled, its Print button's slot called, with
// gBatchPrint raised so that it prints one copy without questions.

// What to print.
struct SupportDocumentsChoice {
  bool distributionReports = false;
  bool adjustmentReport = false;
  int bodyPosition = -1;  // the report-type list position: 0 county, 1 municipality, 2 school
};

// The window that prints a body's distribution report.
QString DistributionReportWindowOf(Body body);

// Prints the chosen documents, in order: one distribution report per non-zero
// remittance of the body (in list order), then the adjustment report of
// [first, last]. A window that refuses its input stays open with its message
// shown, and the next document is printed all the same.
void PrintSupportDocuments(const SupportDocumentsChoice& choice, const Act169Figures& figures, const QDate& first,
                           const QDate& last);

// One document by the batch protocol: raises gBatchPrint, shows the window
// `name`, lets `fill` write its boxes, calls its public cmdPrint_Click slot,
// and lowers the flag again, also when the window fails. False when no window
// of that name is registered or it has no such slot.
bool PrintInBatch(const QString& name, const std::function<void(QWidget*)>& fill);
