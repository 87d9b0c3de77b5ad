#include "db/JournalFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstring>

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

// The journal's first head as the engine reads it before it takes anything
// back: nullopt where it is not whole.
struct FirstHead {
  quint32 pageSize = 0, sector = 0, pagesBefore = 0;
};
std::optional<FirstHead> ReadFirstHead(const JournalRead& read, qint64 size, quint32 filePageSize) {
  if (kFirstSector > size) return std::nullopt;
  char fields[28] = {};
  if (!read(0, fields, 28) || std::memcmp(fields, kJournalMagic, sizeof kJournalMagic) != 0) return std::nullopt;
  FirstHead head;
  head.sector = BigEndian(fields + kHeadSector);
  head.pageSize = BigEndian(fields + kHeadPageSize);
  if (head.pageSize == 0) head.pageSize = filePageSize;
  if (!PowerOfTwoWithin(head.pageSize, 512, 65536) || !PowerOfTwoWithin(head.sector, 32, 65536)) return std::nullopt;
  head.pagesBefore = BigEndian(fields + kHeadPages);
  return head;
}

}  // namespace

JournalRead ReadsOf(int fd) {
  return [fd](qint64 at, char* into, int size) { return ::pread(fd, into, size_t(size), off_t(at)) == ssize_t(size); };
}

bool JournalHeadIsWhole(const JournalRead& read, qint64 size, quint32 filePageSize) {
  return ReadFirstHead(read, size, filePageSize).has_value();
}

bool AJournalOfAChangeStands(const QString& file) {
  const int fd = ::open(QFile::encodeName(file + QStringLiteral("-journal")).constData(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool stands = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const JournalRead read = ReadsOf(fd);
    // A head that names no page size is an old engine's: any the engine
    // takes stands for it.
    stands = JournalHeadIsWhole(read, qint64(st.st_size), 4096);
  }
  ::close(fd);
  return stands;
}

bool JournalHoldsAChange(const QString& journal) {
  QFile file(journal);
  return file.open(QIODevice::ReadOnly) &&
         file.read(sizeof kJournalMagic) ==
             QByteArray::fromRawData(reinterpret_cast<const char*>(kJournalMagic), sizeof kJournalMagic);
}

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
    char fields[20] = {};
    if (!read(head, fields, 20)) break;
    if (std::memcmp(fields, kJournalMagic, sizeof kJournalMagic) != 0) break;
    quint32 count = BigEndian(fields + kHeadCount);
    const quint32 checkStart = BigEndian(fields + kHeadCheck);
    if (first) {
      const std::optional<FirstHead> whole = ReadFirstHead(read, size, filePageSize);
      if (!whole) break;
      sector = whole->sector;
      playback.pageSize = whole->pageSize;
      playback.pagesBefore = pagesBefore = whole->pagesBefore;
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
      playback.pagesBack.emplace_back(pageNumber, at - record + 4);
      if (pageNumber == 1 && !playback.firstPage) playback.firstPage = page;
    }
    if (ended) break;
  }
  return playback;
}

std::optional<quint32> ChangeCounterOf(const QByteArray& firstPage) {
  constexpr int kCounterAt = 24;
  if (firstPage.size() < kCounterAt + 4) return std::nullopt;
  return BigEndian(firstPage.constData() + kCounterAt);
}

std::optional<quint32> RestoreMarkOf(const QByteArray& firstPage) {
  constexpr int kMarkAt = 60;
  if (firstPage.size() < kMarkAt + 4) return std::nullopt;
  return BigEndian(firstPage.constData() + kMarkAt);
}

quint32 PageSizeNamed(const QByteArray& fileHead) {
  if (fileHead.size() < 18 || !fileHead.startsWith(QByteArrayLiteral("SQLite format 3"))) return 0;
  // 1 stands for 65536.
  const quint32 named =
      quint32(static_cast<unsigned char>(fileHead[16])) << 8 | static_cast<unsigned char>(fileHead[17]);
  if (named == 1) return 65536;
  return PowerOfTwoWithin(named, 512, 32768) ? named : 0;
}
