#include "platform/PartFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/SystemWords.h"
#include "db/Db.h"
#include "db/DistrictFile.h"

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// The process's own entry for an open file: opening it opens that very file,
// whatever name it bears now.
QString OpenFileEntry(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }

QString systemWords(int error) { return SystemReason(error); }

// Whether the open file is the one `name` names now, the name not followed
// when it is a link.
bool SameFile(int fd, const QByteArray& name) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// What stands under a name the program uses for a file of its own.
enum class Found {
  Nothing,     // no such name (any more)
  Removed,     // the program's own abandoned file (or a link of this user's), now removed
  Writing,     // a file a running copy holds
  Link,        // a symbolic link, left as it is
  Folder,      // a folder
  NotAFile,    // a pipe, a socket or a device
  OtherUsers,  // another user's file
  OtherNames,  // a file with other names too
  Unopened,    // a file that cannot be opened
  Changed,     // something else took the name while it was looked at
  Stuck,       // the program's own abandoned file, that could not be removed
};

struct Standing {
  Found found;
  int error = 0;  // why it could not be removed (Stuck)
};

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// The lock taken on a file of this user's that stands under a temporary
// name: `fd` the file, open (-1 and `error` when it could not be opened);
// `error` zero when the lock is held, else why it is not (EWOULDBLOCK: a
// running copy holds it).
struct LockTaken {
  int fd = -1;
  int error = 0;
  bool modeChanged = false;  // made writable for its owner to take the lock
};

