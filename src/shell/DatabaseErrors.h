#pragma once
#include <QApplication>
#include <QString>

#include "core/PublicFunctions.h"  // AsSentence
#include "db/Db.h"

// A database error that reaches the edge of an event handler or a window's
// load is told to the user (a locked file: that it is in use and to try again)
// instead of ending the program. Postings run in one transaction, so an error
// leaves nothing half-written.
void ReportDbError(const DbError& error, const QString& title = QString());

// After a database error: when the program's file was replaced under it
// (another copy restored a back-up), says so instead of the engine's words
// ("attempt to write a readonly database"), opens the file as it is now and
// returns true; nothing of the failed step was written. Where it could not be
// opened again (another program holding it), the next step that reaches the
// database (and fails, for the file is not open) tries again and tells what
// came of it.
bool ReportReplacedDatabase(const QString& title);

// Reopens gConnection on the file (AttachDistrictFile: the program's journal
// mode, the columns added since older files) and reads what start-up reads: the office's
// municipality row and the county settings row with its tax year. Only when all
// of them are there are the main window's caption and gTaxYear set again;
// otherwise false with the reason (the connection may be left open).
bool ReattachDatabase(const QString& path, QString* error = nullptr);

// At the start of a step: the file restored at this desk that could not be
// opened again then (another desk held it; the clerk was told) is opened
// now, quietly. Where it still cannot be, the step meets the closed
// connection and ReportReplacedDatabase tells why.
void ReopenAfterOwnRestore();

// What the clerk is told when a step meets the data restored at another desk
// (DbError::restoredAtAnotherDesk): `failed` (the step's own failure words,
// may be empty), that the data was restored, `undone`, and to look up again.
QString RestoredAtAnotherDeskText(const QString& failed, const QString& undone);

// The program's application object. Every handler catches its own errors at
// its edge (shell/CommandGuard); this is only the last net: an error that still
// escapes a handler ends that handler with a message, never the program.
class TaxCollectorApplication : public QApplication {
 public:
  TaxCollectorApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
  // How many errors have reached the last net since the program started.
  static int escapedErrors();
};
