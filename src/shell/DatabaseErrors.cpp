#include "shell/DatabaseErrors.h"

#include <stdexcept>

#include "platform/Prompter.h"
#include "shell/Startup.h"

void ReportDbError(const DbError& error, const QString& title) {
  MsgBox(error.userText(), MsgButtons::Ok, error.busy() ? MsgIcon::Exclamation : MsgIcon::Critical,
         title.isEmpty() ? QString::fromLatin1(kSystemTitle) : title);
}

bool TaxCollectorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const DbError& e) {
    ReportDbError(e);
    return false;
  } catch (const std::overflow_error& e) {
    // An amount computed from stored figures that no longer fits: nothing is
    // written with it.
    MsgBox(QString::fromStdString(e.what()) + QStringLiteral(" Nothing was changed."), MsgButtons::Ok,
           MsgIcon::Critical, QString::fromLatin1(kSystemTitle));
    return false;
  }
}
