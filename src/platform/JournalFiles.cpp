// The bottom room of the engine's file layer: the system's open, fchmod and
// fstat as the engine's Unix layer had them, the database files open in this
// process and a look at each, the making of a file beside a database file
// and its refusal, what stands under a name, and a file made new with its
// access from the first byte.
#include "platform/JournalFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "db/Db.h"
#include "db/JournalFormat.h"
#include "platform/PartFiles.h"

namespace {

SystemOpenCall gOpen = nullptr;
SystemFchmodCall gFchmod = nullptr;
SystemFstatCall gFstat = nullptr;

// Where a look at an open database file on this thread wants the Unix
// layer's next fstat noted (LookAtOpenDatabase).
thread_local std::optional<struct stat>* tNoted = nullptr;

// The Unix layer's file of each database file open in this process, by the
// engine's name of it.
struct OpenDatabases {
  std::mutex mutex;
  std::map<const char*, sqlite3_file*> files;
};
OpenDatabases& TheOpenDatabases() {
  static auto* open = new OpenDatabases;  // never destroyed: connections close at exit
  return *open;
}

void ReadHead(int fd, Standing& s) {
  unsigned char head[sizeof kJournalMagic] = {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  s.readable = n >= 0;
  s.holdsChange = n == ssize_t(sizeof head) && std::memcmp(head, kJournalMagic, sizeof head) == 0;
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
  (void)SystemFchmod(fd, S_IRUSR | S_IWUSR);
}

}  // namespace

void SetSystemCalls(SystemOpenCall open, SystemFchmodCall fchmod, SystemFstatCall fstat) {
  gOpen = open;
  gFchmod = fchmod;
  gFstat = fstat;
}
int SystemOpen(const char* name, int flags, int mode) { return gOpen(name, flags, mode); }
int SystemFchmod(int fd, mode_t mode) { return gFchmod(fd, mode); }

int NotingFstat(int fd, struct stat* st) {
  const int rc = gFstat(fd, st);
  if (tNoted && rc == 0) *std::exchange(tNoted, nullptr) = *st;
  return rc;
}

void NoteOpenDatabase(const char* databaseName, sqlite3_file* file) {
  std::lock_guard<std::mutex> lock(TheOpenDatabases().mutex);
  TheOpenDatabases().files[databaseName] = file;
}

void ForgetOpenDatabase(const char* databaseName, sqlite3_file* file) {
  std::lock_guard<std::mutex> lock(TheOpenDatabases().mutex);
  auto& files = TheOpenDatabases().files;
  if (const auto open = files.find(databaseName); open != files.end() && open->second == file) files.erase(open);
}

bool WithOpenDatabase(const char* databaseName, const std::function<bool(sqlite3_file* file)>& use) {
  std::lock_guard<std::mutex> lock(TheOpenDatabases().mutex);
  const auto open = TheOpenDatabases().files.find(databaseName);
  return open != TheOpenDatabases().files.end() && use(open->second);
}

bool ReadOpenDatabase(const char* databaseName, qint64 at, char* into, int size) {
  return WithOpenDatabase(databaseName,
                          [&](sqlite3_file* real) { return real->pMethods->xRead(real, into, size, at) == SQLITE_OK; });
}

bool SizeOfOpenDatabase(const char* databaseName, qint64* size) {
  sqlite3_int64 bytes = 0;
  const bool sized = WithOpenDatabase(
      databaseName, [&](sqlite3_file* real) { return real->pMethods->xFileSize(real, &bytes) == SQLITE_OK; });
  *size = bytes;
  return sized;
}

std::optional<struct stat> LookAtOpenDatabase(const char* databaseName) {
  std::optional<struct stat> noted;
  // The Unix layer takes a file's size from one fstat of its descriptor.
  (void)WithOpenDatabase(databaseName, [&](sqlite3_file* real) {
    sqlite3_int64 size = 0;
    tNoted = &noted;
    const bool sized = real->pMethods->xFileSize(real, &size) == SQLITE_OK;
    tNoted = nullptr;
    return sized;
  });
  return noted;
}

bool Unchanged(const struct stat& a, const struct stat& b) {
  const auto same = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && same(a.st_mtim, b.st_mtim) &&
         same(a.st_ctim, b.st_ctim);
}

QByteArray DigestOf(int fd) {
  QCryptographicHash digest(QCryptographicHash::Sha256);
  QByteArray chunk(1 << 16, Qt::Uninitialized);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk.data(), size_t(chunk.size()), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) return digest.result();
    digest.addData(QByteArrayView(chunk.constData(), n));
    at += n;
  }
}

QByteArray DigestOfFile(const QString& path, struct stat* look) {
  const int fd = OpenPlainFileToRead(path);
  if (fd < 0) return {};
  struct stat st {};
  const QByteArray digest = ::fstat(fd, &st) == 0 ? DigestOf(fd) : QByteArray();
  ::close(fd);
  if (look) *look = st;
  return digest;
}

std::optional<Making> MakingBeside(const char* databaseName) {
  const std::optional<FileAccess> of = AccessOf(QString::fromUtf8(databaseName));
  if (!of) return std::nullopt;  // the Unix layer cannot look at it either, and refuses the open
  return Making{*of, QByteArray(databaseName), databaseName};
}

int Refuse(Making& making, const QString& words) {
  making.refused = true;
  EngineFileRefusal() = words;
  // Not EACCES: the Unix layer would take that for a folder it may not write.
  errno = EPERM;
  return -1;
}

Standing Look(const char* name, int fd) {
  Standing s;
  if (fd >= 0) {
    s.exists = ::fstat(fd, &s.st) == 0;
    if (s.exists && S_ISREG(s.st.st_mode)) ReadHead(fd, s);
    return s;
  }
  s.exists = ::lstat(name, &s.st) == 0;
  if (!s.exists || !S_ISREG(s.st.st_mode)) return s;
  const int reading = SystemOpen(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  struct stat st {};
  if (reading >= 0 && ::fstat(reading, &st) == 0 && st.st_ino == s.st.st_ino && st.st_dev == s.st.st_dev)
    ReadHead(reading, s);
  if (reading >= 0) ::close(reading);
  return s;
}

FileAccess JournalAccessOf(const FileAccess& of, uid_t owner, gid_t group, bool keepsLists) {
  if (keepsLists) return SharedCopyAccess(of, owner, group);
  if (group == of.group) {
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

int MakeNew(const char* name, int flags, const FileAccess& of) {
  const int fd = SystemOpen(name, (flags & ~O_NONBLOCK) | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd >= 0) GiveAccess(fd, of);
  return fd;
}
