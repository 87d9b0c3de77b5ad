#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/PayFlag.h"
#include "db/Db.h"
#include "core/Items.h"
#include "payments/BillLookup.h"
#include "platform/Surface.h"

// A mortgage company's payment file: one fixed-width record per bill paid,
// each ended by a carriage return and line feed:
//
//   offset  0  6  control number
//           6  5  bill number (blanks or leading zeros allowed)
//          11  9  amount in cents, digits
//          20  6  check number
//          26  0 to 30  payor
struct DiskRecord {
  QString control;     // the six characters as read
  QString billNo;      // trimmed, right-aligned in five ("00817" -> "  817")
  QString amountText;  // the amount as decimal text ("123.45", "123.5", "0"); the field as read when unreadable
  std::optional<Money> amount;  // nullopt when the field is no number
  QString checkNum;             // the six characters and four blanks
  QString payor;                // filled out with blanks to 50
  bool readable = true;         // false: listed as read, never posted
};

// Every record of the file in order. A line that is too short, too long or
// whose amount is no number is kept as an unreadable record and reading goes
// on at the next line end. Empty lines hold no record; a Ctrl-Z ends the file;
// the last record may lack its line end.
std::vector<DiskRecord> ReadDiskRecords(const QByteArray& file);

// The county bill (county, library and county debt tax) and the municipal bill
// (municipal tax and the special taxes) at one pay level: what a payment of the
// file must equal, and the amounts its receipt records.
struct DiskAmounts {
  QChar level = PayFlag::letterOf(PayFlag::Face);
  ItemAmounts paid;  // face, discount difference, penalty difference; school items 0
  Money countyTotal;
  Money municipalTotal;
  Money total() const { return countyTotal + municipalTotal; }
  Money shown(Item i) const;  // the item's amount at the level
};
DiskAmounts AmountsAtLevel(const Row& current, QChar level);
// The first of discount, face and penalty whose total equals the amount.
std::optional<DiskAmounts> MatchLevel(const Row& current, Money amount);

// The pay flags that keep a bill from being paid by the file: the county or
// municipal bill paid or exonerated, or a school installment paid.
bool PaidBeforeDisk(const Row& master);

enum class DiskOutcome {
  Posted,
  Unreadable,
  NotOnFile,
  IntegrityError,  // adjusted or address-changed bill without its rows
  ControlDiffers,
  AlreadyPaid,
  NoLevel,
  SequenceFull,  // the receipt sequence is past 9999
  Failed,        // the database refused the posting; nothing of it was written
};

struct DiskPosting {
  DiskOutcome outcome = DiskOutcome::Unreadable;
  LookupResult lookup = LookupResult::NotOnFile;
  std::optional<BillOnScreen> bill;
  std::optional<DiskAmounts> amounts;  // at the matched level, else at the last level tried
  QString recnum;
  QString error;          // the reason when Failed (the database's message, or the program's words)
  bool busy = false;      // Failed because another program held the file
  bool readOnly = false;  // Failed because the file, or its folder, cannot be written
  bool refused = false;   // Failed because the district is kept closed, or was restored at another desk
};

// The owner name a receipt of the file carries: the bill's current name
// (the last address change, else the current bill row), trimmed, 30 characters.
QString DiskReceiptName(const BillOnScreen& bill);

// Posts one record, all or nothing: the bill's county and municipal pay flags
// at the matched level, the next receipt number and the receipt row (the
// current AdjNo, the payor's first 30 characters, the check number, the date).
DiskPosting PostDiskRecord(Db& db, const DiskRecord& record, const QDate& today);

// The printed list of the records not posted, on the letter printer: a heading
// before the first line, then one 104-column line per record with the values of
// the file. It is printed when the run ends; a run without a line prints
// nothing.
inline const QString kNotPostedHeading =
    QStringLiteral("Control #   Bill #          Amount                 Payor                   Check #");
QString NotPostedLine(const DiskRecord& record);

class NotPostedList {
 public:
  using JobOpener = std::function<std::unique_ptr<Surface>()>;
  explicit NotPostedList(JobOpener open) : open_(std::move(open)) {}
  void add(const DiskRecord& record);
  // Prints the list when it has lines. False when it had lines and they could
  // not be printed, with the reason when one was given (the printer itself
  // tells its own failure).
  bool end(QString* error = nullptr);
  int lines() const { return int(lines_.size()); }
  // The lines of the list, the records not posted.
  const QStringList& listed() const { return lines_; }

 private:
  void print(Surface& job, const QString& text);
  JobOpener open_;
  QStringList lines_;
};

// Posts every record in order and lists each one not posted. `each` sees every
// record with what became of it (the window shows it). Once another program
// has held the file past the wait, or the file was found read-only, the
// records after it are not tried (each would wait as long again, or fail
// alike): they are listed as not posted with that reason. So too once the
// district is found kept closed, or its data restored at another desk (the
// rest would go into other data than the run began on).
void PostDiskFile(Db& db, const std::vector<DiskRecord>& records, const QDate& today, NotPostedList& notPosted,
                  const std::function<void(const DiskRecord&, const DiskPosting&)>& each = {});

// The payment file: Taxcoll.txt in the import folder.
QString DiskFilePath();
// Starts RenFile.sh from the folder above the program's folder, when there is
// one, without waiting for it. False when there is none.
bool StartRenFile(const QString& programFolder);
// Waits for the file to appear, at most the given number of seconds.
bool WaitForDiskFile(const QString& path, int seconds = 15);
// How the run waits for the file; tests install one that does not wait. An
// empty waiter restores WaitForDiskFile.
using DiskFileWaiter = std::function<bool(const QString& path)>;
void SetDiskFileWaiter(DiskFileWaiter waiter);
bool AwaitDiskFile(const QString& path);
