/*
 * Helpers for tests that print to PDF. PdfText runs pdftotext on a file and returns its standard
 * output. ExpectSoundPdfSheets and KeepTestPdfs walk a folder's PDF files in name order, checking
 * each as a sheet or copying it aside. FullDiskPdfJob builds a PDF printer job wrapped in a
 * PrinterSurface together with /dev/full.
 */
#include "support/PdfFiles.h"

#include "support/SheetCheck.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include "platform/PainterSurface.h"
#include "platform/Printers.h"

std::optional<QString> PdfText(const QString& file, const QStringList& options) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return std::nullopt;
  QProcess p;
  // The "-" output name makes pdftotext write the text to standard output, which is read after the
  // process ends.
  p.start(tool, options + QStringList{file, QStringLiteral("-")});
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput());
}

void ExpectSoundPdfSheets(const QString& folder) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
    const auto faults = PdfSheetFaults(dir.filePath(name));
    // A nullopt ends the whole walk, so the remaining files go unchecked as well.
    if (!faults) return;
    // Comparing the joined faults with "" makes gtest print every fault in its failure message.
    EXPECT_EQ(faults->join('\n').toStdString(), "") << name.toStdString();
  }
}

void KeepTestPdfs(const QString& folder) {
  const QString keep = qEnvironmentVariable("TAXCOLL_KEEP_TEST_PDFS");
  if (keep.isEmpty()) return;
  QDir().mkpath(keep);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString prefix =
      test ? QString::fromUtf8(test->test_suite_name()) + '.' + QString::fromUtf8(test->name()) + '.' : QString();
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
    // Slashes become underscores so the name stays a single file; any old copy is removed first
    // because QFile::copy does not overwrite.
    const QString target = QDir(keep).filePath(QString(prefix + name).replace('/', '_'));
    QFile::remove(target);
    QFile::copy(dir.filePath(name), target);
  }
}


std::unique_ptr<Surface> FullDiskPdfJob(const QString& pdfFile) {
  if (!QFileInfo::exists(QStringLiteral("/dev/full"))) return nullptr;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdfFile);
  return std::make_unique<PrinterSurface>(std::move(printer), QStringLiteral("/dev/full"));
}
