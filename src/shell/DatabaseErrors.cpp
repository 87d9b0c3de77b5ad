/*
 * Reattaches the district file to the shared connection and reports database errors to the user,
 * including those that escape event handling. ReattachDatabase attaches the file, checks that it
 * holds the office's municipality row and a tax year, and only then sets the main window caption
 * and gTaxYear. ReopenAfterOwnRestore and ReportReplacedDatabase retry a reopen the connection
 * owes; where it fails, they close the connection and record the reopen as owed again, so the next
 * step tries once more. ReportDbError checks for a replaced file or an owed reopen before it shows
 * the error's own text.
 */
#include "shell/DatabaseErrors.h"

#include <stdexcept>

#include "db/DistrictFile.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "shell/Startup.h"

#include "db/Office.h"

namespace {

// Only top-level widgets named frmTaxCollector are retitled; where none is open, nothing changes.
void setMainWindowCaption(const QString& caption) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmTaxCollector")) w->setWindowTitle(caption);
}

// The reason is stored only where the caller passed somewhere to keep it; returning false lets
// callers return this call directly.
bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// The caption and gTaxYear change only after both rows are found, so a failed check leaves the
// previous year in place.
bool ReattachDatabase(const QString& path, QString* error) {
  if (!AttachDistrictFile(gConnection, path, error)) return false;
  try {
    if (!OfficeTwpboro(gConnection))
      return fail(error, QStringLiteral("The file holds no municipality row of the office."));
    const QString year = ReadTaxYear(gConnection);
    if (year.trimmed().isEmpty())
      return fail(error, QStringLiteral("The file holds no county settings row with a tax year."));
    setMainWindowCaption(FullCaption(gConnection));
    gTaxYear = year;
    return true;
  } catch (const DbError& e) {
    return fail(error, e.message());
  }
}

// This does nothing while the connection is open or when no reopen is owed after this desk's own
// restore. A failure records the reopen as owed again, still marked as after its own restore, so a
// later call retries it.
void ReopenAfterOwnRestore() {
  if (gConnection.isOpen() || !gConnection.reopenOwedAfterOwnRestore()) return;
  const QString path = gConnection.reopenOwed();
  if (!ReattachDatabase(path)) {
    gConnection.close();
    gConnection.oweReopen(path, true);
  }
}

QString RestoredAtAnotherDeskText(const QString& failed, const QString& undone) {
  QString text = failed.isEmpty() ? QString() : failed + QLatin1Char(' ');
  return text + QString::fromLatin1(kRestoredAtAnotherDesk) + QLatin1Char(' ') + undone +
         QStringLiteral(
             "\n\nPlease look up again what you were working on: what was posted at this desk before the restore "
             "may be gone.");
}

bool ReportReplacedDatabase(const QString& title) {
  // The reopen owed is the connection's own: forgotten once the file is
  // attached again or let go by a utility.
  const bool replaced = gConnection.fileReplaced();
  const QString owed = gConnection.reopenOwed();
  // A reopen is owed again when the file was not replaced, the connection is closed and a path is
  // recorded; for example, a closed connection owing "d.db" reopens "d.db".
  const bool again = !replaced && !gConnection.isOpen() && !owed.isEmpty();
  if (!replaced && !again) return false;
  const QString path = replaced ? gConnection.path() : owed;
  // Only an owed reopen can follow this desk's own restore; a replaced file never counts as one.
  const bool ownRestore = again && gConnection.reopenOwedAfterOwnRestore();
  QString why;
  // Through the one attach, as at the start: the file is known again for the
  // district's, what stands under its journal's name is looked at, and its
  // journal mode set.
  const bool reopened = ReattachDatabase(path, &why);
  if (!reopened) {
    gConnection.close();
    gConnection.oweReopen(path, ownRestore);
  }
  QString text =
      ownRestore ? QStringLiteral(
                       "This desk let the tax collector data file %1 go for a restore and could not open it again "
                       "then. Nothing was changed.\n\n")
                       .arg(path)
      : again ? QStringLiteral(
                    "The tax collector data file %1 was replaced by another copy of the program (a restore), "
                    "and this copy could not open it again then. Nothing was changed.\n\n")
                    .arg(path)
              : QString::fromLatin1(kFileReplaced) + QStringLiteral(" Nothing was changed.\n\n");
  if (reopened)
    text +=
        ownRestore
            ? QStringLiteral("The program has opened %1 now; please do again what you were doing.").arg(path)
            : QStringLiteral("The program has opened %1 as it is now; please look up again what you were working on.")
                  .arg(path);
  else
    text += QStringLiteral(
                "%1 could %2 be opened again: %3\n\nThe program tries again at your next step; if it cannot, "
                "please close the program and start it again.")
                .arg(path, again ? QStringLiteral("still not") : QStringLiteral("not"), why);
  MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, title.isEmpty() ? QString::fromLatin1(kSystemTitle) : title);
  return true;
}

void ReportDbError(const DbError& error, const QString& title) {
  // A replaced file or an owed reopen is reported in place of the error itself, even where the
  // error is unrelated to it.
  if (ReportReplacedDatabase(title)) return;
  if (error.restoredAtAnotherDesk()) {
    MsgBox(RestoredAtAnotherDeskText({}, QString::fromLatin1("Nothing was changed.")), MsgButtons::Ok,
           MsgIcon::Exclamation, title.isEmpty() ? QString::fromLatin1(kSystemTitle) : title);
    return;
  }
  MsgBox(error.userText(), MsgButtons::Ok, error.busy() ? MsgIcon::Exclamation : MsgIcon::Critical,
         title.isEmpty() ? QString::fromLatin1(kSystemTitle) : title);
}

namespace {
int escaped = 0;
}  // namespace

int TaxCollectorApplication::escapedErrors() { return escaped; }

// Only DbError and std::overflow_error are caught and counted, and false is returned for the
// event; any other exception passes on.
bool TaxCollectorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const DbError& e) {
    ++escaped;
    ReportDbError(e);
    return false;
  } catch (const std::overflow_error& e) {
    // An amount computed from stored figures that no longer fits: nothing is
    // written with it.
    ++escaped;
    MsgBox(AsSentence(QString::fromStdString(e.what())) + QStringLiteral(" Nothing was changed."), MsgButtons::Ok,
           MsgIcon::Critical, QString::fromLatin1(kSystemTitle));
    return false;
  }
}
