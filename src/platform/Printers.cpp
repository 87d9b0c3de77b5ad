#include "platform/Printers.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/PainterSurface.h"
#include "platform/PartFiles.h"

namespace {
QString& current() {
  static QString name = [] {
    const QString d = QPrinterInfo::defaultPrinterName();
    return d.isEmpty() ? QString::fromLatin1(kPdfPrinterName) : d;
  }();
  return name;
}
}  // namespace

QStringList PrinterNames() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  names << QString::fromLatin1(kPdfPrinterName);
  return names;
}

QString CurrentPrinter() { return current(); }
void SetCurrentPrinter(const QString& deviceName) { current() = deviceName; }

QString PdfJobFileName(const QString& documentName) {
  QString stem = documentName.trimmed();
  for (QChar& c : stem)
    if (c == '/' || c == '\\' || c == ':' || c.category() == QChar::Other_Control) c = '-';
  if (stem.isEmpty()) stem = QStringLiteral("Document");
  stem += ' ' + Clock::now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  const QDir folder(PrintFolder());
  QString file = folder.filePath(stem + QStringLiteral(".pdf"));
  // Anything under either name counts, a link too, whether it leads anywhere
  // or not.
  auto taken = [](const QString& name) {
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
  };
  for (int n = 2; taken(file) || taken(PdfJobPartName(file)); ++n)
    file = folder.filePath(QStringLiteral("%1 (%2).pdf").arg(stem).arg(n));
  return file;
}

QString PdfJobPartName(const QString& pdfFile) {
  const QFileInfo file(pdfFile);
  return file.dir().filePath(QStringLiteral(".") + file.fileName() + QStringLiteral(".part"));
}

int RemoveUnfinishedPdfJobs() {
  QDir folder(PrintFolder());
  int removed = 0;
  for (const QString& name :
       folder.entryList({QStringLiteral(".*.pdf.part")}, QDir::Files | QDir::System | QDir::Hidden))
    if (RemoveAbandonedPart(folder.filePath(name))) ++removed;
  return removed;
}

std::unique_ptr<Surface> OpenPrinterJob(const QString& deviceName, const QString& documentName) {
  std::unique_ptr<QPrinter> printer;
  const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
  if (deviceName != QLatin1String(kPdfPrinterName) && !info.isNull()) {
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
  } else {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(PdfJobFileName(documentName));
  }
  printer->setDocName(documentName);
  printer->setCreator(QStringLiteral("Marrowdale County Tax Collector System"));
  return std::make_unique<PrinterSurface>(std::move(printer));
}
