#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The engine's rollback journal as it stands on the disk, and what the engine
// reads of it when it takes a change back. Read only through the caller's
// reads: no file is opened here but by JournalHoldsAChange and
// AJournalOfAChangeStands.

// The first bytes of every rollback journal of a change: what the engine
// writes at the head of a journal before any page of the file, and zeroes or
// removes once the change is done.
inline constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// Whether the rollback journal under the name begins so.
bool JournalHoldsAChange(const QString& journal);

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
// The reads of the file open under `fd`, by its offsets (the descriptor's
// own position is left as it is).
JournalRead ReadsOf(int fd);

// Whether the engine would take the journal of `size` bytes, read by `read`,
// back at all: its first head is whole (the journal's first bytes, then a
// page size and a sector the engine takes, within a sector of the journal's
// size). The engine writes those first bytes only once the pages after the
// head are flushed: a journal stopped before (empty, or its head still
// zeroed), or a file of any other shape under a journal's name, holds no
// change, and the engine leaves it or removes it. `filePageSize` as below.
bool JournalHeadIsWhole(const JournalRead& read, qint64 size, quint32 filePageSize);
// The same of the journal beside the database file `file`
// ("<file>-journal"), read where it stands: false where nothing stands
// there, or not a plain file (a link is not followed), or this desk may not
// read it.
bool AJournalOfAChangeStands(const QString& file);

// The change counter a database file's first page bears (bytes 24-27): the
// engine stamps it at every write of the page with the counter it read at
// the change's start, plus one. nullopt where the bytes given are too few.
std::optional<quint32> ChangeCounterOf(const QByteArray& firstPage);
// The restore's mark a database file's first page bears (bytes 60-63, the
// engine's user version): only a restore writes a new one. nullopt where the
// bytes given are too few.
std::optional<quint32> RestoreMarkOf(const QByteArray& firstPage);

// The page size a database file's head (its first bytes) names; 0 where it
// is no database's head.
quint32 PageSizeNamed(const QByteArray& fileHead);

// The journal of `size` bytes, read by `read`. `filePageSize` stands for a
// head that names no page size (a journal of an old engine).
JournalPlayback ReadJournalPlayback(const JournalRead& read, qint64 size, quint32 filePageSize);
