#include "shell/DatabaseErrors.h"

#include <stdexcept>

#include "db/DistrictFile.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "shell/Startup.h"

bool ReportReplacedDatabase(const QString& title) {
  // The reopen owed is the connection's own: forgotten once the file is
  // attached again or let go by a utility.
  const bool replaced = gConnection.fileReplaced();
  const QString owed = gConnection.reopenOwed();
  const bool again = !replaced && !gConnection.isOpen() && !owed.isEmpty();
  if (!replaced && !again) return false;
  const QString path = replaced ? gConnection.path() : owed;
  QString why;
  // Through the one attach, as at the start: the file is known again for the
  // district's, what stands under its journal's name is looked at, and its
  // journal mode set.
  const bool reopened = AttachDistrictFile(gConnection, path, &why);
  if (!reopened) gConnection.oweReopen(path);
  QString text = again ? QStringLiteral(
                             "The tax collector data file %1 was replaced by another copy of the program (a restore), "
                             "and this copy could not open it again then. Nothing was changed.\n\n")
                             .arg(path)
                       : QString::fromLatin1(kFileReplaced) + QStringLiteral(" Nothing was changed.\n\n");
  if (reopened)
    text += QStringLiteral("The program has opened %1 as it is now; please look up again what you were working on.")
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
  if (ReportReplacedDatabase(title)) return;
  MsgBox(error.userText(), MsgButtons::Ok, error.busy() ? MsgIcon::Exclamation : MsgIcon::Critical,
         title.isEmpty() ? QString::fromLatin1(kSystemTitle) : title);
}

namespace {
int escaped = 0;
}  // namespace

int TaxCollectorApplication::escapedErrors() { return escaped; }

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
