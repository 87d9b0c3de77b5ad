// The making and opening of the engine's files beside a database file (its
// rollback journal, its write-ahead log and the log's index), each made new
// with its access from the first byte (MakeNew, JournalFiles.cpp), and what
// is done with what stands under a journal's name: a journal that holds a
// change is handed to StandingJournal.cpp (OpenToTakeBack); anything else is
// read as it stands, or put out of the way for a journal of the program's
// own, or refused in words (JournalWords.cpp).
#include "core/SystemWords.h"
#include "platform/JournalOpening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstring>

#include "platform/JournalFiles.h"
#include "platform/JournalWords.h"
#include "platform/StandingJournal.h"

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
      if (why.isEmpty()) why = SystemReason(errno);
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
