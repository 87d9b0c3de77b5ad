/*
 * Turns a mortgage company's payment file into posted receipts. ReadDiskRecords splits the bytes
 * into fixed-width records. PostDiskFile hands each record to PostDiskRecord, which looks the bill
 * up, checks its control number and pay flags, finds the pay level whose total equals the amount,
 * and posts the payment in one transaction. Every record not posted goes to a NotPostedList, which
 * prints only when the run ends. A file lock, a read-only file, a district kept closed or a
 * restore at another desk stops the posting, and every later record is listed with the same
 * reason.
 */
#include "address/MortgagePayments.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "db/PayFlags.h"
#include "payments/PaymentPosting.h"
#include "platform/Desktop.h"
#include "core/PublicFunctions.h"

namespace {

// The fixed fields add up as 6 + 5 + 9 + 6 = 26, so a readable line is 26 to 56 characters long.
constexpr int kFixedLength = 26;  // control, bill, amount and check number
constexpr int kPayorLength = 30;

// The amount field as a number of cents: digits, blanks allowed only in front.
std::optional<Money> AmountField(const QString& field) {
  // Only a field of exactly 9 characters is read. A line cut short inside the amount gets a
  // shorter field from mid() and is refused here.
  if (field.size() != 9) return std::nullopt;
  // Only leading blanks are stripped. A blank between or after the digits stays and fails the
  // digit test below. For example, "   012345" becomes "012345", which is 12345 cents ($123.45).
  const QString digits = QString(field).remove(QRegularExpression(QStringLiteral("^ +")));
  // A field of nine blanks leaves nothing and is no amount.
  if (digits.isEmpty()) return std::nullopt;
  for (QChar c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  return Money::fromCents(digits.toLongLong());
}

DiskRecord ParseLine(const QString& line) {
  DiskRecord r;
  r.control = line.mid(0, 6);
  r.billNo = FormatRightAligned(line.mid(6, 5).trimmed(), QStringLiteral("####0"));
  const QString amountField = line.mid(11, 9);
  // The check number is always ten characters: up to six read, padded to six, then four blanks.
  r.checkNum = line.mid(20, 6).leftJustified(6, ' ') + QStringLiteral("    ");
  // The payor is whatever follows offset 26, at most 50 characters, padded with blanks to 50. A
  // longer line is refused by the length test below.
  r.payor = line.mid(kFixedLength).left(50).leftJustified(50, ' ');
  r.amount = AmountField(amountField);
  // A record is readable only when its amount parsed and the line is 26 to 56 characters long.
  // Unreadable records are still returned so they can be listed.
  r.readable = r.amount && line.size() >= kFixedLength && line.size() <= kFixedLength + kPayorLength;
  // Plain decimal text without trailing zeros: 123.45, 123.5, 0.
  r.amountText = r.amount ? Decimal::fromMoney(*r.amount).toString() : amountField;
  return r;
}

}  // namespace

std::vector<DiskRecord> ReadDiskRecords(const QByteArray& file) {
  // A Ctrl-Z byte ends the data even when more bytes follow. Without one, the whole array is read.
  qsizetype end = file.indexOf('\x1a');
  if (end < 0) end = file.size();
  std::vector<DiskRecord> records;
  qsizetype pos = 0;
  while (pos < end) {
    qsizetype stop = pos;
    while (stop < end && file[stop] != '\r' && file[stop] != '\n') ++stop;
    const QString line = QString::fromLatin1(file.mid(pos, stop - pos));
    pos = stop;
    // At most one CR and then one LF are skipped. "\r\r" therefore yields an empty line, which is
    // dropped below.
    if (pos < end && file[pos] == '\r') ++pos;
    if (pos < end && file[pos] == '\n') ++pos;
    if (!line.isEmpty()) records.push_back(ParseLine(line));
  }
  return records;
}

Money DiskAmounts::shown(Item i) const {
  const ItemAmount& a = paid[i];
  // Discount and penalty hold differences from face. At most one of them is nonzero, so the sum is
  // the item's amount at the level.
  return a.face + a.discount + a.penalty;
}

DiskAmounts AmountsAtLevel(const Row& current, QChar level) {
  DiskAmounts d;
  d.level = level;
  const PayFlag at = PayFlag::fromLetter(level);
  for (size_t i = 0; i < kTaxItems.size(); ++i) {
    const TaxItem& item = kTaxItems[i];
    // School items are left at zero and count in neither total.
    if (item.body == Body::School) continue;
    ItemAmount& a = d.paid.items[i];
    a.face = current.money(QLatin1String(item.face));
    // At the discount level the difference is the discount column minus face. At the penalty level
    // it is the penalty column minus face. At the face level both differences stay zero.
    if (at == PayFlag::Discount) a.discount = current.money(QLatin1String(item.discount)) - a.face;
    if (at == PayFlag::Penalty) a.penalty = current.money(QLatin1String(item.penalty)) - a.face;
    (item.body == Body::County ? d.countyTotal : d.municipalTotal) += a.face + a.discount + a.penalty;
  }
  return d;
}

std::optional<DiskAmounts> MatchLevel(const Row& current, Money amount) {
  // The levels are tried as discount, face, penalty. When the discount total equals the face
  // total, the discount level is the one taken.
  for (PayFlag::Kind level : {PayFlag::Discount, PayFlag::Face, PayFlag::Penalty}) {
    DiskAmounts d = AmountsAtLevel(current, PayFlag::letterOf(level));
    if (d.total() == amount) return d;
  }
  return std::nullopt;
}

bool PaidBeforeDisk(const Row& m) {
  const BillPayFlags flags = ReadBillPayFlags(m);
  if (flags.county.isSet() || flags.municipal.isSet()) return true;
  // Any installment flagged Face or Penalty blocks the bill. Other installment flags do not.
  for (const PayFlag& flag : flags.installments)
    if (flag == PayFlag::Face || flag == PayFlag::Penalty) return true;
  return false;
}

QString DiskReceiptName(const BillOnScreen& bill) {
  // The last address change's row wins over the current bill row when the lookup supplied one.
  const Row& row = bill.address ? *bill.address : bill.current;
  return row.text(QStringLiteral("Name")).trimmed().left(30);
}

namespace {

void TryPosting(Db& db, const DiskRecord& record, const QDate& today, DiskPosting& p) {
  // An unreadable record leaves the outcome at its default, Unreadable, and touches the database
  // not at all.
  if (!record.readable) return;
  BillOnScreen bill;
  p.lookup = LookUpBill(db, record.billNo, &bill);
  if (p.lookup == LookupResult::NotOnFile) {
    p.outcome = DiskOutcome::NotOnFile;
    return;
  }
  if (p.lookup != LookupResult::Found) {
    p.outcome = DiskOutcome::IntegrityError;
    return;
  }
  p.bill = bill;
  // The penalty-level amounts are filled in before the control and paid checks. A record refused
  // from here on still shows amounts at the last level MatchLevel tries.
  p.amounts = AmountsAtLevel(bill.current, PayFlag::letterOf(PayFlag::Penalty));
  if (bill.master.text(QStringLiteral("Control")) != record.control) {
    p.outcome = DiskOutcome::ControlDiffers;
    return;
  }
  if (PaidBeforeDisk(bill.master)) {
    p.outcome = DiskOutcome::AlreadyPaid;
    return;
  }
  const auto matched = MatchLevel(bill.current, *record.amount);
  if (!matched) {
    p.outcome = DiskOutcome::NoLevel;
    return;
  }
  p.amounts = matched;

  ReceiptRecord r;
  r.adjNo = bill.adjNo;
  r.payor = record.payor.left(30);
  r.checknum = record.checkNum;
  // County and township flags both take the matched level letter, for example 'D' when the
  // discount total matched. The ticks set below mark both.
  r.cPayFlag = r.tPayFlag = matched->level;
  r.amounts = matched->paid;
  const Row& c = bill.current;
  const PostingBill posting{bill.master.text(QStringLiteral("BillNo")),
                            bill.master.text(QStringLiteral("Control")),
                            DiskReceiptName(bill),
                            c.text(QStringLiteral("Map3")).trimmed(),
                            c.text(QStringLiteral("Map4")).trimmed(),
                            c.text(QStringLiteral("Map5")).trimmed(),
                            today};
  Ticks ticks;
  ticks.county = ticks.twp = true;
  // The bill was read in this transaction: it stands as read.
  if (PostPayment(db, r, posting, bill.version, ticks, false, today) == PostingOutcome::SequenceFull) {
    p.outcome = DiskOutcome::SequenceFull;
    return;
  }
  p.outcome = DiskOutcome::Posted;
  p.recnum = r.recnum;
}

}  // namespace

DiskPosting PostDiskRecord(Db& db, const DiskRecord& record, const QDate& today) {
  DiskPosting p;
  try {
    // The bill is read and paid in one transaction: another desk cannot
    // change it in between.
    Transaction tx(db);
    // An early return from TryPosting writes nothing, so committing then is harmless.
    TryPosting(db, record, today, p);
    tx.commit();
  } catch (const DbError& e) {
    // PostPayment's transaction has rolled the record back.
    p.outcome = DiskOutcome::Failed;
    p.busy = e.busy();
    p.readOnly = e.readOnly();
    // The district kept closed, or its data restored at another desk since
    // the run began: the records after it are not posted either, neither
    // into a closed district nor into other data than the run began on.
    p.refused = e.keptClosed() || e.restoredAtAnotherDesk();
    // Only busy, read-only and refused failures carry the "ones after it" wording. Those are
    // exactly the cases in which PostDiskFile stops trying the later records.
    if (p.busy || p.readOnly) {
      QString why = p.busy ? QString::fromLatin1(kFileInUse) : e.readOnlyText();
      why.chop(1);  // its full stop
      p.error = why + QStringLiteral("; this payment and the ones after it are listed as not posted.");
    } else if (p.refused) {
      p.error = e.message() + QStringLiteral(" This payment and the ones after it are listed as not posted.");
    } else {
      p.error = e.message();
    }
  }
  return p;
}

QString NotPostedLine(const DiskRecord& r) {
  const QString blanks5(5, ' ');
  // An amount field that is no amount is listed as read, never as dollars.
  const QString amount = r.amount ? FormatRightAligned(r.amountText, QStringLiteral("$#,###,###.00")) : r.amountText;
  // The columns add up to 1 + 6 + 5 + 5 + 4 + 13 + 5 + 50 + 5 + 10 = 104. Each padded field is
  // also cut to its width, except the amount, which is only padded.
  return QStringLiteral(" ") + r.control.leftJustified(6, ' ', true) + blanks5 + r.billNo.rightJustified(5, ' ', true) +
         QString(4, ' ') + amount.rightJustified(13, ' ') + blanks5 + r.payor.leftJustified(50, ' ', true) + blanks5 +
         r.checkNum.leftJustified(10, ' ', true);
}

void NotPostedList::print(Surface& job, const QString& text) {
  // A line that does not fit starts a new page, unless the page is still empty. An over-tall line
  // is then printed where it is rather than paging forever.
  if (job.currentY() > 0 && job.currentY() + job.textHeight(text) > job.pageHeight()) job.newPage();
  job.print(text);
}

void NotPostedList::add(const DiskRecord& record) { lines_.push_back(NotPostedLine(record)); }

bool NotPostedList::end(QString* error) {
  // With no lines, no print job is opened at all.
  if (lines_.isEmpty()) return true;
  try {
    const std::unique_ptr<Surface> job = open_();
    job->setOrientation(PageOrientation::Landscape);
    job->setPaperSize(1);
    job->moveTo(0, 0);
    job->setFont(SurfaceFont{QStringLiteral("Courier New"), 9, true, false, false, false});
    print(*job, kNotPostedHeading);
    for (const QString& line : lines_) print(*job, line);
    job->endDoc();
    return job->ok();
  } catch (const std::exception& e) {
    // The payments posted stand whatever becomes of their list.
    if (error) *error = QString::fromStdString(e.what());
    return false;
  }
}

void PostDiskFile(Db& db, const std::vector<DiskRecord>& records, const QDate& today, NotPostedList& notPosted,
                  const std::function<void(const DiskRecord&, const DiskPosting&)>& each) {
  std::optional<DiskPosting> stopped;  // the failure that ended the posting
  for (const DiskRecord& record : records) {
    // Once a stop has been recorded, later records are never sent to the database. Each gets a
    // copy of the stopping failure.
    const DiskPosting posting = stopped ? *stopped : PostDiskRecord(db, record, today);
    // A copied stop carries the same flags, so the stop is rebuilt identically each time. The
    // first failure's error text is the one kept.
    if (posting.busy || posting.readOnly || posting.refused) {
      stopped.emplace();
      stopped->outcome = DiskOutcome::Failed;
      stopped->error = posting.error;
      stopped->busy = posting.busy;
      stopped->readOnly = posting.readOnly;
      stopped->refused = posting.refused;
    }
    if (each) each(record, posting);
    // Every outcome but Posted lands in the list, including Unreadable, NoLevel and the records
    // skipped after a stop.
    if (posting.outcome != DiskOutcome::Posted) notPosted.add(record);
  }
}

QString DiskFilePath() { return QDir(ImportFolder()).filePath(QStringLiteral("Taxcoll.txt")); }

bool StartRenFile(const QString& programFolder) {
  // The script is looked for one folder above the program folder. cleanPath folds the "..".
  const QString script = QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../RenFile.sh")));
  if (!QFileInfo(script).isFile()) return false;
  // It runs under /bin/sh with the import folder as its working folder, and it is not waited for.
  return QProcess::startDetached(QStringLiteral("/bin/sh"), {script}, ImportFolder());
}

bool WaitForDiskFile(const QString& path, int seconds) {
  QElapsedTimer waited;
  waited.start();
  // The file is polled every 100 ms. A file already there returns true at once; otherwise the
  // default of 15 seconds allows about 150 polls.
  while (!QFileInfo(path).isFile()) {
    if (waited.elapsed() > qint64(seconds) * 1000) return false;
    QThread::msleep(100);
  }
  return true;
}

namespace {
DiskFileWaiter& Waiter() {
  // One waiter exists per process, created on first use and empty until SetDiskFileWaiter fills
  // it.
  static DiskFileWaiter w;
  return w;
}
}  // namespace

void SetDiskFileWaiter(DiskFileWaiter waiter) { Waiter() = std::move(waiter); }

// An empty std::function tests false, so the default 15-second wait applies until a waiter is
// installed.
bool AwaitDiskFile(const QString& path) { return Waiter() ? Waiter()(path) : WaitForDiskFile(path); }
