#include "returns/frmREPrintLeftForCollectionReport.h"

#include <QPushButton>

#include "platform/Surface.h"
#include "returns/LeftForCollectionPages.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintLeftForCollectionReport)

frmREPrintLeftForCollectionReport::frmREPrintLeftForCollectionReport()
    : ReturnsReportWindow(QStringLiteral("Print Left For Collection Report"),
                          QStringLiteral("The left for collection report")) {
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, previewAction(), &frmREPrintLeftForCollectionReport::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, printAction(), &frmREPrintLeftForCollectionReport::cmdPrint_Click));
}

void frmREPrintLeftForCollectionReport::cmdPrint_Click() {
  std::optional<LfcOffice> office;
  printRun(
      PageOrientation::Portrait,
      [&] {
        QString missing;
        office = ReadLfcOffice(gConnection, &missing);
        return missing;
      },
      [&](Surface& s, const QString& today) {
        return DrawLeftForCollectionReport(gConnection, s, *office, LfcLayout{false}, today, progressDisplay());
      });
}

void frmREPrintLeftForCollectionReport::cmdPrintPreview_Click() {
  // A large district's report is counted on in steps after the click has
  // returned: the later steps have their own copy of the office rows and do
  // not show their progress in this window, which may be closed by then.
  auto office = std::make_shared<std::optional<LfcOffice>>();
  previewRun(
      [&] {
        QString missing;
        *office = ReadLfcOffice(gConnection, &missing);
        return missing;
      },
      [office, progress = progressDisplay()](Surface& s, const QString& today, const PageStart* from) {
        return DrawLeftForCollectionReport(gConnection, s, **office, LfcLayout{true}, today,
                                           from ? std::function<void(const WalkedBill&)>() : progress,
                                           static_cast<const LfcPageStart*>(from));
      });
}
