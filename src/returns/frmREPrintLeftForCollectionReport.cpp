#include "returns/frmREPrintLeftForCollectionReport.h"

#include <QPushButton>

#include "platform/Surface.h"
#include "returns/LeftForCollectionPages.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintLeftForCollectionReport)

frmREPrintLeftForCollectionReport::frmREPrintLeftForCollectionReport()
    : ReturnsReportWindow(QStringLiteral("Print Left For Collection Report")) {
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The left for collection report"),
                  &frmREPrintLeftForCollectionReport::cmdPrintPreview_Click));
  connect(
      cmdPrint, &QPushButton::clicked, this,
      Guarded(this, PrintAction("The left for collection report"), &frmREPrintLeftForCollectionReport::cmdPrint_Click));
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
  std::optional<LfcOffice> office;
  previewRun(
      [&] {
        QString missing;
        office = ReadLfcOffice(gConnection, &missing);
        return missing;
      },
      [&](Surface& s, const QString& today) {
        return DrawLeftForCollectionReport(gConnection, s, *office, LfcLayout{true}, today, progressDisplay());
      });
}
