#include "shell/CommandGuard.h"

#include <QHash>
#include <vector>

#include "db/BillVersion.h"
#include "db/Db.h"
#include "platform/Prompter.h"
#include "shell/DatabaseErrors.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/frmPrintPreview.h"

CommandAction PrintAction(const QString& what) {
  return {what + QStringLiteral(" could not be printed."), QString::fromLatin1(kNothingPrinted)};
}

CommandAction PreviewAction(const QString& what) {
  return {what + QStringLiteral(" could not be previewed."), QString::fromLatin1(kNothingShown), true};
}

CommandAction ChangeAction(const QString& failed) { return {failed, QString::fromLatin1(kNothingChanged)}; }

CommandAction ShowAction(const QString& failed) { return {failed, QString::fromLatin1(kNothingShown)}; }

namespace {

const DbError* AsDbError(const std::exception& error) { return dynamic_cast<const DbError*>(&error); }

// The engine's words without the tails a driver adds to them.
QString EngineWords(const QString& text) {
  QString words = text.trimmed();
  for (const char* tail :
       {"Unable to fetch row", "Unable to execute statement", "Unable to execute multiple statements at a time",
        "Unable to begin transaction", "Unable to commit transaction", "Unable to rollback transaction",
        "Parameter count mismatch"}) {
    const QString t = QString::fromLatin1(tail);
    if (words.endsWith(t) && words.size() > t.size()) words.chop(t.size());
    words = words.trimmed();
  }
  const qsizetype driver = words.indexOf(QStringLiteral("QSQLITE"));
  if (driver > 0) words = words.left(driver).trimmed();
  return words;
}

}  // namespace

QString FailureText(const CommandAction& action, const std::exception& error) {
  const DbError* db = AsDbError(error);
  if (db && db->busy()) {
    QString undone = action.undone;
    if (undone.endsWith(QLatin1Char('.'))) undone.chop(1);
    return action.failed + QLatin1Char(' ') + QString::fromLatin1(kFileInUse) + QLatin1Char(' ') + undone +
           QStringLiteral("; please try again in a moment.");
  }
  // The data restored at another desk: the step stopped before it wrote.
  if (db && db->restoredAtAnotherDesk()) return RestoredAtAnotherDeskText(action.failed, action.undone);
  // A file that cannot be written is told in the program's words.
  if (db && db->readOnly())
    return action.failed + QLatin1Char(' ') + db->readOnlyText() + QLatin1Char(' ') + action.undone;
  const QString reason = db ? db->message() : QString::fromStdString(error.what());
  return action.failed + QLatin1Char(' ') + action.undone + QStringLiteral("\n\n") + EngineWords(reason);
}

void ReportFailure(QWidget* window, const CommandAction& action, const std::exception& error) {
  const DbError* db = AsDbError(error);
  const QString title =
      window && !window->windowTitle().isEmpty() ? window->windowTitle() : QString::fromLatin1(kSystemTitle);
  if (db && ReportReplacedDatabase(title)) return;
  // A locked file and a posting refused for what another desk did are no
  // faults of the file: they are told as a refusal.
  const bool refusal = db && (db->busy() || db->restoredAtAnotherDesk() || db->keptClosed() ||
                              dynamic_cast<const ChangedAtAnotherDesk*>(db));
  MsgBox(FailureText(action, error), MsgButtons::Ok, refusal ? MsgIcon::Exclamation : MsgIcon::Critical, title);
}

PostingRun RunPosting(const std::function<void()>& post,
                      const std::function<void(const DbError& error, bool changedAtAnotherDesk)>& report) {
  try {
    post();
    return PostingRun::Posted;
  } catch (const DbError& error) {
    const bool changed = dynamic_cast<const ChangedAtAnotherDesk*>(&error);
    report(error, changed);
    return changed ? PostingRun::ChangedAtAnotherDesk : PostingRun::Failed;
  }
}

PostingRun RunPosting(QWidget* window, const CommandAction& action, const std::function<void()>& post) {
  const QPointer<QWidget> guardedWindow(window);
  return RunPosting(post, [&](const DbError& error, bool) { ReportFailure(guardedWindow, action, error); });
}

namespace {

QHash<const QWidget*, std::vector<std::function<void()>>>& putBacks() {
  static QHash<const QWidget*, std::vector<std::function<void()>>> p;
  return p;
}

}  // namespace

void OnCommandFailed(QWidget* window, std::function<void()> putBack) {
  if (!putBacks().contains(window))
    QObject::connect(window, &QObject::destroyed, [window] { putBacks().remove(window); });
  putBacks()[window].push_back(std::move(putBack));
}

namespace {

// A step's first statement looks at the restore's mark (Db): the data
// restored at another desk since this desk read it is told at the step that
// would have worked on it. Until the step ends.
class StepLooksAtRestoreMark {
 public:
  StepLooksAtRestoreMark() {
    ReopenAfterOwnRestore();
    gConnection.checkRestoreMarkAtNextStatement();
  }
  ~StepLooksAtRestoreMark() { gConnection.checkRestoreMarkAtNextStatement(false); }
  StepLooksAtRestoreMark(const StepLooksAtRestoreMark&) = delete;
  StepLooksAtRestoreMark& operator=(const StepLooksAtRestoreMark&) = delete;
};

}  // namespace

bool RunGuarded(QWidget* window, const CommandAction& action, const std::function<void()>& work) {
  const QPointer<QWidget> guardedWindow(window);
  bool done = false;
  try {
    StepLooksAtRestoreMark step;
    work();
    done = true;
  } catch (const std::exception& error) {
    if (guardedWindow) {
      if (auto it = putBacks().constFind(guardedWindow.data()); it != putBacks().constEnd())
        for (const auto& putBack : *it) putBack();
    }
    if (action.preview) CloseUnfinishedPreview(guardedWindow);
    ReportFailure(guardedWindow, action, error);
  }
  // A journal the step's first look at the file took back or kept aside.
  TellJournalNotices();
  return done;
}
