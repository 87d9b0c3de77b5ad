#include "platform/JournalPlayback.h"

#include <sqlite3.h>

#include <QLocale>
#include <map>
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
// The least of a page a disk writes whole: a power cut tears a page's write
// at a sector's end.
constexpr qsizetype kTornSector = 512;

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
      playback.pagesBack.emplace_back(pageNumber, at - record + 4);
      if (pageNumber == 1 && !playback.firstPage) playback.firstPage = page;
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
    // A torn first page: a power cut in the middle of its write left its
    // start (a sector at least, the counter in it) as it was and its end
    // written. The engine's check holds the journal's pages over the file
    // against another file's whose first sector is alike.
    if (fileHasHead && fileCounter == keptCounter && fileHead.size() >= kTornSector &&
        fileHead.left(kTornSector) == kept.left(kTornSector))
      return {};
    if (fileHasHead && fileCounter == keptCounter)
      return {false, QStringLiteral("its copy of the file's first page is not this file's, though both bear change "
                                    "number %1")
                         .arg(fileCounter)};
    if (!fileHasHead)
      return {false, QStringLiteral("it holds a copy of the first page of a database, and the file holds none")};
    return {false, QStringLiteral("its copy of the file's first page bears change number %1, and the file bears "
                                  "change number %2: the change it records was not made to this file")
                       .arg(keptCounter)
                       .arg(fileCounter)};
  }
  if (playback.pagesBefore == 0) {
    // A change begun on an empty file keeps no page: taken back, it empties
    // the file. While it runs, the engine writes the file's pages in order,
    // the first (the head, which names the page size) first, each of the
    // journal's size; the change counter it stamps is the one it read at the
    // start, plus one, whatever the file held then, and tells nothing. So the
    // file is its own while it holds nothing, nothing of a head yet (a power
    // cut before the first page reached the disk), or a head that names the
    // journal's page size.
    const QByteArray start = fileHead.left(100);
    if (fileSize == 0 || start.count('\0') == start.size()) return {};
    const quint32 filePageSize = PageSizeNamed(fileHead);
    if (filePageSize == playback.pageSize) return {};
    if (filePageSize)
      return {false, QStringLiteral("it records a change begun on an empty file, with pages of %1 bytes, and this "
                                    "file holds a database of pages of %2 bytes, which it would empty")
                         .arg(pageSize)
                         .arg(filePageSize)};
    return {false, QStringLiteral("it records a change begun on an empty file, and this file holds no database "
                                  "such a change writes, which it would empty")};
  }
  const qint64 cutTo = qint64(playback.pagesBefore) * pageSize;
  if (cutTo < fileSize)
    return {false, QStringLiteral("it holds no copy of the file's first page, and taking it back would cut the file "
                                  "from %1 bytes to %2")
                       .arg(fileSize)
                       .arg(cutTo)};
  if (const quint32 filePageSize = PageSizeNamed(fileHead); filePageSize && filePageSize != playback.pageSize)
    return {false, QStringLiteral("its pages are of %1 bytes and the file's of %2").arg(pageSize).arg(filePageSize)};
  return {};
}

