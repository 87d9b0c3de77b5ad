// The making and opening of the engine's files beside a database file (its
// rollback journal, its write-ahead log and the log's index), each with its
// access from the first byte, and what is done with what stands under a
// journal's name: a journal that holds a change is handed to
// StandingJournal.cpp (OpenToTakeBack); anything else is read as it stands,
// or put out of the way for a journal of the program's own, or refused in
// words (JournalWords.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstring>

#include "db/Db.h"
#include "db/JournalFormat.h"
#include "platform/FileAccess.h"
#include "platform/JournalAccess.h"
#include "platform/JournalLayerInternal.h"

namespace {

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

int OpenJournal(Making& making, const char* name, int flags) {
  if (making.refused) {
    errno = EPERM;
    return -1;
  }
  const bool create = (flags & O_CREAT) != 0;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  // Each try looks at what stands under the name now: what changed while it
  // was looked at is looked at again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Not held up by a pipe nobody writes; a plain file is read and written
    // as always once it is known for one.
    int fd = SystemOpen(name, (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0 && errno == ENOENT) {
      if (!create) return -1;
      fd = MakeNew(name, flags, making.of);
      if (fd >= 0 || errno != EEXIST || (flags & O_EXCL) != 0) return fd;
      continue;
    }
    const int error = errno;
    const Standing s = Look(name, fd);
    if (!s.exists) {  // gone meanwhile
      if (fd >= 0) ::close(fd);
      continue;
    }
    const bool plain = S_ISREG(s.st.st_mode);
    const bool mayHoldChange = plain && (s.holdsChange || s.unknown());
    // Opened to be taken back (the engine holds the file to itself).
    if (mayHoldChange && writing && !create) {
      const int opened = OpenToTakeBack(making, name, fd, s, flags);
      if (opened >= 0 || errno != EAGAIN || making.refused) return opened;
      continue;
    }
    // The engine's own, read as it stands.
    if (fd >= 0 && plain && !create) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (fd >= 0) ::close(fd);
    // Only looked at: the engine takes what it cannot open for a change to
    // take back, and opens it to write, where it is judged.
    if (!writing) {
      errno = plain ? error : EACCES;
      return -1;
    }
    if (mayHoldChange) {
      // Made since the engine looked for one: its change is taken back at
      // the next step, before anything is written (or left to root's desk,
      // where its maker may not write the file).
      if (!s.readable) return Refuse(making, MayNotTakeBack(making, name, s));
      if (!MakerMayWrite(making, s.st)) return Refuse(making, MakerMayNotWrite(making, name, s));
      return Refuse(making, TakenBackFirst(making, name, s));
    }
    if (S_ISDIR(s.st.st_mode))
      return Refuse(making, NotReplaceable(making, name, s, create, QStringLiteral("the program removes no folder")));
    // The program's own journal in its place. The name is looked at again
    // just before: what was put there meanwhile is judged anew.
    struct stat now {};
    if (::lstat(name, &now) == 0 && (now.st_dev != s.st.st_dev || now.st_ino != s.st.st_ino)) continue;
    if (::unlink(name) != 0 && errno != ENOENT) {
      QString why = WhyNotRemovable(QByteArray(name), s.st.st_uid);
      if (why.isEmpty()) why = QString::fromLocal8Bit(std::strerror(errno));
      return Refuse(making, NotReplaceable(making, name, s, create, why));
    }
    fd = MakeNew(name, flags, making.of);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EAGAIN;
  return -1;
}

int OpenLog(const Making& making, const char* name, int flags, int mode) {
  if ((flags & O_CREAT) == 0) return SystemOpen(name, flags, mode);
  int fd = -1;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if ((flags & O_EXCL) == 0) {
      fd = SystemOpen(name, flags & ~O_CREAT, 0);
      if (fd >= 0 || errno != ENOENT) break;
    }
    fd = MakeNew(name, flags, making.of);
    if (fd >= 0 || errno != EEXIST || (flags & O_EXCL) != 0) break;
  }
  return fd;
}
