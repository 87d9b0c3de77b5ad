#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "db/Db.h"

class Surface;

// The data-integrity verification: repair of incomplete transactions, the
// receipt, adjustment and distribution cross-checks, the filling of empty
// (null) values and the compaction of the file. Repairs are printed as
// findings on the letter printer; mismatches are reported in message boxes and
// left for support.
//
// Another copy of the program may post on the same file while the check runs.
// A repair is decided on what the pass read, so the first three passes
// (repairAndCrossCheck) read and write inside one write transaction: no
// payment or adjustment of another desk can land between what they read and
// what they write; other desks go on reading meanwhile. Their findings are
// printed, and the print job finished, before that transaction is committed,
// so that no repair stands without its finding on paper. The repairs stay in
// memory while the passes run (ChangesKeptInMemory), so other desks read on
// meanwhile. Before the first finding is printed the run takes the file to
// itself as its commit will (TakeFileForCommit), waiting for the readers of
// other desks, so that a reader cannot refuse the commit of repairs already
// on paper: a reader that holds on past the wait refuses the run instead,
// with nothing printed and nothing repaired. Then, before the first finding
// is printed, the findings are noted beside the file (FindingsNotePath:
// written whole and flushed to the disk; a note that cannot be written fails
// the run as a failed print does), and the note is removed once the
// transaction has ended, committed or rolled back. Only a run stopped (or a
// disk that fails) between its first finding and its commit leaves findings
// printed, or being printed, and nothing repaired: a disk's failure is told
// on the screen (kFindingsNotRepaired); a run that was stopped leaves its
// note, and the next start (TellFindingsNotRepaired) tells which of the
// findings it was printing were not repaired. No message box is shown while
// the file is held: the cross-checks' messages and a printer's failure are
// told once the transaction has ended. A file another program holds throws
// DbError (busy) before anything is repaired.

inline const char* const kVerifyTitle = "Verify Data Integrity";
inline const char* const kVerifyCompleted = "Data Integrity Check Completed Succesfully!";
inline const char* const kVerifyFailed = "Data Integrity Check DID NOT Complete Succesfully!";
// What a failed run adds when its findings are on paper but their repairs
// were not written, and when the findings could not be printed.
inline const char* const kFindingsNotRepaired = "The printed findings were not repaired.";
inline const char* const kFindingsNotPrinted = "The findings could not be printed. Nothing was repaired.";

// What the run has looked at and corrected (the boxes of the window).
struct VerifyCounts {
  int bills = 0;
  int adjustments = 0, adjCorrected = 0;
  int addresses = 0, addrCorrected = 0;
  int receipts = 0, recCorrected = 0;
  int receiptsCrossRef = 0;
  int adjustmentsCrossRef = 0, adjCrossRefCorrected = 0;
  int distributions = 0;
  int tables = 0, columns = 0;
};

// The window follows the run through these calls.
class VerifyProgress {
 public:
  virtual ~VerifyProgress() = default;
  virtual void counted(const VerifyCounts&) {}
  // The table and column being filled (the column empty at a table's start).
  virtual void working(const QString& /*table*/, const QString& /*column*/) {}
  // The passes are done and the run may now wait for the file (another desk
  // reading it): the counts so far are to be seen while it waits.
  virtual void waitingForTheFile() {}
};

// The findings print-out on the letter printer: landscape letter paper,
// Courier New 8 point bold, four lines a finding, running on to a new page when
// a line would pass the bottom. The print job is opened by the first finding,
// so a run without findings prints nothing at all.
class FindingsPrintout {
 public:
  FindingsPrintout();
  ~FindingsPrintout();
  void finding(const QString& line, const QString& action);
  // Ends the job; false when it could not reach its printer (the surface has
  // said so).
  bool end();
  int findings() const { return findings_; }

 private:
  void printLine(const QString& text);
  std::unique_ptr<Surface> surface_;
  int findings_ = 0;
};

class DataVerification {
 public:
  explicit DataVerification(Db& db, VerifyProgress* progress = nullptr);

