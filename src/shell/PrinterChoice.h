#pragma once
#include <QString>
#include <optional>

#include "platform/PrintJobs.h"

class Db;
class QWidget;

// The printers the office assigned in tbl_Printers ('Letter' and 'Receipt'),
// and the printer choice every action that prints makes first.
//
//   if (!ChoosePrinter(gConnection, PrinterRole::Letter, kNoLetterSizePrinter)) {
//     close();   // or stay open, as the window's own rule says
//     return;
//   }
//   auto job = openPrintJob(PrinterRole::Letter, windowTitle());
//   ... draw the pages on *job ...
//   job->endDoc();

inline const char* const kNoReceiptPrinter = "There is currently no receipt printer assigned.";
inline const char* const kNoLetterPrinter = "There is currently no Letter printer assigned.";
inline const char* const kNoLaserSizePrinter = "There is currently no Laser size printer assigned.";
inline const char* const kNoLetterSizePrinter = "There is currently no LETTER size printer assigned.";
inline const char* const kNoReportPrinter = "There is currently no report printer assigned.";

QString PrinterTypeOf(PrinterRole role);  // "Letter" or "Receipt"

// The stored device names; the last row of a type wins, a missing type is empty.
struct PrinterAssignment {
  QString letter;
  QString receipt;
};
PrinterAssignment ReadPrinterAssignment(Db& db);
// Replaces the rows of tbl_Printers by the two assignments, all or nothing.
void StorePrinterAssignment(Db& db, const PrinterAssignment& assignment);

// The printer choice. No row of the role's type: `missingMessage` with a
// critical icon and the title "Printer Error", and false (nothing may be
// printed). With `nullCheck` a row without a device name gives "There is
// currently no report printer assigned." the same way. Otherwise the installed
// printer of the assigned name becomes the current printer (the current
// printer stays when none is installed) and the result is true.
bool ChoosePrinter(Db& db, PrinterRole role, const QString& missingMessage, bool nullCheck = false);

// The program's print jobs: each job selects the printer assigned to its role
// (quietly, as the choice above does) and prints on the current printer.
void InstallPrinterJobs();

// Print Screen: the image of the window on the letter-size printer, after the
// printer choice ("There is currently no LETTER size printer assigned."). The
// page is turned to the orientation given, or left as it is. False when
// nothing was printed.
bool PrintForm(QWidget* window, std::optional<PageOrientation> orientation);

// The closing message of a print run ("Printing Complete." in the window's own
// words, OK, no icon), shown only when the run printed. `printed` is false
// when a job of the run was not ok(): that job has said why itself, and the
// run must not then report success. Returns `printed`, so the window can skip
// what only a printed run does (recording it, clearing the entries).
//
//   job->endDoc();
//   if (!SayPrintingComplete(job->ok(), QStringLiteral("Printing Complete."), kTitle)) return;
bool SayPrintingComplete(bool printed, const QString& text, const QString& title);
