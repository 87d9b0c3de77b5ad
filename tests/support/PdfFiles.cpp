#include "support/PdfFiles.h"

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
