#include "platform/JournalAccess.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <optional>
#include <utility>

#include "db/Db.h"
#include "platform/JournalFiles.h"
#include "platform/JournalOpening.h"
#include "platform/JournalWords.h"
#include "platform/KeptJournals.h"
#include "platform/StandingJournal.h"

// The program's file layer is the engine's own layer for Unix ("unix") with
// two things changed: the making and opening of the engine's files beside a
// database file, and the words for a journal that cannot be removed. That
// layer makes them itself, by system calls it lets a program replace
// (xSetSystemCall): it opens the name with O_CREAT and the database file's
// bits, gives a new empty file those bits (fchmod) and, for root, the
// database file's owner and group (fchown: at every open of a journal or a
// log, one that stood included). While this layer opens a journal or a
// write-ahead log, or the log's index is opened under it, open, fchmod and
// fchown are this file's on its thread: an open that would make the file
// makes it new with its writer's rights alone and gives it its access (root's
// making, the file owner's and group) before the engine has it, an open of
// the journal looks first at what stands under its name (JournalOpening.cpp),
// and the engine's own fchmod and fchown of the file it opened are left
// undone: a journal that stood keeps its owner, who made it. Every other
// call, of every other thread, goes to the system as before. Here are the
// layer's table and its files' io methods, which pass every call on to the
// Unix layer's, and the three system calls it takes over; the system's own
// open, fchmod and fstat, as the Unix layer had them, go to the rooms below
// (SetSystemCalls, JournalFiles.h), and so do the database files it opens
// (NoteOpenDatabase), which a journal's judgement reads. The Unix layer's
// fstat is the bottom room's (NotingFstat): the system's, which notes what
// it found for a look at an open database file (LookAtOpenDatabase).

namespace {

thread_local Making* tMaking = nullptr;

class MakingScope {
 public:
  explicit MakingScope(Making* making) : before_(tMaking) { tMaking = making; }
  ~MakingScope() { tMaking = before_; }
  MakingScope(const MakingScope&) = delete;
  MakingScope& operator=(const MakingScope&) = delete;

