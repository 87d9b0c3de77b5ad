/*
 * A window that prints or previews the returns proof. Each button first reads the office rows into
 * a local, then draws the proof with them through ReturnsReportWindow's printRun or previewRun.
 */
#include "returns/frmREPrintReturnsProof.h"

#include <QPushButton>

#include "platform/Surface.h"
#include "returns/ReturnsProofPages.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintReturnsProof)

frmREPrintReturnsProof::frmREPrintReturnsProof()
    : ReturnsReportWindow(QStringLiteral("Print Returns - Proof"), QStringLiteral("The returns proof")) {
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, previewAction(), &frmREPrintReturnsProof::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this, Guarded(this, printAction(), &frmREPrintReturnsProof::cmdPrint_Click));
}

void frmREPrintReturnsProof::cmdPrint_Click() {
  std::optional<ReturnsOffice> office;
  printRun(
      PageOrientation::Landscape,
      [&] {
        QString missing;
        // The read step returns the name of a missing row. The draw step below dereferences
        // office, which only this read fills, so the read has to run first.
        office = ReadReturnsOffice(gConnection, &missing);
        return missing;
      },
      [&](Surface& s, const QString& today) {
        // The printed run passes false as the flag where the preview passes true.
        return DrawReturnsProof(gConnection, s, *office, false, today, progressDisplay());
      });
}

void frmREPrintReturnsProof::cmdPrintPreview_Click() {
  // The proof marks no page starts: it is drawn whole while the click runs.
  std::optional<ReturnsOffice> office;
  previewRun(
      [&] {
        QString missing;
        office = ReadReturnsOffice(gConnection, &missing);
        return missing;
      },
      [&](Surface& s, const QString& today, const PageStart*) {
        // The page start is ignored, and progress is shown in this window for the whole drawing.
        return DrawReturnsProof(gConnection, s, *office, true, today, progressDisplay());
      });
}
