#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/Surface.h"

// The two printers an office assigns: letter-size for bills, notices and
// reports, and the receipt printer.
enum class PrinterRole { Letter, Receipt };

// Opens a print job on the printer assigned to the role. The document name
// names the job (and the PDF file when the printer is the built-in "PDF"
// printer). The job ends with the surface's endDoc().
using PrintJobFactory = std::function<std::unique_ptr<Surface>(PrinterRole role, const QString& documentName)>;

std::unique_ptr<Surface> openPrintJob(PrinterRole role, const QString& documentName);

// Replaces how jobs are opened (tests record them); an empty factory restores
// the default.
void setPrintJobFactory(PrintJobFactory factory);

// The default factory is supplied by the shell, which knows the printer
// assignments of the open database.
void setDefaultPrintJobFactory(PrintJobFactory factory);

// What a job tells when it fails ("Printing failed: <printer> could not be
// opened."): a message box titled "Printer Error", unless a hold (below) keeps it.
void TellPrinterFailure(const QString& text);

// Keeps what the jobs tell of their failures while it lives, for a run that
// prints while it holds the data file: a box shown then would keep every other
// desk waiting on the clerk. The run lets the file go, then tells what it took
// (take()) in its own words. What is still kept when the hold ends is told
// then, as if no hold had been.
class PrinterFailuresHeld {
 public:
  PrinterFailuresHeld();
  ~PrinterFailuresHeld();
  PrinterFailuresHeld(const PrinterFailuresHeld&) = delete;
  PrinterFailuresHeld& operator=(const PrinterFailuresHeld&) = delete;
  // The texts kept so far, in order; the hold keeps none of them any more.
  QStringList take();

 private:
  friend void TellPrinterFailure(const QString& text);
  PrinterFailuresHeld* outer_;
  QStringList kept_;
};