 private:
  Making* before_;
};

using FchownCall = int (*)(int, uid_t, gid_t);
FchownCall gFchown = nullptr;
sqlite3_vfs* gUnix = nullptr;

std::function<void(const QString&, JournalStep)>& Watch() {
  // Never destroyed: connections close at exit.
  static auto* watch = new std::function<void(const QString&, JournalStep)>;
  return *watch;
}

// The engine's open of a file the layer is making: the rollback journal
// (OpenJournal), or the write-ahead log or its index (OpenLog).
int MakeOrOpen(const char* name, int flags, int mode) {
  Making* making = tMaking;
  if (!making) return SystemOpen(name, flags, mode);
  making->fd = making->journal ? OpenJournal(*making, name, flags) : OpenLog(*making, name, flags, mode);
  return making->fd;
}

// The engine gives a file it opened empty the database file's bits; the
// file has its access already, a journal that stood as it was.
int KeepMode(int fd, mode_t mode) {
  if (tMaking && fd == tMaking->fd) return 0;
  return SystemFchmod(fd, mode);
}

// Likewise root's engine gives the file it opened the database file's owner
// and group.
int KeepOwner(int fd, uid_t owner, gid_t group) {
  if (tMaking && fd == tMaking->fd) return 0;
  return gFchown(fd, owner, group);
}

// A file of the program's layer: the Unix layer's file lies just after it.
struct LayerFile {
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // as the engine named it; the engine keeps it until the file is closed
  bool mainDatabase;
  bool watched;  // a journal or a write-ahead log
  bool written;
  bool indexOpen;  // the write-ahead log's index, opened at the first mapping
};

LayerFile* Of(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }
const sqlite3_io_methods* RealMethods(sqlite3_file* f) { return Real(f)->pMethods; }

int Close(sqlite3_file* f) {
  if (Of(f)->mainDatabase) ForgetOpenDatabase(Of(f)->name, Real(f));
  return RealMethods(f)->xClose(Real(f));
}
int Read(sqlite3_file* f, void* into, int amount, sqlite3_int64 at) {
  return RealMethods(f)->xRead(Real(f), into, amount, at);
}
// Tells the watch of a write (or cut) about to be made to a database file or
// its journal.
void WatchWriting(const LayerFile* file) {
  if (file->watched || file->mainDatabase)
    if (const auto& watch = Watch()) watch(QString::fromUtf8(file->name), JournalStep::Writing);
}
int Write(sqlite3_file* f, const void* from, int amount, sqlite3_int64 at) {
  LayerFile* file = Of(f);
  if (file->watched && !file->written) {
    file->written = true;
    if (const auto& watch = Watch()) watch(QString::fromUtf8(file->name), JournalStep::FirstWrite);
  }
  WatchWriting(file);
  return RealMethods(f)->xWrite(Real(f), from, amount, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  WatchWriting(Of(f));
  return RealMethods(f)->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (Of(f)->mainDatabase || Of(f)->watched)
    if (const auto& watch = Watch())
      watch(QString::fromUtf8(Of(f)->name),
            Of(f)->mainDatabase ? JournalStep::ChangeWritten : JournalStep::JournalFlushing);
  return RealMethods(f)->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return RealMethods(f)->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return RealMethods(f)->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return RealMethods(f)->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* held) { return RealMethods(f)->xCheckReservedLock(Real(f), held); }
int FileControl(sqlite3_file* f, int op, void* arg) { return RealMethods(f)->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return RealMethods(f)->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return RealMethods(f)->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** at) {
  LayerFile* file = Of(f);
  // The Unix layer opens the index beside the database file at the first
  // mapping, made as the log is.
  std::optional<Making> making;
  if (!file->indexOpen && file->mainDatabase) making = MakingBeside(file->name);
  MakingScope scope(making ? &*making : nullptr);
  const int rc = RealMethods(f)->xShmMap(Real(f), region, size, extend, at);
  if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_READONLY) file->indexOpen = true;
  return rc;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return RealMethods(f)->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { RealMethods(f)->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteIndex) {
  Of(f)->indexOpen = false;
  return RealMethods(f)->xShmUnmap(Real(f), deleteIndex);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int amount, void** page) {
  return RealMethods(f)->xFetch(Real(f), at, amount, page);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* page) { return RealMethods(f)->xUnfetch(Real(f), at, page); }

// The Unix layer's files are of its third version (shared memory and mapped
// reads), as these.
const sqlite3_io_methods kMethods = {
    .iVersion = 3,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = Fetch,
    .xUnfetch = Unfetch,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  LayerFile* file = Of(f);
  *file = LayerFile{};
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->real->pMethods = nullptr;
  file->name = name;
  file->mainDatabase = name && (flags & SQLITE_OPEN_MAIN_DB) != 0;
  file->watched = name && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
  std::optional<Making> making;
  if (file->watched) making = MakingBeside(sqlite3_filename_database(name));
  if (making) making->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
  if (file->watched || file->mainDatabase) EngineFileRefusal() = QString();
  int rc = SQLITE_OK;
  {
    MakingScope scope(making ? &*making : nullptr);
    rc = gUnix->xOpen(gUnix, name, file->real, flags, outFlags);
  }
  // The engine closes a file whose methods are set, whether its open failed
  // or not, as the Unix layer sets them.
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  if (rc == SQLITE_OK && file->mainDatabase) NoteOpenDatabase(name, file->real);
  return rc;
}

// The engine removes a journal once its change is done or taken back. Where
// this desk may not remove it, the change it holds stays to be taken back
// at every open: the words say so, and who can.
int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
  const QByteArray journal(name ? name : "");
  if (!journal.endsWith("-journal")) return gUnix->xDelete(gUnix, name, syncFolder);
  EngineFileRefusal() = QString();
  if (KeptFromRemoval(name)) return SQLITE_OK;
  struct stat st {};
  const bool stood = ::lstat(name, &st) == 0;
  const int rc = gUnix->xDelete(gUnix, name, syncFolder);
  TellOnRemoval(journal, rc == SQLITE_OK);
  if (rc != SQLITE_OK && stood && rc != SQLITE_IOERR_DELETE_NOENT) EngineFileRefusal() = NotRemoved(journal, st.st_uid);
  return rc;
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gUnix->xAccess(gUnix, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return gUnix->xFullPathname(gUnix, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return gUnix->xDlOpen(gUnix, name); }
void DlError(sqlite3_vfs*, int size, char* out) { gUnix->xDlError(gUnix, size, out); }
void (*DlSym(sqlite3_vfs*, void* library, const char* symbol))(void) { return gUnix->xDlSym(gUnix, library, symbol); }
void DlClose(sqlite3_vfs*, void* library) { gUnix->xDlClose(gUnix, library); }
int Randomness(sqlite3_vfs*, int size, char* out) { return gUnix->xRandomness(gUnix, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return gUnix->xSleep(gUnix, microseconds); }
int CurrentTime(sqlite3_vfs*, double* now) { return gUnix->xCurrentTime(gUnix, now); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return gUnix->xGetLastError(gUnix, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return gUnix->xCurrentTimeInt64(gUnix, now); }
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return gUnix->xSetSystemCall(gUnix, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) { return gUnix->xGetSystemCall(gUnix, name); }
const char* NextSystemCall(sqlite3_vfs*, const char* name) { return gUnix->xNextSystemCall(gUnix, name); }

}  // namespace

void InstallJournalAccess() {
  static const bool installed = [] {
    // Registering a layer starts the engine, after which the pool cannot be set.
    UsePageCachePool();
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix || unix->iVersion < 3) return false;
    gUnix = unix;
    const auto open = reinterpret_cast<SystemOpenCall>(unix->xGetSystemCall(unix, "open"));
    const auto fchmod = reinterpret_cast<SystemFchmodCall>(unix->xGetSystemCall(unix, "fchmod"));
    const auto fstat = reinterpret_cast<SystemFstatCall>(unix->xGetSystemCall(unix, "fstat"));
    gFchown = reinterpret_cast<FchownCall>(unix->xGetSystemCall(unix, "fchown"));
    SetSystemCalls(open, fchmod, fstat);
    if (!open || !fchmod || !gFchown) return false;
    if (unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&MakeOrOpen)) != SQLITE_OK ||
        unix->xSetSystemCall(unix, "fchmod", reinterpret_cast<sqlite3_syscall_ptr>(&KeepMode)) != SQLITE_OK ||
        unix->xSetSystemCall(unix, "fchown", reinterpret_cast<sqlite3_syscall_ptr>(&KeepOwner)) != SQLITE_OK)
      return false;
    // Without it an open file is never looked at (LookAtOpenDatabase): every
    // judgement checks the file anew.
    if (fstat) (void)unix->xSetSystemCall(unix, "fstat", reinterpret_cast<sqlite3_syscall_ptr>(&NotingFstat));
    static sqlite3_vfs layer = *unix;
    layer.pNext = nullptr;
    layer.pAppData = nullptr;
    layer.zName = "taxcoll";
    layer.szOsFile = int(sizeof(LayerFile)) + unix->szOsFile;
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xFullPathname = FullPathname;
    layer.xDlOpen = DlOpen;
    layer.xDlError = DlError;
    layer.xDlSym = DlSym;
    layer.xDlClose = DlClose;
    layer.xRandomness = Randomness;
    layer.xSleep = Sleep;
    layer.xCurrentTime = CurrentTime;
    layer.xGetLastError = GetLastError;
    layer.xCurrentTimeInt64 = CurrentTimeInt64;
    layer.xSetSystemCall = SetSystemCall;
    layer.xGetSystemCall = GetSystemCall;
    layer.xNextSystemCall = NextSystemCall;
    SetUnfinishedChangeWords(UnfinishedChangeOf);
    return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
  }();
  (void)installed;
}

void SetJournalWatch(std::function<void(const QString& file, JournalStep step)> watch) { Watch() = std::move(watch); }
