#pragma once
#include "shell/TaskWindows.h"
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

#include "shell/Globals.h"

#include "shell/frmLogo.h"

// The main window: the menu bar around the work area in which the task windows
// stand as sub-windows, with the logo behind them. Its load is the start-up of
// the program and its unload the shut-down.
//
//   frmTaxCollector main;
//   if (!main.MDIForm_Load(argument)) return 1;   // "Tax Collector Database Not Available"
//   QApplication::exec();                          // closing the window runs MDIForm_Unload
// The status bar's line after a print job: "Printed to /home/.../Receipt
// 2019-04-15 10.30.00.pdf" for the built-in "PDF" printer, "Printed on <printer>"
// for a system printer.
QString PrintedToText(const QString& printer, const QString& pdfFile);

class frmTaxCollector : public QMainWindow {
  Q_OBJECT
 public:
  // `db` is the connection start-up opens (the program's gConnection).
  explicit frmTaxCollector(Db& db = gConnection);
  ~frmTaxCollector() override;

  // Start-up: shows the window and the logo, opens the data source the
  // command-line argument selects, runs the upkeep statements, sets the caption
  // and the tax year. When the database is not available it says so, closes the
  // window (without the back-up question) and returns false; a file that
  // holds nothing the program could use (left empty by a stopped restore, or
  // one the engine cannot read) may first be restored into (RestoredAtStart).
  bool MDIForm_Load(const QString& commandLineArgument);
  // Shut-down, once: the back-up question when start-up connected, the
  // connection closed, the logo unloaded. Runs when the window closes; while a
  // modal task window is up, closing first closes that window (as a cancel) and
  // the shut-down follows once the code that opened it has finished.
  void MDIForm_Unload();

  QMdiArea* workArea() const { return area_; }
  frmLogo* logo() const { return logo_; }
  bool connectionOpen() const { return mConnectionOpen; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void installTaskWindowHost();
  // For a data file left empty or that cannot be read: asks whether to
  // restore a backup into it now, saying `why` it could not be opened, and
  // shows the restore window. At root's desk, beside a district kept closed
  // by a journal kept at the administrator's word whose change may still be
  // taken back (KeptChangeToTakeBack), it offers that too, "Take the Change
  // Back". Opened: the file is open afterwards; OpenAgain: the kept change
  // is to be taken back by opening the file again.
  enum class AtStart { Opened, OpenAgain, NotOpened };
  AtStart RestoredAtStart(const QString& file, const QString& why);
  void showWherePrintsGo();
  TaskWindowHost previousHost_;

  Db& db_;
  QMdiArea* area_;
  QPointer<frmLogo> logo_;
  bool mConnectionOpen = false;
  bool unloaded_ = false;
};