// Opens the file `named` describes for writing and takes its lock. A network
// folder (NFS) grants a lock only on a file opened for writing; so a file
// that can be opened only to read is locked so first, and where that is
// refused for that reason, a file of this user's is made writable for its
// owner and opened again, through the open file itself, to be locked (the
// mode is the caller's to give back when the file stays). Another user's
// file is locked as this user may open it, its mode never changed.
LockTaken LockPartFile(const QByteArray& name, const struct stat& named) {
  LockTaken taken;
  taken.fd = ::open(name.constData(), O_RDWR | kOpenFlags);
  if (taken.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    taken.fd = ::open(name.constData(), O_RDONLY | kOpenFlags);
  if (taken.fd < 0) {
    taken.error = errno;
    return taken;
  }
  if (::flock(taken.fd, LOCK_EX | LOCK_NB) == 0) return taken;
  taken.error = errno;
  const bool readOnly = (::fcntl(taken.fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
  struct stat st {};
  if (taken.error == EWOULDBLOCK || !readOnly || ::fstat(taken.fd, &st) != 0 || !SameInode(st, named) ||
      st.st_uid != ::geteuid() || ::fchmod(taken.fd, (st.st_mode & 07777) | S_IWUSR) != 0)
    return taken;
  taken.modeChanged = true;
  const int writable = ::open(encoded(OpenFileEntry(taken.fd)).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (writable < 0) return taken;
  ::close(taken.fd);
  taken.fd = writable;
  taken.error = ::flock(writable, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  return taken;
}

// Whether this user may remove another user's file `name` from its folder:
// the folder can be written (and searched), and it is not a sticky folder
// that keeps other users' names from this user (there only the file's
// owner, the folder's owner and root may).
bool MayRemoveOthersFile(const QByteArray& name) {
  const QByteArray folder = encoded(QFileInfo(QFile::decodeName(name)).absolutePath());
  if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat dir {};
  if (::stat(folder.constData(), &dir) != 0) return false;
  return (dir.st_mode & S_ISVTX) == 0 || ::geteuid() == 0 || dir.st_uid == ::geteuid();
}

// The user id a copy of a journal taken over bears in its name (its maker's,
// TakeOverCopyName); none when the name is not of that shape.
std::optional<uid_t> TakeOverCopyMaker(const QString& fileName);

// Whether the file `named` describes is this user's own: its owner, or, at
// root's desk, a copy root took of another user's journal, which bears that
// user (the one file root's desk makes for another owner).
bool OwnFileHere(const QByteArray& name, const struct stat& named) {
  if (named.st_uid == ::geteuid()) return true;
  return ::geteuid() == 0 && TakeOverCopyMaker(QFileInfo(QFile::decodeName(name)).fileName()) == uid_t(0);
}

// The one test of the program's own abandoned file, and its removal: a plain
// file (the name not followed) of this user's, with no other name, whose lock
// this copy takes, judged again on the locked file and removed while the lock
// is held, once the name is seen to name that file still. With
// PartOwner::AnyUser another user's file is judged so too where this user may
// remove it from its folder. A symbolic link of this user's is removed too
// when `removeOwnLink` (the link itself, never what it leads to). Anything
// else is left as it is.
Standing RemoveIfAbandoned(const QByteArray& name, bool removeOwnLink, PartOwner whose = PartOwner::ThisUser) {
  struct stat named {};
  if (::lstat(name.constData(), &named) != 0) return {errno == ENOENT ? Found::Nothing : Found::Unopened};
  if (S_ISLNK(named.st_mode)) {
    if (!removeOwnLink || named.st_uid != ::geteuid()) return {Found::Link};
    struct stat again {};
    if (::lstat(name.constData(), &again) != 0 || !S_ISLNK(again.st_mode) || !SameInode(named, again))
      return {Found::Changed};
    if (::unlink(name.constData()) == 0) return {Found::Removed};
    return {Found::Stuck, errno};
  }
  if (S_ISDIR(named.st_mode)) return {Found::Folder};
  if (!S_ISREG(named.st_mode)) return {Found::NotAFile};
  if (!OwnFileHere(name, named) && (whose != PartOwner::AnyUser || !MayRemoveOthersFile(name)))
    return {Found::OtherUsers};
  if (named.st_nlink != 1) return {Found::OtherNames};
  const LockTaken lock = LockPartFile(name, named);
  const int fd = lock.fd;
  if (fd < 0) return {lock.error == ENOENT || lock.error == ELOOP ? Found::Changed : Found::Unopened};
  Standing standing{Found::Removed};
  struct stat held {};
  if (lock.error != 0)
    standing = {lock.error == EWOULDBLOCK ? Found::Writing : Found::Unopened};
  else if (::fstat(fd, &held) != 0 || !SameInode(named, held))
    standing = {Found::Changed};
  else if (held.st_uid != named.st_uid)
    standing = {Found::OtherUsers};
  else if (held.st_nlink != 1)
    standing = {Found::OtherNames};
  else if (!SameFile(fd, name))
    standing = {Found::Changed};
  else if (::unlink(name.constData()) != 0)
    standing = {errno == ENOENT ? Found::Changed : Found::Stuck, errno};
  if (standing.found != Found::Removed && lock.modeChanged) ::fchmod(fd, named.st_mode & 07777);
  ::close(fd);  // the lock goes with the file, removed or left
  return standing;
}

// Why a name could not be made, given or taken in `folder`, in the program's
// words where the folder is what refused: the reason after "...: ".
QString FolderRefusal(const QString& folder, int error) {
  // A folder that keeps each user's names (the sticky bit) refuses another
  // user's name with EPERM though the folder can be written.
  const bool readOnly = error == EROFS || error == EACCES || (error == EPERM && !FolderWritable(folder));
  if (readOnly) return QStringLiteral("its folder %1 is read-only").arg(QDir::toNativeSeparators(folder));
  if (error == ENOENT || error == ENOTDIR)
    return QStringLiteral("its folder %1 does not exist").arg(QDir::toNativeSeparators(folder));
  if (error == EISDIR) return QStringLiteral("a folder stands under that name");
  return systemWords(error);
}

// The folder that refused moving or linking `from` to `to`: the one of `to`,
// unless `from` stands in another folder that cannot be written.
QString RefusingFolder(const QString& from, const QString& to) {
  const QString source = QFileInfo(from).absolutePath(), target = QFileInfo(to).absolutePath();
  return source != target && !FolderWritable(source) && FolderWritable(target) ? source : target;
}

}  // namespace

OwnFile::OwnFile(const QString& path, const FileAccess* privateAs) : path_(path) {
  const QByteArray name = encoded(path);
  const QString shown = QDir::toNativeSeparators(path);
  // A private copy is its owner's to read and write while it is written (the
  // engine writes a snapshot by the file's name), and takes the district
  // file's bits once whole (finishAccess). It is made without the group's
  // bits: those are for the district file's group, and given once the copy
  // has that group.
  const mode_t mode = privateAs ? (PrivateCopyMode(*privateAs) & ~mode_t(070)) | S_IRUSR | S_IWUSR : 0644;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Made new, or not at all: O_EXCL refuses a name that stands already,
    // a link under it included, whether it leads anywhere or not.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      // A copy of the district's data is as private as the file before a
      // byte is written into it.
      if (privateAs && (!TakeOffInheritedList(fd, mode) || !givePrivateAccess(fd, *privateAs))) {
        const int error = errno;
        if (SameFile(fd, name)) ::unlink(name.constData());
        ::close(fd);
        const QString why = systemWords(error);
        fail(QStringLiteral("%1 could not be made as private as the district's data file: %2.").arg(shown, why), why);
        return;
      }
      // Held before another copy's clean-up can take it for abandoned.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, name)) {
        fd_ = fd;
        failure_.clear();
        reason_.clear();
        inTheWay_ = false;
        return;
      }
      ::close(fd);  // a clean-up took it meanwhile: looked at again
      continue;
    }
    if (errno != EEXIST && errno != ELOOP) {
      const QString why = FolderRefusal(QFileInfo(path).absolutePath(), errno);
      fail(QStringLiteral("%1 could not be made: %2.").arg(shown, why), why);
      return;
    }
    // The maker never removes a link: one at its own part name is told.
    const Standing standing = RemoveIfAbandoned(name, false);
    const Found found = standing.found;
    inTheWay_ = found != Found::Nothing && found != Found::Removed && found != Found::Changed && found != Found::Stuck;
    QString what;  // what stands there, when it is left as it is
    switch (found) {
      case Found::Nothing:
      case Found::Removed:
      case Found::Changed: continue;  // looked at again
      case Found::Stuck: {
        const QString why = FolderRefusal(QFileInfo(path).absolutePath(), standing.error);
        fail(QStringLiteral("%1 could not be made: %2.").arg(shown, why), why);
        return;
      }
      case Found::Writing: {
        const QString why = QStringLiteral("it is being written by another copy of the program");
        fail(QStringLiteral("%1 is being written by another copy of the program.").arg(shown), why);
        return;
      }
      case Found::Link: {
        const QString why = QStringLiteral("it is a link to another file, not a file of the program's");
        fail(QStringLiteral("%1 is a link to another file, not a file of the program's; it was left as it is and "
                            "nothing was written through it.")
                 .arg(shown),
             why);
        return;
      }
      case Found::Folder: what = QStringLiteral("a folder"); break;
      case Found::NotAFile: what = QStringLiteral("a pipe, a socket or a device"); break;
      case Found::OtherUsers: {
        // Maybe a file a copy of the program at another user's desk is
        // writing, or left: that user's to remove.
        const QString why = QStringLiteral("it belongs to another user, whose desk may still be writing it");
        fail(QStringLiteral("%1 stands in the way: %2; it was left as it is.").arg(shown, why), why);
        return;
      }
      case Found::OtherNames: what = QStringLiteral("a file with other names too"); break;
      case Found::Unopened: what = QStringLiteral("a file that cannot be opened"); break;
    }
    const QString why = QStringLiteral("it is %1, not a file the program left there").arg(what);
    fail(QStringLiteral("%1 stands in the way: it is %2, not a file the program left there; it was left as it is.")
             .arg(shown, what),
         why);
    return;
  }
  fail(QStringLiteral("%1 could not be made: another process keeps changing it.").arg(shown),
       QStringLiteral("another process keeps changing it"));
}

OwnFile::OwnFile(OwnFile&& other) noexcept
    : path_(std::move(other.path_)),
      failure_(std::move(other.failure_)),
      reason_(std::move(other.reason_)),
      fd_(std::exchange(other.fd_, -1)),
      taken_(other.taken_),
      inTheWay_(other.inTheWay_),
      finalMode_(other.finalMode_) {}

OwnFile& OwnFile::operator=(OwnFile&& other) noexcept {
  if (this != &other) {
    close();
    path_ = std::move(other.path_);
    failure_ = std::move(other.failure_);
    reason_ = std::move(other.reason_);
    fd_ = std::exchange(other.fd_, -1);
    taken_ = other.taken_;
    inTheWay_ = other.inTheWay_;
    finalMode_ = other.finalMode_;
  }
  return *this;
}

bool OwnFile::fail(const QString& text, const QString& reason) {
  failure_ = text;
  reason_ = reason;
  return false;
}

QString OwnFile::writerName() const { return OpenFileEntry(fd_); }

bool OwnFile::stillNamed() const { return fd_ >= 0 && SameFile(fd_, encoded(path_)); }

bool OwnFile::write(const QByteArray& bytes) {
  if (fd_ < 0) return false;
  const char* at = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, at, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const QString why = systemWords(n < 0 ? errno : ENOSPC);
      return fail(QStringLiteral("%1 could not be written: %2.").arg(QDir::toNativeSeparators(path_), why), why);
    }
    at += n;
    left -= n;
  }
  return true;
}

