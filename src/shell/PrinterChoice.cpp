#include "shell/PrinterChoice.h"

#include <QWidget>

#include "db/Db.h"
#include "platform/Printers.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"

QString PrinterTypeOf(PrinterRole role) {
  return role == PrinterRole::Letter ? QStringLiteral("Letter") : QStringLiteral("Receipt");
}

PrinterAssignment ReadPrinterAssignment(Db& db) {
  PrinterAssignment a;
  for (const Row& r : db.query(QStringLiteral("SELECT PrinterType, DeviceName FROM tbl_Printers"))) {
    if (r.isNull(QStringLiteral("DeviceName"))) continue;
    const QString type = r.text(QStringLiteral("PrinterType"));
    if (type == QLatin1String("Letter"))
      a.letter = r.text(QStringLiteral("DeviceName"));
    else if (type == QLatin1String("Receipt"))
      a.receipt = r.text(QStringLiteral("DeviceName"));
  }
  return a;
}

void StorePrinterAssignment(Db& db, const PrinterAssignment& a) {
  Transaction t(db);
  db.exec(QStringLiteral("DELETE FROM tbl_Printers"));
  const QString insert = QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)");
  db.exec(insert, {QStringLiteral("Letter"), a.letter});
  db.exec(insert, {QStringLiteral("Receipt"), a.receipt});
  t.commit();
}

namespace {

// The assigned row of the role's type; nullopt when there is none.
std::optional<Row> AssignedRow(Db& db, PrinterRole role) {
  return db.queryOne(QStringLiteral("SELECT DeviceName FROM tbl_Printers WHERE PrinterType = ?"),
                     {PrinterTypeOf(role)});
}

void SelectInstalled(const QString& deviceName) {
  // Exact comparison: the first printer of the system's list with this name.
  if (PrinterNames().contains(deviceName, Qt::CaseSensitive)) SetCurrentPrinter(deviceName);
}

}  // namespace

bool ChoosePrinter(Db& db, PrinterRole role, const QString& missingMessage, bool nullCheck) {
  const auto row = AssignedRow(db, role);
  if (!row) {
    MsgBox(missingMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Printer Error"));
    return false;
  }
  if (nullCheck && row->isNull(QStringLiteral("DeviceName"))) {
    MsgBox(QString::fromLatin1(kNoReportPrinter), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Printer Error"));
    return false;
  }
  SelectInstalled(row->text(QStringLiteral("DeviceName")));
  return true;
}

void InstallPrinterJobs() {
  setDefaultPrintJobFactory([](PrinterRole role, const QString& documentName) {
    try {
      if (auto row = AssignedRow(gConnection, role)) SelectInstalled(row->text(QStringLiteral("DeviceName")));
    } catch (const DbError& e) {
      // The district kept closed, or restored at another desk: the step
      // that prints is refused, and reads nothing more.
      if (e.keptClosed() || e.restoredAtAnotherDesk()) throw;
      // No readable assignment: the current printer prints.
    }
    return OpenPrinterJob(CurrentPrinter(), documentName);
  });
}

bool PrintForm(QWidget* window, std::optional<PageOrientation> orientation) {
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) return false;
  const QImage image = window->grab().toImage();
  auto job = openPrintJob(PrinterRole::Letter, window->windowTitle());
  job->setItalic(false);
  job->setStrikethrough(false);
  job->setUnderline(false);
  if (orientation) job->setOrientation(*orientation);
  // The window at its screen size (15 twips a pixel), made smaller only when
  // it would not fit on the page.
  double width = image.width() * 15.0 / image.devicePixelRatio();
  double height = image.height() * 15.0 / image.devicePixelRatio();
  const double fit = std::min({1.0, job->pageWidth() / width, job->pageHeight() / height});
  job->picture(image, 0, 0, width * fit, height * fit);
  job->endDoc();
  return true;
}

bool SayPrintingComplete(bool printed, const QString& text, const QString& title) {
  if (printed) MsgBox(text, MsgButtons::Ok, MsgIcon::None, title);
  return printed;
}
