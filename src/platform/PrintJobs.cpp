/*
 * Opens print jobs and reports their failures. A job is opened through the factory set by
 * setPrintJobFactory, else through the default factory, else on a RecordingSurface that prints
 * nothing. Failure texts go to the innermost live PrinterFailuresHeld, or else to a message box.
 * Holds nest as a stack linked through outer_, so they must end in the reverse order of their
 * creation.
 */
#include "platform/PrintJobs.h"

#include <utility>

#include "platform/Prompter.h"

namespace {
PrintJobFactory& installed() {
  static PrintJobFactory f;
  return f;
}
PrintJobFactory& fallback() {
  static PrintJobFactory f;
  return f;
}
PrinterFailuresHeld*& innermostHold() {
  static PrinterFailuresHeld* hold = nullptr;
  return hold;
}
}  // namespace

std::unique_ptr<Surface> openPrintJob(PrinterRole role, const QString& documentName) {
  if (installed()) return installed()(role, documentName);
  if (fallback()) return fallback()(role, documentName);
  return std::make_unique<RecordingSurface>();
}

void setPrintJobFactory(PrintJobFactory factory) { installed() = std::move(factory); }
void setDefaultPrintJobFactory(PrintJobFactory factory) { fallback() = std::move(factory); }

void TellPrinterFailure(const QString& text) {
  if (PrinterFailuresHeld* hold = innermostHold()) {
    hold->kept_ << text;
    return;
  }
  MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Printer Error"));
}

// The new hold becomes the innermost, and outer_ keeps the hold it covers.
PrinterFailuresHeld::PrinterFailuresHeld() : outer_(std::exchange(innermostHold(), this)) {}

PrinterFailuresHeld::~PrinterFailuresHeld() {
  // The outer hold is restored before the kept texts are retold, so they reach that hold or a box
  // rather than this ending hold.
  innermostHold() = outer_;
  try {
    for (const QString& text : std::exchange(kept_, {})) TellPrinterFailure(text);
  } catch (...) {
    // Nothing more can be told from here.
  }
}

QStringList PrinterFailuresHeld::take() { return std::exchange(kept_, {}); }
