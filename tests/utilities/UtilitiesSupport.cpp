/*
 * Test helpers for the utilities tests. They drive the restore window, either by clicking Restore
 * at once or from a 20 ms polling timer that waits for the window to be shown modally. They keep
 * print jobs in a vector through a print-job factory, point HOME and XDG_CONFIG_HOME into a
 * temporary folder, fill a disk, fingerprint a database file, and build generated or backed-up
 * districts. Objects that install a factory or change environment variables put them back in their
 * destructors, so each must outlive the code it watches.
 */
#include "UtilitiesSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/PrintJobs.h"
#include "shell/CommandGuard.h"
#include "support/Generator.h"
#include "support/RealBoxes.h"
#include "utilities/BackupRestore.h"
#include "shell/TaskWindows.h"
#include "shell/Globals.h"
#include "support/ScriptedPrompter.h"

// The scripted prompter answers the restore's question Yes; the result is every text it recorded.
// With no window the test fails and the list is empty.
QStringList RestoreClicked() {
  ScriptedPrompter prompter;
  prompter.answer(MsgAnswer::Yes);
  QWidget* w = TaskWindowInstance(QStringLiteral("frmRestoreData"));
  if (!w) {
    ADD_FAILURE() << "no restore window";
    return {};
  }
  w->show();
  w->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
  return prompter.texts();
}

RestoreClickedWhenShown::RestoreClickedWhenShown() {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (QWidget* w = ExistingTaskWindow(QStringLiteral("frmRestoreData")); w && w->isVisible()) {
      // Stopping before the click keeps a later timeout from clicking again while the click's own
      // work runs.
      timer_.stop();
      w->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
      // A window still standing would keep its modal showing from returning, so it is closed.
      if (QWidget* left = ExistingTaskWindow(QStringLiteral("frmRestoreData")); left && left->isVisible())
        left->close();
    } else if (const QWidget* other = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "A window stood modal where the restore window was looked for: \""
                    << other->windowTitle().toStdString() << "\" (" << other->objectName().toStdString() << ")";
      // Closing the stray modal lets the start go on, so the timer can find the restore window on
      // a later tick.
      CloseModalsLeftUp();
    }
  });
  timer_.start(20);
}

void CloseAllTaskWindows() {
  CloseTaskWindowsExcept();
  // Deletes the windows scheduled for deferred deletion now, without waiting for an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
class KeptSurface : public RecordingSurface {
 public:
  explicit KeptSurface(PrintedJobs::Job& job) : job_(job) {}
  // The surface dies when its job ends, so its recordings are copied into the job it was made for.
  ~KeptSurface() override {
    job_.texts.assign(texts.begin(), texts.end());
    job_.pages = pages;
    job_.finished = finished;
    job_.pageHeight = pageHeight();
    job_.orientation = orientation();
  }

 private:
  PrintedJobs::Job& job_;
};
}  // namespace

QStringList PrintedJobs::Job::lines() const {
  QStringList l;
  for (const auto& t : texts) l << t.text;
  return l;
}

PrintedJobs::PrintedJobs() {
  // Each surface holds a reference into this vector; reserving keeps the first 16 jobs from being
  // moved by a reallocation.
  jobs.reserve(16);
  setPrintJobFactory([this](PrinterRole, const QString&) {
    if (opening) opening();
    jobs.emplace_back();
    return std::make_unique<KeptSurface>(jobs.back());
  });
}

// An empty factory leaves later jobs no route into this destroyed object.
PrintedJobs::~PrintedJobs() { setPrintJobFactory({}); }

TestDesktop::TestDesktop() {
  home_ = qgetenv("HOME");
  // Kept apart from the value so the destructor can unset a variable that was unset, rather than
  // set it empty.
  hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  config_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QFile::encodeName(files_.filePath(QStringLiteral("home"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(files_.filePath(QStringLiteral("config"))));
  desktop_ = files_.filePath(QStringLiteral("home/Desktop"));
  QDir().mkpath(desktop_);
  QDir().mkpath(files_.filePath(QStringLiteral("config")));
  QFile f(files_.filePath(QStringLiteral("config/user-dirs.dirs")));
  if (f.open(QIODevice::WriteOnly)) f.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
}

TestDesktop::~TestDesktop() {
  qputenv("HOME", home_);
  if (hadConfig_)
    qputenv("XDG_CONFIG_HOME", config_);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

bool LookUpShows() {
  bool shown = false;
  const bool done = RunGuarded(nullptr, ShowAction(QStringLiteral("The bill could not be shown.")), [&] {
    gConnection.query(QStringLiteral("SELECT * FROM TCComments"));
    shown = true;
  });
  // True only when the guarded step ran and the query returned without throwing.
  return done && shown;
}

bool FillDisk(const QString& folder, qint64 room) {
  QFile filler(folder + QStringLiteral("/filler"));
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const QByteArray block(4096, 'f');
  // Blocks of 4096 bytes go in until one is written short or a flush fails, that is, until the
  // disk is full.
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();
  // Cuts `room` bytes off the end, but never below zero: a 8192-byte filler with room 4096 ends at
  // 4096.
  return filler.resize(qMax<qint64>(0, filler.size() - room));
}

QString Fingerprint(const QString& path) {
  Db d;
  if (!d.open(path)) return QStringLiteral("no district");
  const QString check = d.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
  // Each value is weighted by its rowid, so the same values in other rows give other totals.
  const std::optional<Row> sums = d.queryOne(
      QStringLiteral("SELECT count(*) AS n, total(unicode(Name) * rowid) AS names, total(County * rowid) AS faces, "
                     "(SELECT count(*) FROM TCReceipt) AS receipts FROM TCMaster"));
  return check + QStringLiteral(": ") + sums->text(QStringLiteral("n")) + ' ' + sums->text(QStringLiteral("names")) +
         ' ' + sums->text(QStringLiteral("faces")) + ' ' + sums->text(QStringLiteral("receipts"));
}

GeneratedDistricts::GeneratedDistricts(int billsBefore, int billsBackedUp, const QString& beforeName)
    : db(folder.filePath(QStringLiteral("MC-Taxcoll-250.db"))),
      bkp(folder.filePath(QStringLiteral("MC-Taxcoll-250.bkp"))),
      before(folder.filePath(beforeName)) {
  gConnection.close();
  GenerateDistrictFile(before, billsBefore, 7);
  GenerateDistrictFile(bkp, billsBackedUp, 9);
}

BackedUpDistrict::BackedUpDistrict()
    : db(district.path()),
      bkp(district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp")),
      tables{QStringLiteral("TCReceipt"), QStringLiteral("Millfile"), QStringLiteral("TCComments")} {
  district.writeOdbcIni();
  backedUp = DataDump(gConnection, tables);
  gConnection.close();
  // `backedUp` is dumped before the connection closes; a non-empty message from the back-up
  // becomes an exception.
  if (const QString failed = BackupDatabase(db, bkp, QString()); !failed.isEmpty())
    throw std::runtime_error(failed.toStdString());
}
