#pragma once
#include <QString>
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
