#include "shell/DatabaseErrors.h"

#include <stdexcept>

#include "platform/Prompter.h"
#include "shell/Startup.h"

void ReportDbError(const DbError& error, const QString& title) {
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
    MsgBox(QString::fromStdString(e.what()) + QStringLiteral(" Nothing was changed."), MsgButtons::Ok,
           MsgIcon::Critical, QString::fromLatin1(kSystemTitle));
    return false;
  }
}