bool OwnFile::writeFrom(int source, int* readError) {
  if (readError) *readError = 0;
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ::read(source, chunk.data(), size_t(chunk.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (readError) *readError = errno;
      return false;
    }
    if (n == 0) return true;
    if (!write(QByteArray::fromRawData(chunk.constData(), qsizetype(n)))) return false;
  }
}

bool OwnFile::sync() const { return fd_ >= 0 && (::fsync(fd_) == 0 || errno == EINVAL); }

bool OwnFile::givePrivateAccess(int fd, const FileAccess& of) {
  mode_t bits = PrivateCopyMode(of) & ~ProcessUmask();
  // The group's bits only where the copy can have the district file's group
  // (root any, another user a group it is in): under another group they
  // would let in its members.
  if ((bits & 070) != 0 && ::fchown(fd, uid_t(-1), of.group) != 0) bits &= ~mode_t(070);
  finalMode_ = bits;
  return ::fchmod(fd, bits | S_IRUSR | S_IWUSR) == 0;
}

bool OwnFile::finishAccess() {
  if (!finalMode_) return true;
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && (st.st_mode & 07777) == *finalMode_) return true;
  if (::fchmod(fd_, *finalMode_) == 0) return true;
  const QString why = systemWords(errno);
  return fail(QStringLiteral("%1 could not be given its permissions: %2.").arg(QDir::toNativeSeparators(path_), why),
              why);
}

