#include "platform/JournalPlayback.h"

#include <QLocale>
#include <QRegularExpression>
#include <cstring>

#include "db/InPlaceRestore.h"

namespace {

// The engine's sector for a journal's first head on this system (the page
// writes of a local disk are safe from a power cut to their neighbours); the
// head then names the sector its writer used.
constexpr qint64 kFirstSector = 512;
// The file's byte the engine locks (at 1 GB): the page that holds it is
// never written, and a page of its number ends a journal.
constexpr qint64 kPendingByte = 0x40000000;
// The head's fields after its first bytes.
constexpr int kHeadCount = 8, kHeadCheck = 12, kHeadPages = 16, kHeadSector = 20, kHeadPageSize = 24;
constexpr int kCounterAt = 24;  // the change counter in the file's first page

quint32 BigEndian(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

bool PowerOfTwoWithin(quint32 value, quint32 least, quint32 most) {
  return value >= least && value <= most && (value & (value - 1)) == 0;
}

// The engine's check of a kept page: its start value plus every 200th byte
// from the end.
quint32 PageCheck(quint32 start, const QByteArray& page) {
  quint32 check = start;
  for (qsizetype i = page.size() - 200; i > 0; i -= 200) check += quint32(static_cast<unsigned char>(page[i]));
  return check;
}

}  // namespace

JournalPlayback ReadJournalPlayback(const JournalRead& read, qint64 size, quint32 filePageSize) {
  JournalPlayback playback;
  qint64 sector = kFirstSector;
  qint64 at = 0;  // where the engine reads next
  bool first = true;
  quint32 pagesBefore = 0;
  for (;;) {
    // The next head begins at the next sector.
    const qint64 head = first ? 0 : ((at - 1) / sector + 1) * sector;
    if (head + sector > size) break;
    char fields[28] = {};
    if (!read(head, fields, first ? 28 : 20)) break;
    if (std::memcmp(fields, kJournalMagic, sizeof kJournalMagic) != 0) break;
    quint32 count = BigEndian(fields + kHeadCount);
    const quint32 checkStart = BigEndian(fields + kHeadCheck);
    if (first) {
      const quint32 headSector = BigEndian(fields + kHeadSector);
      quint32 pageSize = BigEndian(fields + kHeadPageSize);
      if (pageSize == 0) pageSize = filePageSize;
      if (!PowerOfTwoWithin(pageSize, 512, 65536) || !PowerOfTwoWithin(headSector, 32, 65536)) break;
      sector = headSector;
      playback.pageSize = pageSize;
      playback.pagesBefore = pagesBefore = BigEndian(fields + kHeadPages);
      playback.holdsChange = true;
    }
    at = head + sector;
    const qint64 record = qint64(playback.pageSize) + 8;
    // A change written without flushes counts no pages in its head: every
    // page after it is the change's.
    if (count == 0xffffffffu && first) count = quint32((size - at) / record);
    first = false;
    const quint32 lockPage = quint32(kPendingByte / playback.pageSize) + 1;
    bool ended = false;
    for (quint32 n = 0; n < count && !ended; ++n) {
      char number[4];
      QByteArray page(qsizetype(playback.pageSize), Qt::Uninitialized);
      if (at + record > size || !read(at, number, 4) || !read(at + 4, page.data(), int(page.size()))) {
        ended = true;
        at = size;
        break;
      }
      char check[4];
      const bool checkRead = read(at + 4 + page.size(), check, 4);
      at += record;
      const quint32 pageNumber = BigEndian(number);
      if (pageNumber == 0 || pageNumber == lockPage || !checkRead) {
        ended = true;
        at = size;
        break;
      }
      if (pageNumber > pagesBefore) continue;  // a page the file did not have: not written back
      if (PageCheck(checkStart, page) != BigEndian(check)) {
        ended = true;
        at = size;
        break;
      }
      if (pageNumber == 1) {
        playback.firstPage = page;
        return playback;
      }
    }
    if (ended) break;
  }
  return playback;
}

JournalVerdict JudgeJournal(const JournalPlayback& playback, const QByteArray& fileHead, qint64 fileSize) {
  if (!playback.holdsChange) return {};
  const qint64 pageSize = playback.pageSize;
  const bool fileHasHead = fileHead.size() >= kCounterAt + 4;
  const quint32 fileCounter = fileHasHead ? BigEndian(fileHead.constData() + kCounterAt) : 0;
  if (playback.firstPage) {
    const QByteArray& kept = *playback.firstPage;
    const quint32 keptCounter = BigEndian(kept.constData() + kCounterAt);
    if (fileHasHead && fileCounter == keptCounter + 1) return {};
    if (fileHasHead && fileCounter == keptCounter && fileHead == kept) return {};
    if (fileHasHead && fileCounter == keptCounter)
      return {false, QStringLiteral("its copy of the file's first page is not this file's, though both bear change "
                                    "number %1")
                         .arg(fileCounter)};
    if (!fileHasHead)
      return {false, QStringLiteral("it holds a copy of the first page of a database, and the file holds none")};
    return {false, QStringLiteral("its copy of the file's first page bears change number %1, and the file change "
                                  "number %2: the change it records was not made to this file")
                       .arg(keptCounter)
                       .arg(fileCounter)};
  }
  if (playback.pagesBefore == 0) {
    // A change begun on an empty file writes the file's first page last;
    // until then the file holds no database's head.
    const bool headWritten = fileHead.left(100).count('\0') != fileHead.left(100).size();
    if (!headWritten) return {};
    return {false, QStringLiteral("it records a change begun on an empty file, and this file holds a database that "
                                  "it would empty")};
  }
  const qint64 cutTo = qint64(playback.pagesBefore) * pageSize;
  if (cutTo < fileSize)
    return {false, QStringLiteral("it holds no copy of the file's first page, and taking it back would cut the file "
                                  "from %1 bytes to %2")
                       .arg(fileSize)
                       .arg(cutTo)};
  if (fileHasHead && fileHead.size() >= 18) {
    // The file's page size as its head names it (1 for 65536).
    const quint32 named = quint32(static_cast<unsigned char>(fileHead[16])) << 8 | static_cast<unsigned char>(fileHead[17]);
    const quint32 filePageSize = named == 1 ? 65536 : named;
    if (fileHead.startsWith(QByteArrayLiteral("SQLite format 3")) && filePageSize != playback.pageSize)
      return {false, QStringLiteral("its pages are of %1 bytes and the file's of %2").arg(pageSize).arg(filePageSize)};
  }
  return {};
}

QString KeptJournalName(const QString& journalName, const QDateTime& when, int number) {
  const QString stamp = QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd hh-mm-ss AP"));
  const QString count = number > 1 ? QStringLiteral(", %1").arg(number) : QString();
  return QStringLiteral("%1 (not its own, %2%3)").arg(journalName, stamp, count);
}

bool IsKeptJournalName(const QString& name, const QString& journalName) {
  static const QRegularExpression tail(
      QStringLiteral("^ \\(not its own, [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2} (AM|PM)(, [0-9]+)?\\)$"));
  return name.startsWith(journalName) && tail.match(name.mid(journalName.size())).hasMatch();
}
