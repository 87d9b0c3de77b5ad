#include "platform/JournalView.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "db/Db.h"
#include "platform/JournalFiles.h"

namespace {

std::function<void()>& Progress() {
  static auto* progress = new std::function<void()>;  // never destroyed: checks may run at exit
  return *progress;
}

void TellProgress() {
  if (const auto& progress = Progress()) progress();
}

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
  TellProgress();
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
QString CheckView(const View& view, EngineCheck depth) {
  sqlite3_vfs* layer = ViewLayer();
  if (!layer) return {};
  const View* before = std::exchange(tView, &view);
  sqlite3* db = nullptr;
  QString finding;
  if (sqlite3_open_v2("journal-view", &db, SQLITE_OPEN_READONLY, layer->zName) == SQLITE_OK) {
    // The full check looks every table row up in each of its indexes: with
    // the whole file in its cache, each page is read once.
    if (depth == EngineCheck::Full) {
      const qint64 kib = std::min<qint64>(view.size / 1024 + 1024, 256 * 1024);
      sqlite3_exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(kib).toUtf8().constData(), nullptr, nullptr,
                   nullptr);
    }
    // A view is read as it stands: a journal's view of a file is judged
    // while the engine holds the file to itself for the journal beside it,
    // or while the journal kept aside keeps the district closed. The
    // engine's own steps, between reads, are told as the check goes: the
    // full check's of the indexes come from its cache.
    const EngineCheckResult checked = CheckOnConnection(db, depth, CheckRead::Unchanging, CheckProgress());
    if (!checked.whole()) finding = checked.said.value(0, QStringLiteral("cannot be read"));
  } else {
    finding = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot be read");
  }
  sqlite3_close_v2(db);
  tView = before;
  return CheckFinding(finding);
}

}  // namespace

QString CheckTakenBack(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                       qint64 fileSize, EngineCheck depth) {
  if (!playback.holdsChange || playback.pageSize == 0) return {};
  View rolledBack{file, fileSize, journal, {}, playback.pageSize, qint64(playback.pagesBefore) * playback.pageSize};
  // The engine writes the pages back in the journal's order: the last of a
  // number stands.
  for (const auto& [number, at] : playback.pagesBack) rolledBack.pages[number] = at;
  return CheckView(rolledBack, depth);
}

namespace {

// The findings of the latest checks of a file as it stands, with what each
// was found for.
struct Finding {
  struct stat file;
  QByteArray journalDigest;
  quint32 pageSize;
  EngineCheck depth;
  QString said;
};
struct Findings {
  std::mutex mutex;
  std::deque<Finding> kept;  // the latest last
};
Findings& TheFindings() {
  static auto* findings = new Findings;  // never destroyed: checks may run at exit
  return *findings;
}
// A start judges one journal; a few more are kept for a file opened again.
constexpr size_t kFindingsKept = 4;

}  // namespace

QString CheckAsItStands(const JournalRead& file, qint64 fileSize, quint32 pageSize, EngineCheck depth,
                        const CheckedAgainst* against) {
  const View asItStands{file, fileSize, {}, {}, pageSize ? qint64(pageSize) : 4096, fileSize};
  std::optional<struct stat> looked;
  if (against && against->look && !against->journalDigest.isEmpty()) looked = against->look();
  // The size it is read at is the one it is looked at with.
  if (looked && looked->st_size != fileSize) looked.reset();
  const auto same = [&](const Finding& f) {
    return Unchanged(f.file, *looked) && f.journalDigest == against->journalDigest && f.pageSize == pageSize &&
           f.depth == depth;
  };
  if (looked) {
    Findings& findings = TheFindings();
    std::lock_guard<std::mutex> lock(findings.mutex);
    if (const auto found = std::find_if(findings.kept.rbegin(), findings.kept.rend(), same);
        found != findings.kept.rend())
      return found->said;
  }
  const QString said = CheckView(asItStands, depth);
  if (!looked) return said;
  // Kept for the file as it was looked at before it was read: a write to it
  // since has changed its times.
  Findings& findings = TheFindings();
  std::lock_guard<std::mutex> lock(findings.mutex);
  findings.kept.push_back({*looked, against->journalDigest, pageSize, depth, said});
  if (findings.kept.size() > kFindingsKept) findings.kept.pop_front();
  return said;
}

void SetCheckProgress(std::function<void()> progress) { Progress() = std::move(progress); }

const std::function<void()>* CheckProgress() { return Progress() ? &Progress() : nullptr; }
