#include "shell/DatabaseErrors.h"

#include <stdexcept>

#include "db/DistrictFile.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "shell/Startup.h"

bool ReportReplacedDatabase(const QString& title) {
  if (!gConnection.fileReplaced()) return false;
  const QString path = gConnection.path();
  QString why;
  // Through the one attach, as at the start: the file is known again for the
  // district's, what stands under its journal's name is looked at, and its
  // journal mode set.
  const bool reopened = AttachDistrictFile(gConnection, path, &why);
  QString text = QString::fromLatin1(kFileReplaced) + QStringLiteral(" Nothing was changed.\n\n");
  text += reopened ? QStringLiteral(
                         "The program has opened %1 as it is now; please look up again what you were "
                         "working on.")
                         .arg(path)
                   : QStringLiteral(
                         "%1 could not be opened again: %2\n\nPlease close the program and start it "
                         "again.")
                         .arg(path, why);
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