bool OwnFile::replace(const QString& to, Unflushed unflushed) {
  if (fd_ < 0) return false;
  if (const QString refused = DistrictFileRefusal(to); !refused.isEmpty()) {
    discard();
    return fail(refused, QStringLiteral("it is the district's own tax collector data file"));
  }
  if (!finishAccess()) {
    discard();
    return false;
  }
  // The part name is checked to be this file's still: the rename moves a
  // name, and must not give `to` something put in the file's place.
  if (!stillNamed()) {
    close();
    return fail(QStringLiteral("%1 was replaced by another file while it was written; nothing was put in place.")
                    .arg(QDir::toNativeSeparators(path_)),
                QStringLiteral("its temporary file was replaced by another file while it was written"));
  }
  if (::rename(encoded(path_).constData(), encoded(to).constData()) != 0) {
    const int error = errno;
    discard();
    const QString why = FolderRefusal(RefusingFolder(path_, to), error);
    return fail(QStringLiteral("%1 could not be put in place of %2: %3.")
                    .arg(QDir::toNativeSeparators(path_), QDir::toNativeSeparators(to), why),
                why);
  }
  close();
  if (SyncToDisk(QFileInfo(to).absolutePath()) || unflushed == Unflushed::Kept) return true;
  QFile::remove(to);
  return fail(QStringLiteral("%1 could not be written to the disk.").arg(QDir::toNativeSeparators(to)),
              QStringLiteral("it could not be written to the disk"));
}