quint32 PageSizeNamed(const QByteArray& fileHead) {
  if (fileHead.size() < 18 || !fileHead.startsWith(QByteArrayLiteral("SQLite format 3"))) return 0;
  // 1 stands for 65536.
  const quint32 named =
      quint32(static_cast<unsigned char>(fileHead[16])) << 8 | static_cast<unsigned char>(fileHead[17]);
  if (named == 1) return 65536;
  return PowerOfTwoWithin(named, 512, 32768) ? named : 0;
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

namespace {

// The database a file would hold: its bytes (`file`, `fileSize` of them),
// with pages of a journal's (read by `journal`, from the offsets given) over
// them, `size` bytes long. Read-only; nothing of it is written.
struct View {
  JournalRead file;
  qint64 fileSize = 0;
  JournalRead journal;
  std::map<quint32, qint64> pages;  // page number: where its bytes are in the journal
  qint64 pageSize = 4096;
  qint64 size = 0;
};
thread_local const View* tView = nullptr;

struct ViewFile {
  sqlite3_file base;
  const View* view;
};

bool ReadView(const View& view, char* into, qint64 amount, qint64 at) {
  while (amount > 0) {
    const qint64 number = at / view.pageSize + 1, within = at % view.pageSize;
    const qint64 piece = std::min(amount, view.pageSize - within);
    if (const auto kept = view.pages.find(quint32(number)); kept != view.pages.end()) {
      if (!view.journal(kept->second + within, into, int(piece))) return false;
    } else {
      const qint64 there = std::clamp<qint64>(view.fileSize - at, 0, piece);
      if (there > 0 && !view.file(at, into, int(there))) return false;
      std::memset(into + there, 0, size_t(piece - there));
    }
    into += piece;
    at += piece;
    amount -= piece;
  }
  return true;
}

int ViewClose(sqlite3_file*) { return SQLITE_OK; }
int ViewRead(sqlite3_file* f, void* into, int amount, sqlite3_int64 at) {
  const View& view = *reinterpret_cast<ViewFile*>(f)->view;
  const qint64 there = std::clamp<qint64>(view.size - at, 0, amount);
  if (there > 0 && !ReadView(view, static_cast<char*>(into), there, at)) return SQLITE_IOERR_READ;
  if (there == amount) return SQLITE_OK;
  std::memset(static_cast<char*>(into) + there, 0, size_t(amount - there));
  return SQLITE_IOERR_SHORT_READ;
}
int ViewWrite(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int ViewTruncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int ViewSync(sqlite3_file*, int) { return SQLITE_OK; }
int ViewFileSize(sqlite3_file* f, sqlite3_int64* size) {
  *size = reinterpret_cast<ViewFile*>(f)->view->size;
  return SQLITE_OK;
}
int ViewLock(sqlite3_file*, int) { return SQLITE_OK; }
int ViewCheckReservedLock(sqlite3_file*, int* held) {
  *held = 0;
  return SQLITE_OK;
}
int ViewFileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int ViewSectorSize(sqlite3_file*) { return 512; }
int ViewDeviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

const sqlite3_io_methods kViewMethods = {
    .iVersion = 1,
    .xClose = ViewClose,
    .xRead = ViewRead,
    .xWrite = ViewWrite,
    .xTruncate = ViewTruncate,
    .xSync = ViewSync,
    .xFileSize = ViewFileSize,
    .xLock = ViewLock,
    .xUnlock = ViewLock,
    .xCheckReservedLock = ViewCheckReservedLock,
    .xFileControl = ViewFileControl,
    .xSectorSize = ViewSectorSize,
    .xDeviceCharacteristics = ViewDeviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int ViewOpen(sqlite3_vfs*, const char*, sqlite3_file* f, int flags, int* outFlags) {
  if (!tView || (flags & SQLITE_OPEN_MAIN_DB) == 0) return SQLITE_CANTOPEN;
  auto* file = reinterpret_cast<ViewFile*>(f);
  file->base.pMethods = &kViewMethods;
  file->view = tView;
  if (outFlags) *outFlags = SQLITE_OPEN_READONLY;
  return SQLITE_OK;
}
int ViewDelete(sqlite3_vfs*, const char*, int) { return SQLITE_OK; }
// Nothing stands beside the view: no journal, no log.
int ViewAccess(sqlite3_vfs*, const char*, int, int* out) {
  *out = 0;
  return SQLITE_OK;
}
int ViewFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  sqlite3_snprintf(size, out, "%s", name);
  return SQLITE_OK;
}

sqlite3_vfs* ViewLayer() {
  static sqlite3_vfs* layer = [] {
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    static sqlite3_vfs view{};
    view.iVersion = 1;
    view.szOsFile = int(sizeof(ViewFile));
    view.mxPathname = 512;
    view.zName = "taxcoll-journal-view";
    view.xOpen = ViewOpen;
    view.xDelete = ViewDelete;
    view.xAccess = ViewAccess;
    view.xFullPathname = ViewFullPathname;
    if (unix) {
      view.xRandomness = unix->xRandomness;
      view.xSleep = unix->xSleep;
      view.xCurrentTime = unix->xCurrentTime;
      view.xGetLastError = unix->xGetLastError;
    }
    return sqlite3_vfs_register(&view, 0) == SQLITE_OK ? &view : nullptr;
  }();
  return layer;
}

// The engine's check of the view: empty when it finds it sound, else its
// first finding.
QString CheckView(const View& view) {
  sqlite3_vfs* layer = ViewLayer();
  if (!layer) return {};
  const View* before = std::exchange(tView, &view);
  sqlite3* db = nullptr;
  QString finding;
  if (sqlite3_open_v2("journal-view", &db, SQLITE_OPEN_READONLY, layer->zName) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      const QString said = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
      if (said != QLatin1String("ok")) finding = said;
    } else {
      finding = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(check);
  } else {
    finding = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot be read");
  }
  sqlite3_close_v2(db);
  tView = before;
  return finding.remove(QStringLiteral("*** in database main ***")).simplified();
}

}  // namespace

QString CheckTakenBack(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                       qint64 fileSize) {
  if (!playback.holdsChange || playback.pageSize == 0) return {};
  View rolledBack{file, fileSize, journal, {}, playback.pageSize, qint64(playback.pagesBefore) * playback.pageSize};
  // The engine writes the pages back in the journal's order: the last of a
  // number stands.
  for (const auto& [number, at] : playback.pagesBack) rolledBack.pages[number] = at;
  return CheckView(rolledBack);
}

QString CheckAsItStands(const JournalRead& file, qint64 fileSize, quint32 pageSize) {
  const View asItStands{file, fileSize, {}, {}, pageSize ? qint64(pageSize) : 4096, fileSize};
  return CheckView(asItStands);
}

bool ChangesNothing(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                    qint64 fileSize) {
  if (!playback.holdsChange) return true;
  if (qint64(playback.pagesBefore) * playback.pageSize != fileSize) return false;
  QByteArray kept(qsizetype(playback.pageSize), Qt::Uninitialized), there(kept.size(), Qt::Uninitialized);
  for (const auto& [number, at] : playback.pagesBack) {
    if (!journal(at, kept.data(), int(kept.size())) ||
        !file(qint64(number - 1) * playback.pageSize, there.data(), int(there.size())) || kept != there)
      return false;
  }
  return true;
}

JournalVerdict JudgeByTheCheck(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                               qint64 fileSize) {
  if (CheckTakenBack(playback, journal, file, fileSize).isEmpty()) return {};
  // Damaged either way: the engine's rule stands.
  if (!CheckAsItStands(file, fileSize, playback.pageSize).isEmpty()) return {};
  return {false, kWouldDamage};
}
