/*
 * Prints the Act 169 supporting documents through their own report windows while a global batch
 * flag is raised. PrintSupportDocuments picks the windows and their inputs. PrintInBatch opens one
 * window by name, fills its boxes and calls its print slot, and the guard keeps the flag raised
 * for exactly that call.
 */
#include "state_reports/SupportDocuments.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

#include "shell/Globals.h"
#include "shell/TaskWindows.h"

namespace {

// Raises gBatchPrint for its lifetime.
class BatchPrintGuard {
 public:
  BatchPrintGuard() { gBatchPrint = true; }
  // The flag is lowered on every exit from PrintInBatch, including the early return when no window
  // is shown.
  ~BatchPrintGuard() { gBatchPrint = false; }
  BatchPrintGuard(const BatchPrintGuard&) = delete;
  BatchPrintGuard& operator=(const BatchPrintGuard&) = delete;
};

void SetBox(QWidget* window, const QString& name, const QString& text) {
  // A window that lacks the named box is passed over, and it prints with whatever that box already
  // holds.
  if (auto* box = window->findChild<QLineEdit*>(name)) box->setText(text);
}

}  // namespace

QString DistributionReportWindowOf(Body body) {
  switch (body) {
    case Body::County: return QStringLiteral("frmREPrintDistributionCounty");
    case Body::Municipal: return QStringLiteral("frmREPrintDistributionTwp");
    case Body::School: break;
  }
  // School reaches this line through the break, as does any value the switch does not name.
  return QStringLiteral("frmREPrintDistributionSchool");
}

bool PrintInBatch(const QString& name, const std::function<void(QWidget*)>& fill) {
  BatchPrintGuard guard;
  QPointer<QWidget> window = ShowTaskWindow(name);
  if (!window) return false;
  fill(window);
  // DirectConnection runs the slot at once, inside the guard's lifetime, so the batch flag is
  // still raised while the window prints.
  return QMetaObject::invokeMethod(window, "cmdPrint_Click", Qt::DirectConnection);
}

void PrintSupportDocuments(const SupportDocumentsChoice& choice, const Act169Figures& figures, const QDate& first,
                           const QDate& last) {
  // A position outside 0 to 2 prints no distribution report, but the adjustment report below still
  // runs.
  if (choice.distributionReports && choice.bodyPosition >= 0 && choice.bodyPosition <= 2) {
    const Body body = kBodies[size_t(choice.bodyPosition)];
    // A copy: nothing a target does can change the list under the loop.
    const std::vector<Act169Remittance> remittances = figures.remittances(body);
    for (const Act169Remittance& r : remittances) {
      if (r.Amount.isZero()) continue;
      PrintInBatch(DistributionReportWindowOf(body),
                   [&](QWidget* w) { SetBox(w, QStringLiteral("txtPrintDisbNum"), QString::number(r.DisbNum)); });
    }
  }
  if (choice.adjustmentReport) {
    PrintInBatch(QStringLiteral("frmREPrintAdjustmentReport"), [&](QWidget* w) {
      SetBox(w, QStringLiteral("txtStartDate"), first.toString(QStringLiteral("MM/dd/yyyy")));
      SetBox(w, QStringLiteral("txtEndDate"), last.toString(QStringLiteral("MM/dd/yyyy")));
    });
  }
}
