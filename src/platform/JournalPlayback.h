#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What the database engine would write into a database file if it took back
// the rollback journal that stands beside it, read as the engine reads it at
// the next open: the journal's heads (one per flush of a long change, each
// at the start of a sector), and after each head its pages, each with its
// number and a check of its bytes. The engine first cuts or lengthens the
// file to the size it had when the change began, then writes each page back,
// and stops at the first head or page that is not whole.
struct JournalPlayback {
  bool holdsChange = false;  // the engine would take it back: its first head is whole
  quint32 pageSize = 0;      // of its pages
  quint32 pagesBefore = 0;   // the file's size in pages when the change began: the file is made that long
  // The pages it would write back, in its order: each page's number and
  // where its bytes are in the journal.
  std::vector<std::pair<quint32, qint64>> pagesBack;
  // The first page of the file as it was when the change began (its bytes,
  // `pageSize` of them), where the journal holds it.
  std::optional<QByteArray> firstPage;
};

// Reads `size` bytes from `at` into `into`; false when they could not all be read.
using JournalRead = std::function<bool(qint64 at, char* into, int size)>;

// The page size a database file's head (its first bytes) names; 0 where it
// is no database's head.
quint32 PageSizeNamed(const QByteArray& fileHead);

// The journal of `size` bytes, read by `read`. `filePageSize` stands for a
// head that names no page size (a journal of an old engine).
JournalPlayback ReadJournalPlayback(const JournalRead& read, qint64 size, quint32 filePageSize);

// Whether a journal is the one of the database file beside it, judged from
// what the engine always does while it changes a file: before it writes any
// page it keeps the page's bytes as they were in the journal; the file's
// first page is kept before any write that makes the file longer (the page
// holds the file's size), and whenever the engine writes that page it
// stamps in it the change counter it read at the change's start, plus one
// (bytes 24-27 of the file). So a journal that holds the first page as it
// was belongs to the file only where the file's counter is the kept page's,
// plus one (the page was written), or the same and the page is the file's
// byte for byte (it was not written yet), or the same and the page's first
// sector is the kept page's (a torn write: a power cut wrote its end, not its
// start; the file layer's check of the journal's pages over the file stands
// against another file whose first sector is alike); one that holds no first page may
// not make the file shorter than it is, nor have pages of another size than
// the file's; one of a change begun on an empty file (no page before), which
// writes the file's pages from the first on, belongs only to a file that holds
// nothing, nothing of a head yet, or a head naming the journal's page size.
// Where none of these tells (no first page kept, nothing cut), it is taken
// for the file's.
struct JournalVerdict {
  bool belongs = true;
  // Why it does not, as a clause for the clerk ("its copy of the file's
  // first page is not of this file: ...").
  QString why;
};
// `fileHead`: the file's first bytes, as many as the journal's page size (or
// the whole file where it is shorter); `fileSize` in bytes.
JournalVerdict JudgeJournal(const JournalPlayback& playback, const QByteArray& fileHead, qint64 fileSize);

// The name a journal that is not the file's is kept under beside it: the
// journal's own name, then "(not its own, <date and time>)" and where that
// is taken a number, ", 2)".
QString KeptJournalName(const QString& journalName, const QDateTime& when, int number = 1);
// Whether a name (without its folder) is one KeptJournalName gives for the
// journal `journalName`.
bool IsKeptJournalName(const QString& name, const QString& journalName);

// The engine's check of the whole file (its quick check, read-only, nothing
// written): as the journal would leave it, its pages read over the file's
// bytes at the length it gives the file (CheckTakenBack), or as the file
// stands (CheckAsItStands, its pages of `pageSize`). Empty when the engine
// finds it sound, else its first finding. `journal` and `file` read the
// journal and the file.
QString CheckTakenBack(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                       qint64 fileSize);
QString CheckAsItStands(const JournalRead& file, qint64 fileSize, quint32 pageSize);

// Whether taking the journal back would leave the file as it is: every page
// it writes back is the file's byte for byte, and the file keeps its length.
bool ChangesNothing(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                    qint64 fileSize);

// The reason a journal is told apart by the engine's check alone
// (JudgeByTheCheck), in the office's terms.
inline const QString kWouldDamage = QStringLiteral(
    "written back, its pages would leave this file damaged, while the file is whole as it stands: they are pages of "
    "another file (another copy of a district's data, or a district made alike)");

// A journal that is the file's gives back the file as it was before the
// change: a sound database where it was one. So a journal after which the
// engine's check of the whole file (read with the journal's pages over it,
// nothing written) would find it damaged, while it finds the file sound as it
// stands, is not the file's (two districts made alike, whose change counters
// happen to follow each other, are told apart so), for the reason
// kWouldDamage. Where the file is damaged as it stands too, or the check
// finds the journal's file sound, it tells nothing.
JournalVerdict JudgeByTheCheck(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                               qint64 fileSize);
