#pragma once
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class Surface;

// The built-in "PDF" printer's folder for one test: $TAXCOLL_PRINT_DIR points
// at a temporary folder while it lives.
struct PrintDir {
  QTemporaryDir dir;
  PrintDir() { qputenv("TAXCOLL_PRINT_DIR", dir.path().toUtf8()); }
  ~PrintDir() { qunsetenv("TAXCOLL_PRINT_DIR"); }
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
  QString path(const QString& file) const { return dir.filePath(file); }
};

// The text of a PDF file by pdftotext (with its options, e.g. "-layout");
// nullopt when the tool is not installed.
std::optional<QString> PdfText(const QString& file, const QStringList& options = {});

// A job of the built-in "PDF" printer writing `pdfFile` on a full disk: its
// temporary file is a link to /dev/full, where every write fails as on a full
// file system (Qt's PDF writer still reports success). nullptr where the
// machine has no /dev/full.
std::unique_ptr<Surface> FullDiskPdfJob(const QString& pdfFile);