bool OwnFile::name(const QString& to) {
  taken_ = false;
  if (fd_ < 0) return false;
  if (!finishAccess()) return false;
  // A second name for the open file itself: link() never replaces a name,
  // and through the process's entry for the file it names this file whatever
  // stands under the part name now.
  const QByteArray target = encoded(to);
  int linked = ::linkat(AT_FDCWD, encoded(writerName()).constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW);
  if (linked != 0 && errno == ENOENT && !QFileInfo::exists(writerName()) && stillNamed())
    linked = ::link(encoded(path_).constData(), target.constData());  // no /proc: by the part name, just checked
  if (linked != 0) {
    const int error = errno;
    if (error == EEXIST) {
      taken_ = true;
      return fail(QStringLiteral("%1 stands already.").arg(QDir::toNativeSeparators(to)),
                  QStringLiteral("the name is taken"));
    }
    const QString why = FolderRefusal(RefusingFolder(path_, to), error);
    return fail(QStringLiteral("%1 could not be named %2: %3.")
                    .arg(QDir::toNativeSeparators(path_), QDir::toNativeSeparators(to), why),
                why);
  }
  // The part name goes; the file stays open under `to`.
  if (stillNamed()) ::unlink(encoded(path_).constData());
  path_ = to;
  if (SyncToDisk(QFileInfo(to).absolutePath())) return true;
  discard();
  return fail(QStringLiteral("%1 could not be written to the disk.").arg(QDir::toNativeSeparators(to)),
              QStringLiteral("it could not be written to the disk"));
}

void OwnFile::discard() {
  if (fd_ < 0) return;
  if (stillNamed()) ::unlink(encoded(path_).constData());
  close();
}

void OwnFile::close() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor gives the lock up
  fd_ = -1;
}

