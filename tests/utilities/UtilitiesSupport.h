#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>
#include <vector>

#include "db/Db.h"
#include "platform/Surface.h"
#include "support/District.h"  // DataDump

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

// Closes every task window a test opened and lets Qt delete it, so the next
// test creates its windows afresh on its own database.
void CloseAllTaskWindows();

// The main window, as far as the utilities see it: its caption is what they
// set again after their work.
struct MainWindowStandIn {
  QWidget window;
  MainWindowStandIn() {
    window.setObjectName(QStringLiteral("frmTaxCollector"));
    window.setWindowTitle(QStringLiteral("before"));
  }
  QString caption() const { return window.windowTitle(); }
};

// Clicks Restore in the restore window (shown), its question answered Yes:
// what the window told.
QStringList RestoreClicked();

// Clicks Restore in the restore window once, as soon as it stands shown,
// while this lives: the window the start shows modally, whose showing returns
// only when it closes. A window the click left standing (the restore refused
// or failed) is closed, so that the start goes on and the test sees it; any
// other window or box that stands modal meanwhile fails the test and is
// closed for the same end.
class RestoreClickedWhenShown {
 public:
  RestoreClickedWhenShown();

 private:
  QTimer timer_;
};

// A look-up at this desk (gConnection), guarded as a window's step is:
// whether it showed what it read. Where it did not, the step told why,
// beginning "The bill could not be shown."
bool LookUpShows();

// A look at the whole of a file's data that tells two districts apart and
// any mix of them: the bills' count and a sum over every bill's numbers and
// name, the receipts' count, and the engine's own check. The file is opened
// as a desk opens it: a write left unfinished is taken back first.
QString Fingerprint(const QString& path);

// Two generated districts in a folder of their own, the district file's data
// (`before`, of `billsBefore` bills) and a back-up of other data (`bkp`, of
// `billsBackedUp`): large enough that a restore's pages go to the file while
// it writes them, as a real district's do. `before` is the district file
// itself unless the test copies it there (`beforeName`).
struct GeneratedDistricts {
  GeneratedDistricts(int billsBefore, int billsBackedUp,
                     const QString& beforeName = QStringLiteral("MC-Taxcoll-250.db"));
  QTemporaryDir folder;
  QString db, bkp, before;
};

// A district the data source names (its odbc.ini written), backed up beside
// it, its connection closed: a start on it after the file was spoilt may
// restore the back-up. `tables` tell the back-up's data once started (the
// start's upkeep of the bills may change them).
struct BackedUpDistrict {
  BackedUpDistrict();
  TestDistrict district;
  QString db, bkp;
  QStringList tables;
  QString backedUp;
};

// The print jobs opened while it lives, kept after each job's surface is gone.
struct PrintedJobs {
  struct Job {
    std::vector<RecordingSurface::Text> texts;
    int pages = 0;
    bool finished = false;
    double pageHeight = 0;
    PageOrientation orientation = PageOrientation::Portrait;
    QStringList lines() const;
  };
  PrintedJobs();
  ~PrintedJobs();
  std::vector<Job> jobs;
  // Runs as each job opens: a test looks at what stands when the paper begins.
  std::function<void()> opening;
};

// Fills the disk `folder` is on (a small one mounted for the test) with a
// file "filler" in it, but for `room` bytes. False when the file could not be
// written or cut back.
bool FillDisk(const QString& folder, qint64 room = 0);

// A desktop folder of its own for a test: $HOME and $XDG_CONFIG_HOME point
// into a temporary folder whose user-dirs.dirs names "$HOME/Desktop", put back
// at its end.
class TestDesktop {
 public:
  TestDesktop();
  ~TestDesktop();
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;
  QString path() const { return desktop_; }

 private:
  QTemporaryDir files_;
  QString desktop_;
  QByteArray home_, config_;
  bool hadConfig_ = false;
};
