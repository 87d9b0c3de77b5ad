#include "platform/JournalAccess.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "db/Db.h"

// The program's file layer is the engine's own layer for Unix ("unix") with
// one thing changed: the making of the engine's files beside a database file.
// That layer makes them itself, by system calls it lets a program replace
// (xSetSystemCall): it opens the name with O_CREAT and the database file's
// bits, gives a new empty file those bits (fchmod) and, for root, the
// database file's owner and group (fchown, which root's making here has
// done already). While this layer opens a journal or a write-ahead log, or
// the log's index is opened under it, open and fchmod are this file's on its
// thread: an open that would make the file makes it new with its writer's
// rights alone and gives it its access before the engine has it, and the
// engine's own fchmod of the file it opened is left undone. Every other
// call, of every other thread, goes to the system as before.

namespace {

// What an open of the layer is making: the access of the database file the
// engine's file stands beside, and the descriptor the engine was given.
struct Making {
  FileAccess of;
  int fd = -1;
};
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

using OpenCall = int (*)(const char*, int, int);
using FchmodCall = int (*)(int, mode_t);
OpenCall gOpen = nullptr;
FchmodCall gFchmod = nullptr;
sqlite3_vfs* gUnix = nullptr;

std::function<void(const QString&)>& Watch() {
  static auto* watch = new std::function<void(const QString&)>;  // never destroyed: connections close at exit
  return *watch;
}

// Gives a file just made, which only its writer may open yet, its access:
// the group first (root's, the owner too), then its list and bits at once.
void GiveAccess(int fd, const FileAccess& of) {
  const bool root = ::geteuid() == 0;
  // Refused where the writer is not in the file's group: the file keeps the
  // group it was made with.
  (void)::fchown(fd, root ? of.owner : uid_t(-1), of.group);
  struct stat st {};
  if (::fstat(fd, &st) == 0)
    for (const bool keepsLists : {true, false}) {
      const FileAccess access = JournalAccessOf(of, st.st_uid, st.st_gid, keepsLists);
      if (GiveAccessList(fd, access)) return;
      if (access.acl.isEmpty()) break;  // a file system that keeps no lists has been tried already
    }
  // Its writer's alone, as it was made; a list it took from its folder and
  // could not put off stays out of effect, the group's bits empty.
  (void)gFchmod(fd, S_IRUSR | S_IWUSR);
}

int MakeOrOpen(const char* name, int flags, int mode) {
  Making* making = tMaking;
  if (!making) return gOpen(name, flags, mode);
  int fd = -1;
  if ((flags & O_CREAT) == 0) {
    fd = gOpen(name, flags, mode);
  } else {
    // A file that stands is opened as it is (a journal a killed desk left);
    // else one is made new, never through a link, and one made meanwhile by
    // another desk is opened instead.
    for (int attempt = 0; attempt < 4; ++attempt) {
      if ((flags & O_EXCL) == 0) {
        fd = gOpen(name, flags & ~O_CREAT, 0);
        if (fd >= 0 || errno != ENOENT) break;
      }
      fd = gOpen(name, flags | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR);
      if (fd >= 0) {
        GiveAccess(fd, making->of);
        break;
      }
      if (errno != EEXIST || (flags & O_EXCL) != 0) break;
    }
  }
  making->fd = fd;
  return fd;
}

// The engine gives a file it opened empty the database file's bits; the
// file has its access already, a journal that stood as it was.
int KeepMode(int fd, mode_t mode) {
  if (tMaking && fd == tMaking->fd) return 0;
  return gFchmod(fd, mode);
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

std::optional<Making> MakingBeside(const char* databaseName) {
  const std::optional<FileAccess> of = AccessOf(QString::fromUtf8(databaseName));
  if (!of) return std::nullopt;  // the Unix layer cannot look at it either, and refuses the open
  return Making{*of};
}

int Close(sqlite3_file* f) { return RealMethods(f)->xClose(Real(f)); }
int Read(sqlite3_file* f, void* into, int amount, sqlite3_int64 at) {
  return RealMethods(f)->xRead(Real(f), into, amount, at);
}
int Write(sqlite3_file* f, const void* from, int amount, sqlite3_int64 at) {
  LayerFile* file = Of(f);
  if (file->watched && !file->written) {
    file->written = true;
    if (const auto& watch = Watch()) watch(QString::fromUtf8(file->name));
  }
  return RealMethods(f)->xWrite(Real(f), from, amount, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return RealMethods(f)->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return RealMethods(f)->xSync(Real(f), flags); }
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
  int rc = SQLITE_OK;
  {
    MakingScope scope(making ? &*making : nullptr);
    rc = gUnix->xOpen(gUnix, name, file->real, flags, outFlags);
  }
  // The engine closes a file whose methods are set, whether its open failed
  // or not, as the Unix layer sets them.
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncFolder) { return gUnix->xDelete(gUnix, name, syncFolder); }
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

FileAccess JournalAccessOf(const FileAccess& of, uid_t owner, gid_t group, bool keepsLists) {
  if (group == of.group) {
    if (keepsLists) return SameGroupCopyAccess(of, owner);
    // The file's bits where they judge every user as the file's do: no list,
    // and its owner's. Else as narrow as a private copy's, so that no user or
    // group the file's list names, nor the file's owner (judged by the group's
    // bits or the other bits where another user owns the journal), is let in
    // further than by the file.
    const mode_t bits = of.acl.isEmpty() && owner == of.owner ? of.mode & 0777 : PrivateCopyMode(of);
    return FileAccess{owner, group, mode_t(bits | S_IRUSR | S_IWUSR), {}};
  }
  // The group's bits are for the file's group; under another they would let
  // in its members.
  return FileAccess{owner, group, mode_t((PrivateCopyMode(of) & ~mode_t(070)) | S_IRUSR | S_IWUSR), {}};
}

void InstallJournalAccess() {
  static const bool installed = [] {
    // Registering a layer starts the engine, after which the pool cannot be set.
    UsePageCachePool();
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix || unix->iVersion < 3) return false;
    gUnix = unix;
    gOpen = reinterpret_cast<OpenCall>(unix->xGetSystemCall(unix, "open"));
    gFchmod = reinterpret_cast<FchmodCall>(unix->xGetSystemCall(unix, "fchmod"));
    if (!gOpen || !gFchmod) return false;
    if (unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&MakeOrOpen)) != SQLITE_OK ||
        unix->xSetSystemCall(unix, "fchmod", reinterpret_cast<sqlite3_syscall_ptr>(&KeepMode)) != SQLITE_OK)
      return false;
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
    return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
  }();
  (void)installed;
}

void SetJournalWriteWatch(std::function<void(const QString& file)> watch) { Watch() = std::move(watch); }
