#include "platform/PrintJobs.h"

namespace {
PrintJobFactory& installed() {
  static PrintJobFactory f;
  return f;
}
PrintJobFactory& fallback() {
  static PrintJobFactory f;
  return f;
}
}  // namespace

std::unique_ptr<Surface> openPrintJob(PrinterRole role, const QString& documentName) {
  if (installed()) return installed()(role, documentName);
  if (fallback()) return fallback()(role, documentName);
  return std::make_unique<RecordingSurface>();
}

void setPrintJobFactory(PrintJobFactory factory) { installed() = std::move(factory); }
void setDefaultPrintJobFactory(PrintJobFactory factory) { fallback() = std::move(factory); }