bool FolderWritable(const QString& folder) {
  return ::faccessat(AT_FDCWD, encoded(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool NamesOpenFile(int fd, const QString& path) { return fd >= 0 && SameFile(fd, encoded(path)); }

bool FolderStandsAt(const QString& path) {
  struct stat st {};
  return ::lstat(encoded(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenPlainFileToRead(const QString& path) {
  const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool RemoveAbandonedPart(const QString& path, PartOwner whose) {
  return RemoveIfAbandoned(encoded(path), true, whose).found == Found::Removed;
}

PartWriter WriterOfPart(const QString& path) {
  const QByteArray name = encoded(path);
  int fd = ::open(name.constData(), O_RDWR | kOpenFlags);
  if (fd < 0) fd = ::open(name.constData(), O_RDONLY | kOpenFlags);
  if (fd < 0) return PartWriter::Unknown;
  struct stat st {};
  PartWriter writer = PartWriter::Unknown;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
      writer = PartWriter::Gone;
    else if (errno == EWOULDBLOCK)
      writer = PartWriter::Writing;
  }
  ::close(fd);  // the lock, where taken, goes with it
  return writer;
}

namespace {

const QString kPartMark = QStringLiteral(".taxcoll-part-");
constexpr int kCheckDigits = 8;

// The check a temporary name bears of the name before its mark.
QString PartCheck(const QString& before) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData("Marrowdale County tax collector: a file being written\n");
  hash.addData(before.toUtf8());
  return QString::fromLatin1(hash.result().toHex().left(kCheckDigits));
}

}  // namespace

QString PartName(const QString& target, PartShown shown) {
  const QFileInfo file(target);
  const QString before = (shown == PartShown::Hidden ? QStringLiteral(".") : QString()) + file.fileName();
  const QString name = before + kPartMark + PartCheck(before);
  const QString folder = file.path();
  return target.contains(QLatin1Char('/')) ? folder + QLatin1Char('/') + name : name;
}

bool IsPartName(const QString& fileName) {
  const qsizetype mark = fileName.size() - kCheckDigits - kPartMark.size();
  if (mark <= 0 || QStringView(fileName).sliced(mark, kPartMark.size()) != kPartMark) return false;
  return fileName.right(kCheckDigits) == PartCheck(fileName.left(mark));
}

QString TakeOverCopyName(const QString& journal, uid_t user, pid_t process) {
  return PartName(journal + QStringLiteral(".%1.%2").arg(user).arg(process));
}

namespace {

std::optional<uid_t> TakeOverCopyMaker(const QString& fileName) {
  static const QRegularExpression shape(QStringLiteral("-journal\\.(0|[1-9][0-9]*)\\.[0-9]+$"));
  const QRegularExpressionMatch match = shape.match(FinishedName(fileName));
  if (!match.hasMatch()) return std::nullopt;
  bool read = false;
  const uint user = match.captured(1).toUInt(&read);
  if (!read) return std::nullopt;
  return uid_t(user);
}

}  // namespace

QString FinishedName(const QString& partFileName) {
  if (!IsPartName(partFileName)) return {};
  return partFileName.left(partFileName.size() - kCheckDigits - kPartMark.size());
}

bool BearsPartMark(const QString& fileName) { return fileName.contains(kPartMark, Qt::CaseInsensitive); }

QString DistrictFileRefusal(const QString& target) {
  if (!IsDistrictFile(target)) return {};
  return QStringLiteral(
             "%1 is the district's own tax collector data file, the one the program works on: nothing was put in "
             "its place.")
      .arg(QDir::toNativeSeparators(target));
}

bool ForEachName(const QString& folder, const std::function<bool(const QString& name)>& each) {
  DIR* dir = ::opendir(encoded(folder).constData());
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!each(QFile::decodeName(name))) break;
  }
  ::closedir(dir);
  return true;
}

int RemoveAbandonedParts(const QString& folder, const QString& spared, const PartSweep& sweep) {
  struct stat sparedFile {};
  const bool sparing = !spared.isEmpty() && ::stat(encoded(spared).constData(), &sparedFile) == 0;
  // The engine's files beside a database it writes into a temporary file:
  // its journal, and where the database came in write-ahead mode (a back-up
  // another tool left so) its log and the log's index.
  static const QStringList kEngineFiles = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
  auto swept = [&](const QString& name) { return IsPartName(name) && (!sweep.of || sweep.of(FinishedName(name))); };
  int removed = 0;
  // Of temporary files, with the length of the engine's ending: looked at
  // once the files are.
  std::vector<std::pair<QString, qsizetype>> journals;
  ForEachName(folder, [&](const QString& name) {
    for (const QString& ending : kEngineFiles)
      if (name.endsWith(ending) && swept(name.chopped(ending.size()))) {
        journals.emplace_back(name, ending.size());
        return true;
      }
    if (!swept(name)) return true;
    const QString path = folder + QLatin1Char('/') + name;
    // The district file itself (by the name, never followed) is spared; a
    // link to it under such a name is only a link, and goes.
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0) return true;
    if (sparing && SameInode(st, sparedFile)) return true;
    if (!S_ISLNK(st.st_mode) && IsDistrictFile(path)) return true;
    if (RemoveAbandonedPart(path, sweep.owner)) ++removed;
    return true;
  });
  for (const auto& [name, ending] : journals) {
    const QString path = folder + QLatin1Char('/') + name;
    struct stat st {};
    if (::lstat(encoded(path.chopped(ending)).constData(), &st) == 0) continue;  // its copy may be writing
    if (::lstat(encoded(path).constData(), &st) != 0) continue;
    if ((S_ISLNK(st.st_mode) || !IsDistrictFile(path)) && RemoveAbandonedPart(path, sweep.owner)) ++removed;
  }
  return removed;
}

int RemoveAbandonedPartsBeside(const QString& file) {
  const QFileInfo named(file);
  int removed = RemoveAbandonedParts(named.absolutePath(), file);
  if (named.isSymLink())
    if (const QString real = named.canonicalFilePath(); !real.isEmpty()) {
      const QString folder = QFileInfo(real).absolutePath();
      if (folder != QFileInfo(named.absolutePath()).canonicalFilePath()) removed += RemoveAbandonedParts(folder, file);
    }
  return removed;
}

QString SnapshotJournalName(const QString& partPath) { return partPath + QStringLiteral("-journal"); }

bool ClearSnapshotJournal(const QString& partPath, QString* why) {
  const QString journal = SnapshotJournalName(partPath);
  RemoveAbandonedPart(journal);
  struct stat st {};
  if (::lstat(encoded(journal).constData(), &st) != 0) return true;
  if (why)
    *why = QStringLiteral(
               "%1 stands in the way of the copy: it is not a file the program left there; it was left "
               "as it is.")
               .arg(QDir::toNativeSeparators(journal));
  return false;
}

namespace {

// The engine's locks, as its file layer takes them on a database file: the
// byte a program that would begin to read waits on, the byte of the one
// that writes, and the range every reader holds its share of (in
// write-ahead mode for as long as it has the file open).
constexpr off_t kEngineLocksAt = 0x40000000;
constexpr off_t kEngineLocksLength = 2 + 510;
// The smallest log that holds a page: its head, and one page (of the
// smallest size the engine writes) with the page's own head.
constexpr off_t kLogWithAPage = 32 + 24 + 512;

// Takes a lock on that range of the open file, never waiting: the open
// file's own (not the process's, which any close of the same file in this
// process would give up), held until it is closed. It is in the way of every
// other lock there, the engine's in this process included. False when a lock
// of another open file stands in its way.
bool HoldLock(int fd, off_t at, off_t length) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = length;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

int RemoveAbandonedLog(const QString& database) {
  const QByteArray file = encoded(database), log = encoded(database + QStringLiteral("-wal")),
                   index = encoded(database + QStringLiteral("-shm"));
  struct stat fileNamed {};
  struct stat logNamed {};
  struct stat indexNamed {};
  if (::lstat(file.constData(), &fileNamed) != 0 || !S_ISREG(fileNamed.st_mode)) return 0;
  const bool hasLog = ::lstat(log.constData(), &logNamed) == 0, hasIndex = ::lstat(index.constData(), &indexNamed) == 0;
  if (!hasLog && !hasIndex) return 0;
  if ((hasLog && !S_ISREG(logNamed.st_mode)) || (hasIndex && !S_ISREG(indexNamed.st_mode))) return 0;
  // A page in the log is a change not yet in the file.
  if (hasLog && logNamed.st_size >= kLogWithAPage) return 0;
  // The file to this copy alone, as the engine takes it: no program has it
  // open in write-ahead mode (each holds its share of the lock for as long
  // as it has), and none opens it until the names are removed.
  const int fd = ::open(file.constData(), O_RDWR | kOpenFlags);
  if (fd < 0) return 0;
  struct stat held {};
  int removed = 0;
  if (::fstat(fd, &held) == 0 && SameInode(held, fileNamed) && HoldLock(fd, kEngineLocksAt, kEngineLocksLength)) {
    // Each name removed while it still names the file looked at (the log
    // still without a page): the log first, as the engine removes them.
    auto remove = [&](const QByteArray& name, const struct stat& named) {
      struct stat again {};
      if (::lstat(name.constData(), &again) == 0 && SameInode(again, named) && again.st_size == named.st_size &&
          ::unlink(name.constData()) == 0)
        ++removed;
    };
    if (hasLog) remove(log, logNamed);
    if (hasIndex) remove(index, indexNamed);
  }
  ::close(fd);  // the lock goes with it
  return removed;
}

bool SyncToDisk(const QString& path) {
  const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  const bool synced = ::fsync(fd) == 0 || (folder && (errno == EINVAL || errno == ENOTSUP));
  ::close(fd);
  return synced;
}

bool IsSafetyCopyName(const QString& name) {
  static const QRegularExpression safety(
      QStringLiteral("^Taxcoll [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2} (AM|PM)( \\([0-9]+\\))?\\.tmp$"));
  return safety.match(name).hasMatch();
}

bool IsRestoringCopyName(const QString& finished, const QString& fileName) {
  static const QRegularExpression userId(QStringLiteral("^-[0-9]+$"));
  const QString copy = fileName + QStringLiteral(".restoring");
  return finished.startsWith(copy) &&
         (finished.size() == copy.size() || userId.match(QStringView(finished).sliced(copy.size())).hasMatch());
}

QString NewestSafetyCopy(const QString& path) {
  const QString real = LinkedDataFile(path);
  return NewestFileNamed(QFileInfo(real.isEmpty() ? path : real).absolutePath(), IsSafetyCopyName);
}

QString NewestSafetyCopySentence(const QString& path) {
  const QString newest = NewestSafetyCopy(path);
  return newest.isEmpty() ? QString()
                          : QStringLiteral(" The newest safety copy a restore made beside it is %1.").arg(newest);
}

QString NewestFileNamed(const QString& folder, const std::function<bool(const QString& name)>& is, bool byLastChange,
                        struct timespec* when) {
  const QString within = folder + QLatin1Char('/');
  QString newest;
  struct timespec newestTime {};
  ForEachName(folder, [&](const QString& name) {
    struct stat st {};
    if (!is(name) || ::stat(QFile::encodeName(within + name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
      return true;
    const struct timespec time = byLastChange ? st.st_ctim : st.st_mtim;
    if (newest.isEmpty() || time.tv_sec > newestTime.tv_sec ||
        (time.tv_sec == newestTime.tv_sec && time.tv_nsec > newestTime.tv_nsec)) {
      newest = within + name;
      newestTime = time;
    }
    return true;
  });
  if (when) *when = newestTime;
  return newest;
}
