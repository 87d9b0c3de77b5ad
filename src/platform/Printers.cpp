/*
 * Lists the printers, with the built-in "PDF" printer always last, and keeps the current printer's
 * name for the run. It also opens jobs on a printer. A printer the system knows prints natively.
 * The "PDF" name, or any name the system no longer knows, writes a PDF into the print folder. Each
 * such file gets a dated name that neither it nor its hidden part file already uses.
 */
#include "platform/Printers.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/PainterSurface.h"
#include "platform/PartFiles.h"

namespace {
QString& current() {
  // The lambda runs once, on the first call, so a later change of the system's default printer is
  // not seen.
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

namespace {
// Anything under a name counts: a file, a folder, a link whether it leads
// anywhere or not.
bool NameTaken(const QString& name) {
  const QFileInfo info(name);
  return info.exists() || info.isSymLink();
}
}  // namespace

QString PdfJobFileName(const QString& documentName) {
  QString stem = documentName.trimmed();
  for (QChar& c : stem)
    if (c == '/' || c == '\\' || c == ':' || c.category() == QChar::Other_Control) c = '-';
  if (stem.isEmpty()) stem = QStringLiteral("Document");
  stem += ' ' + Clock::now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  return FreePdfJobFileName(QDir(PrintFolder()).filePath(stem + QStringLiteral(".pdf")));
}

QString FreePdfJobFileName(const QString& pdfFile) {
  // A name counts as taken when either the file or its job's hidden part name is taken.
  auto free = [](const QString& file) { return !NameTaken(file) && !NameTaken(PdfJobPartName(file)); };
  if (free(pdfFile)) return pdfFile;
  static const QRegularExpression numbered(QStringLiteral("^(.*) \\(([0-9]+)\\)\\.pdf$"));
  QString stem = pdfFile.chopped(4);  // without ".pdf"
  int n = 2;
  // A name already numbered goes on from its number: "R (2).pdf" leads to "R (3).pdf", not "R (2)
  // (2).pdf".
  if (const auto m = numbered.match(pdfFile); m.hasMatch()) {
    stem = m.captured(1);
    n = m.captured(2).toInt() + 1;
  }
  QString file;
  do file = QStringLiteral("%1 (%2).pdf").arg(stem).arg(n++);
  while (!free(file));
  return file;
}

QString PdfJobPartName(const QString& pdfFile) { return PartName(pdfFile, PartShown::Hidden); }

int RemoveUnfinishedPdfJobs() { return RemoveAbandonedParts(PrintFolder()); }

std::unique_ptr<Surface> OpenPrinterJob(const QString& deviceName, const QString& documentName) {
  std::unique_ptr<QPrinter> printer;
  const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
  // The "PDF" name is tested first, so a system printer with that same name is never used
  // natively.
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
