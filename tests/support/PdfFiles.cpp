#include "support/PdfFiles.h"

#include "support/SheetCheck.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

std::optional<QString> PdfText(const QString& file, const QStringList& options) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(tool, options + QStringList{file, QStringLiteral("-")});
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput());
}

void ExpectSoundPdfSheets(const QString& folder) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
    const auto faults = PdfSheetFaults(dir.filePath(name));
    if (!faults) return;
    EXPECT_EQ(faults->join('\n').toStdString(), "") << name.toStdString();
  }
}
