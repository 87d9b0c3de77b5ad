#pragma once
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// Fails the running test for every fault of every PDF file in `folder` as a
// sheet of paper (PdfSheetFaults): a word past the printable area, words over
// each other. Without pdftotext it checks nothing.
void ExpectSoundPdfSheets(const QString& folder);
// Where $TAXCOLL_KEEP_TEST_PDFS names a folder, copies every PDF file of
// `folder` there as "<test suite>.<test name>.<file>", so the papers of two
// builds can be compared; otherwise nothing.
void KeepTestPdfs(const QString& folder);
class Surface;

// The built-in "PDF" printer's folder for one test: $TAXCOLL_PRINT_DIR points
// at a temporary folder while it lives. Every PDF written there is checked as
// a sheet when it goes.
struct PrintDir {
  QTemporaryDir dir;
  PrintDir() { qputenv("TAXCOLL_PRINT_DIR", dir.path().toUtf8()); }
  ~PrintDir() {
    qunsetenv("TAXCOLL_PRINT_DIR");
    KeepTestPdfs(dir.path());
    ExpectSoundPdfSheets(dir.path());
  }
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
  QString path(const QString& file) const { return dir.filePath(file); }
};

// The text of a PDF file by pdftotext (with its options, e.g. "-layout");
// nullopt when the tool is not installed.
std::optional<QString> PdfText(const QString& file, const QStringList& options = {});

// A job of the built-in "PDF" printer writing `pdfFile` on a full disk: its
// writer writes into /dev/full, where every write fails as on a full file
// system (Qt's PDF writer still reports success). nullptr where the machine
// has no /dev/full.
std::unique_ptr<Surface> FullDiskPdfJob(const QString& pdfFile);
