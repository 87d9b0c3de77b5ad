#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/Surface.h"

// The printers of the machine as the program sees them: the installed system
// printers in the order the system lists them, then the built-in "PDF" printer,
// which writes every job as a PDF file into the print folder (PrintFolder()).
inline const char* const kPdfPrinterName = "PDF";

QStringList PrinterNames();

// The one current printer, target of all paper output. At start it is the
// system's default printer (the "PDF" printer when there is none); a printer
// choice replaces it for the rest of the run.
QString CurrentPrinter();
void SetCurrentPrinter(const QString& deviceName);

// Opens a print job on the named printer; a name that is no longer installed
// prints on the "PDF" printer. `documentName` names the job and the PDF file.
std::unique_ptr<Surface> OpenPrinterJob(const QString& deviceName, const QString& documentName);

// The PDF file a job of the "PDF" printer writes: the document name and the
// time of the job in the print folder ("Receipt 2019-04-15 10.30.00.pdf"), with
// " (2)", " (3)" ... when that file (or an unfinished job of that name) exists
// already, or a folder or a link stands under either name.
QString PdfJobFileName(const QString& documentName);
// The file itself when neither it nor its job's temporary name is taken,
// else the next free of " (2)", " (3)" ... after it.
QString FreePdfJobFileName(const QString& pdfFile);
// A job of the "PDF" printer is written under a hidden temporary name beside its
// file (PartName, hidden: ".Receipt 2019-04-15 10.30.00.pdf.taxcoll-part-
// <check>") and takes the file's name only when the job ends, so a file under a
// job's name is always whole.
QString PdfJobPartName(const QString& pdfFile);
// Removes the program's abandoned temporary files (a job that never ended: a
// run that was killed) from the print folder, leaving those a running copy of
// the program is still writing and anything not the program's own
// (RemoveAbandonedParts); the number removed.
int RemoveUnfinishedPdfJobs();
