/*
 * Prints a window's screen image on the letter printer. A Letter row in tbl_Printers must exist,
 * or the user is told and nothing prints. The grabbed image is scaled to fit the page, and any
 * std::exception from the print job becomes a message box.
 */
#include "settings/PrintWindowImage.h"

#include "platform/PrintJobs.h"
#include "platform/Prompter.h"

void PrintWindowImage(Db& db, QWidget* window, PageOrientation orientation) {
  if (!db.queryOne(QStringLiteral("SELECT * FROM tbl_Printers WHERE PrinterType = 'Letter'"))) {
    MsgBox(QStringLiteral("There is currently no LETTER size printer assigned."), MsgButtons::Ok, MsgIcon::Critical,
           QStringLiteral("Printer Error"));
    return;
  }
  try {
    const QImage image = window->grab().toImage();
    auto job = openPrintJob(PrinterRole::Letter, window->windowTitle());
    job->setOrientation(orientation);
    job->setItalic(false);
    job->setStrikethrough(false);
    job->setUnderline(false);
    // One screen pixel is 15 twips; a window wider than the page is shrunk to fit.
    double width = window->width() * 15.0;
    double height = window->height() * 15.0;
    // fit never exceeds 1, so a small window prints at its own size; a 600-pixel-wide window is
    // 9000 twips, and on a page 7200 twips wide fit is 0.8.
    const double fit = std::min({1.0, job->pageWidth() / width, job->pageHeight() / height});
    job->picture(image, 0, 0, width * fit, height * fit);
    job->endDoc();
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Printer Error"));
  }
}