  // A letter printer is assigned and the office's district and municipality
  // rows are on file; otherwise the message is shown and nothing may run.
  bool prepare();
  // Reads the office's kind of municipality, for the findings' words; false
  // when its district or municipality row is missing.
  bool readOffice();
  // The first three passes of the run in one write transaction, their
  // findings printed before it is committed and the cross-checks' messages
  // shown after. False, with nothing repaired, when the findings could not be
  // printed: what the printer had to say is then kept (printerFailures) for
  // the caller to tell. A failed commit throws DbError with
  // printedButNotRepaired().
  bool repairAndCrossCheck();
  // The passes, each on the caller's transaction; their findings and messages
  // are kept (findingsKept, messagesKept) for repairAndCrossCheck to tell.
  void repairIncompleteTransactions();
  void checkReceiptsCrossRef();
  void checkAdjustmentsCrossRef();
  // Compares the distributed receipts with their distribution rows and shows
  // each mismatch at once; repairs nothing.
  void checkDistributions();
  // Fills the nulls of every table by its columns' original types (db/ColumnTypes;
  // a table the schema lacks by its declared types): text columns get the empty
  // text, Long and Double columns 0; Integer, Currency and date columns keep
  // their nulls. False with the reason when a fill statement fails.
  bool fillNullColumns(QString* error);

  const VerifyCounts& counts() const { return counts_; }
  int findings() const { return printout_.findings(); }
  // Findings kept as (finding line, action line), and messages kept, not yet told.
  const std::vector<std::pair<QString, QString>>& findingsKept() const { return found_; }
  const QStringList& messagesKept() const { return told_; }
  // The findings are printed and the transaction holding their repairs was
  // not committed.
  bool printedButNotRepaired() const { return printedUncommitted_; }
  // What kept the findings from the printer, not yet told: what the printer
  // said of a findings job that failed, or that their note could not be
  // written.
  const QStringList& printerFailures() const { return printerFailures_; }

 private:
  void count(int VerifyCounts::*box);
  // A repair's finding and a cross-check's message, kept until the
  // transaction that holds the repairs is committed.
  void found(const QString& line, const QString& action);
  void tell(const QString& text);

  Db& db_;
  VerifyProgress* progress_;
  VerifyCounts counts_;
  FindingsPrintout printout_;
  std::vector<std::pair<QString, QString>> found_;  // finding line, action line
  QStringList told_;
  QStringList printerFailures_;
  QString municipality_;  // "Township", "Borough" or "City"
  bool printedUncommitted_ = false;
};

// The note of the findings a run is printing, beside the database file: the
// run's date and time ("yyyy-mm-dd hh:mm:ss"), then each finding's line as it
// is printed, one a line. This is its first name; a run that finds a stopped
// run's note under it takes the next free one ("<name>.2", "<name>.3", ...).
QString FindingsNotePath(const QString& databasePath);
// Run at start-up (RunStartupChecks) once the file is attached; costs nothing
// but a look at the folder's names when there is no note. A note left by a
// stopped run (one no running copy holds) is held against the file: the
// three passes run again on a transaction that is rolled back (nothing is
// written, no box is shown inside it), and the noted findings they still
// find were not repaired. Once the transaction has ended, each note's are
// told in one message, and the note is removed once the message is answered;
// a note whose findings were all repaired (the commit had landed) is removed
// without a word. A note is read within bounds; a line too long for a
// finding is left out; nothing of a note but findings the file still holds is
// shown. What stands under a note's name and is no note a run wrote (a link, a
// folder, a pipe, an empty file, one too large or whose first line is no date
// and time) is told as what it is and left as it is. Another user's note is
// left for a desk of that user's. A file another desk holds, or one that
// cannot be written, leaves the notes for a later start, without a word.
void TellFindingsNotRepaired(Db& db);

// Runs a statement, trying again a few times while the file is busy or locked.
// Any other failure, and the last busy one, comes back as false with the reason.
bool ExecRetryingWhileBusy(Db& db, const QString& sql, QString* error);
// Compacts the database file in place (VACUUM on a connection of its own).
bool CompactDatabase(const QString& path, QString* error);

// The whole run of the verification window on gConnection: the checks, the
// null filling, then with the other windows and the connection released the
// compaction, the reattach and the closing message.
enum class VerifyOutcome { NotRun, Completed, Failed };
VerifyOutcome RunVerification(VerifyProgress* progress, const QString& utilityWindow);
