#include "platform/JournalAccess.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "db/Db.h"
#include "platform/JournalJudgement.h"
#include "platform/JournalQuestion.h"
#include "platform/JournalView.h"
#include "platform/KeptJournals.h"
#include "platform/PartFiles.h"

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
// the journal looks first at what stands under its name, and the engine's
// own fchmod and fchown of the file it opened are left undone: a journal
// that stood keeps its owner, who made it. Every other call, of every
// other thread, goes to the system as before.

namespace {

// What the office may do with a journal kept aside because its pages would
// leave the file damaged.
const QString kWouldDamageAdvice = QStringLiteral(
    "Nothing of the data file was changed, and the office may go on working; the kept journal may be removed.");

// What an open of the layer is making: the access of the database file the
// engine's file stands beside, and the descriptor the engine was given.
struct Making {
  FileAccess of;
  QByteArray database;  // its name, for words
  // The engine's own name of the database file (the same pointer its file
  // was opened under): its open file, through which it is read.
  const char* databaseName = nullptr;
  bool journal = false;  // the rollback journal: what stands under its name is looked at
  bool refused = false;  // the open was refused: so is the engine's second try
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
using FchownCall = int (*)(int, uid_t, gid_t);
OpenCall gOpen = nullptr;
FchmodCall gFchmod = nullptr;
FchownCall gFchown = nullptr;
sqlite3_vfs* gUnix = nullptr;

std::function<void(const QString&, JournalStep)>& Watch() {
  // Never destroyed: connections close at exit.
  static auto* watch = new std::function<void(const QString&, JournalStep)>;
  return *watch;
}

// What stands under a name: the thing itself (a link not followed) and, for
// a plain file this desk may read, whether it holds a change to take back.
struct Standing {
  bool exists = false;
  struct stat st {};
  bool readable = false;
  bool holdsChange = false;
  // Whether it may hold a change: it could not be read, and is not empty.
  bool unknown() const { return !readable && st.st_size > 0; }
};

void ReadHead(int fd, Standing& s) {
  unsigned char head[sizeof kJournalMagic] = {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  s.readable = n >= 0;
  s.holdsChange = n == ssize_t(sizeof head) && std::memcmp(head, kJournalMagic, sizeof head) == 0;
}

// Through `fd` where the name was opened, else by the name.
Standing Look(const char* name, int fd) {
  Standing s;
  if (fd >= 0) {
    s.exists = ::fstat(fd, &s.st) == 0;
    if (s.exists && S_ISREG(s.st.st_mode)) ReadHead(fd, s);
    return s;
  }
  s.exists = ::lstat(name, &s.st) == 0;
  if (!s.exists || !S_ISREG(s.st.st_mode)) return s;
  const int reading = gOpen(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  struct stat st {};
  if (reading >= 0 && ::fstat(reading, &st) == 0 && st.st_ino == s.st.st_ino && st.st_dev == s.st.st_dev)
    ReadHead(reading, s);
  if (reading >= 0) ::close(reading);
  return s;
}

// The system's reason for a failure of a file's write, in words.
QString SystemReason(int error) {
  if (error == ENOSPC || error == EDQUOT) return QStringLiteral("the disk is full");
  return QString::fromLocal8Bit(std::strerror(error));
}

// Refuses the open the layer is making, in words, for the engine's second try too.
int Refuse(Making& making, const QString& words) {
  making.refused = true;
  EngineFileRefusal() = words;
  // Not EACCES: the Unix layer would take that for a folder it may not write.
  errno = EPERM;
  return -1;
}

// Whether the file of `making` lets the owner of a journal `st` found write
// it now, as far as this desk can tell.
WriteRight MakersRight(const Making& making, const struct stat& st) {
  return MayWriteAsKnown(making.of, st.st_uid, st.st_gid);
}
bool MakerMayWrite(const Making& making, const struct stat& st) {
  return MakersRight(making, st).answer == WriteRight::Answer::May;
}

// A journal whose maker this desk cannot tell the file lets write it (the
// user or group database cannot be read here): left as it stands.
QString CannotTellTheMaker(const Making& making, const char* name, const Standing& s, const QString& why) {
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal. It is %3, and holds "
             "pages to be written back into the data file only if the data file lets %4 write it; %5, and cannot "
             "tell. The journal and the data file were left as they are; the program cannot use the data file at "
             "this desk until it can read the system's users and groups.")
      .arg(Shown(name), Shown(making.database), UserCalled(s.st.st_uid) + QStringLiteral("'s"),
           UserCalled(s.st.st_uid), why);
}

// A journal that stands beside the file of `making` and this desk may not
// take back: a change its maker's desk left unfinished, where the file lets
// that user write it; else the words of a journal whose maker it does not.
QString MakerMayNotWrite(const Making& making, const char* name, const Standing& s, bool read = true);
QString MayNotTakeBack(const Making& making, const char* name, const Standing& s) {
  if (!MakerMayWrite(making, s.st)) return MakerMayNotWrite(making, name, s, s.readable);
  return QStringLiteral(
             "%1, the journal of the tax collector data file %2, %3 a change that %4 left unfinished, and this desk "
             "may %5 it. Only a desk that may write it can take the change back: %6. It was left as it is; the "
             "program cannot use the data file until then.")
      .arg(Shown(name), Shown(making.database), s.readable ? QStringLiteral("holds") : QStringLiteral("may hold"),
           DeskOf(s.st.st_uid), s.readable ? QStringLiteral("not write") : QStringLiteral("neither read nor write"),
           WhoCan(s.st.st_uid));
}

// Something under the journal's name that this desk may not replace.
QString NotReplaceable(const Making& making, const char* name, const Standing& s, bool writing, const QString& why) {
  const QString what = S_ISDIR(s.st.st_mode)   ? QStringLiteral("a folder")
                       : S_ISLNK(s.st.st_mode) ? QStringLiteral("a link")
                       : S_ISREG(s.st.st_mode) ? QStringLiteral("a file")
                                               : QStringLiteral("a pipe, a socket or a device");
  const QString owner = s.st.st_uid == 0 ? QStringLiteral("root") : UserName(s.st.st_uid);
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal: %3 of %4 that holds no "
             "change to take back, and this desk cannot put a journal of its own in its place: %5. It was left as it "
             "is, and %6: its owner (%4) or the system's administrator (root) may remove it.")
      .arg(Shown(name), Shown(making.database), what, owner, why,
           writing ? QStringLiteral("nothing was changed")
                   : QStringLiteral("the program cannot use the data file while it stands there"));
}

// Whether a journal `st` found may be root's as well as its owner's: root's
// desk gives the journals it makes the file's owner and group.
bool MayBeRoots(const Making& making, const struct stat& st) {
  return st.st_uid != 0 && st.st_uid == making.of.owner && st.st_gid == making.of.group;
}

// Whose desk left a journal owned by `st`'s user beside the file of `making`.
QString MakerOf(const Making& making, const struct stat& st) {
  if (MayBeRoots(making, st))
    return QStringLiteral(
               "the desk of %1 or of the system's administrator (root), whose journals bear the data "
               "file's owner,")
        .arg(UserName(st.st_uid));
  return DeskOf(st.st_uid);
}

// The same without the comma that closes its insertion.
QString DeskNamed(const Making& making, const struct stat& st) {
  QString desk = MakerOf(making, st);
  if (desk.endsWith(QLatin1Char(','))) desk.chop(1);
  return desk;
}

// Whose a journal `st` found is, its owner named: "carol's", or "alice's (or
// the system's administrator's, root's, whose journals bear the data file's
// owner)".
QString WhoseJournal(const Making& making, const struct stat& st) {
  const QString owner = UserCalled(st.st_uid) + QStringLiteral("'s");
  if (!MayBeRoots(making, st)) return owner;
  return owner +
         QStringLiteral(" (or the system's administrator's, root's, whose journals bear the data file's owner)");
}

// What is told of a change taken back from a journal: it was not made.
const QString kNotMade = QStringLiteral(
    "The change was not made: what that desk was posting is not on file, and is to be posted again if it was paid.");

// A journal that holds pages to write back into the file, of a user the
// file does not let write it now (or one this desk may not read), met at a
// desk that is not root's: no rule tells whether its change is the office's
// (that user's desk stopped while it could write the file) or a file a user
// who may not write the data file put there. Left as it stands, to the
// administrator.
QString MakerMayNotWrite(const Making& making, const char* name, const Standing& s, bool read) {
  const QString user = UserCalled(s.st.st_uid);
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal. It is %3, and %4 "
             "pages to be written back into the data file, which does not let %5 write it now: whether they are "
             "the office's change is for the system's administrator (root) to decide. The journal and the data "
             "file were left as they are, and the program cannot use the data file until the administrator has "
             "decided, at root's desk, where the program asks what is done with them. If %6 was writing the data "
             "file when it stopped, giving %5 the right to write it again lets every desk that may write it take "
             "the change back.")
      .arg(Shown(name), Shown(making.database), WhoseJournal(making, s.st),
           read ? QStringLiteral("holds") : QStringLiteral("may hold (this desk may not read it)"), user,
           DeskNamed(making, s.st));
}

// A journal to be taken back, of a user the file does not let write it now,
// that this desk could not take from that user to take it back.
QString CannotTakeOver(const Making& making, const char* name, const Standing& s, const QString& why) {
  return QStringLiteral(
             "%1, the journal of the tax collector data file %2, is %3, whom the data file does not let write it "
             "now, and was to be taken back into the data file. This desk cannot take the journal from %4 to take "
             "it back: %5. The journal and the data file were left as they are; the desk of the system's "
             "administrator (root) can take the change back. Until then the program cannot use the data file.")
      .arg(Shown(name), Shown(making.database), WhoseJournal(making, s.st), UserCalled(s.st.st_uid), why);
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

// Makes the file new, never through a link, with its access; -1 (errno
// EEXIST) where one was made meanwhile.
int MakeNew(const char* name, int flags, const FileAccess& of) {
  const int fd = gOpen(name, (flags & ~O_NONBLOCK) | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd >= 0) GiveAccess(fd, of);
  return fd;
}

// What the layer does with a journal that holds a change, opened to be taken
// back.
struct Judgement {
  enum class Do { TakeBack, KeepAside, Refuse } what = Do::TakeBack;
  QString refusal;   // Refuse: the words
  QString notice;    // TakeBack: told once the engine has taken it back
  AsideWords aside;  // KeepAside: what it was, and what the office may do with it
  static Judgement takenBack(const QString& notice = {}) { return {Do::TakeBack, {}, notice, {}}; }
  static Judgement keptAside(const AsideWords& words) { return {Do::KeepAside, {}, {}, words}; }
  static Judgement refused(const QString& words) { return {Do::Refuse, words, {}, {}}; }
};

// What the engine would take back from the journal open under `fd` (-1
// where this desk may not read it), made as `s` found it, and what is done
// with it (RuleOnJournal, JournalJudgement.h), in words naming whose desk
// left it; `makerMay`: whether the file lets its maker write it now. The file is read through the engine's own open
// file (a second one of this process, once closed, would let go of the engine's locks); taken back where the file is
// not open here.
Judgement JudgeJournalOf(const Making& making, const char* name, int fd, const Standing& s, bool makerMay);

// The journal open under `fd` (as `s` found it under `name`) copied into a
// file of this desk's beside it, with the program's own access, held while
// it lives; the copy is what is judged and taken back, so that the user who
// made the journal and owns it, whom the file does not let write it, cannot
// change it after it was judged. Put in the journal's place (take()), or
// removed.
class TakenOver {
 public:
  TakenOver(const Making& making, const char* name, int fd, int flags);
  ~TakenOver();
  TakenOver(const TakenOver&) = delete;
  TakenOver& operator=(const TakenOver&) = delete;
  int fd() const { return fd_; }
  // Why it could not be made; empty when it was.
  const QString& failure() const { return failure_; }
  // Puts the copy in the journal's place (the journal that stood, as `s`
  // found it, is gone with it); the copy's descriptor, or -1 with failure().
  int take(const char* name, const Standing& s);

 private:
  QByteArray temp_;
  int fd_ = -1;
  QString failure_;
};

// The journal `s` found under `name`, opened only to read; -1 where it
// cannot be, or something else stands there now.
int OpenToRead(const char* name, const Standing& s) {
  const int fd = gOpen(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_ino == s.st.st_ino && st.st_dev == s.st.st_dev) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Puts the journal that stands under `name` (the file open under `fd`, where
// it is, as `s` found it; closed), which is not the database file's, aside under a name that
// says so, and makes an empty journal of the program's own in its place for
// the engine, which finds nothing to take back in it. Refused in words
// where the folder does not let this desk. -1 (errno EAGAIN) where what
// stands there changed meanwhile.
int KeepAside(Making& making, const char* name, int fd, const Standing& s, const AsideWords& words);

// The engine's rollback journal: a file of the engine's own that stands is
// opened as it is, to be read, or written where it holds a change to take
// back (one that lets in users the file keeps out is noted); anything else
// under the name is put out of the way and a journal made new in its place,
// or the open is refused in words.
int OpenJournal(Making& making, const char* name, int flags) {
  if (making.refused) {
    errno = EPERM;
    return -1;
  }
  const bool create = (flags & O_CREAT) != 0;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Not held up by a pipe nobody writes; a plain file is read and written
    // as always once it is known for one.
    int fd = gOpen(name, (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_NONBLOCK, 0);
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
    // Opened to be taken back (the engine holds the file to itself): taken
    // back only into the file it belongs to, judged whether or not this desk
    // may write it.
    if (plain && writing && !create && (s.holdsChange || s.unknown())) {
      const WriteRight right = MakersRight(making, s.st);
      if (right.answer == WriteRight::Answer::CannotTell) {
        if (fd >= 0) ::close(fd);
        return Refuse(making, CannotTellTheMaker(making, name, s, right.why));
      }
      const bool makerMay = right.answer == WriteRight::Answer::May;
      const int reading = fd >= 0 ? fd : OpenToRead(name, s);
      // A journal whose maker the file does not let write it now is judged,
      // and taken back, from a copy of this desk's.
      std::optional<TakenOver> copy;
      if (reading >= 0 && !makerMay) copy.emplace(making, name, reading, flags);
      const bool copied = copy && copy->fd() >= 0;
      Judgement judged = JudgeJournalOf(making, name, copied ? copy->fd() : reading, s, makerMay);
      if (reading >= 0 && reading != fd) ::close(reading);
      if (judged.what == Judgement::Do::TakeBack && copy && !copied)
        judged = Judgement::refused(CannotTakeOver(making, name, s, copy->failure()));
      if (judged.what == Judgement::Do::Refuse) {
        if (fd >= 0) ::close(fd);
        return Refuse(making, judged.refusal);
      }
      if (judged.what == Judgement::Do::KeepAside) {
        copy.reset();
        const int kept = KeepAside(making, name, fd, s, judged.aside);
        if (kept >= 0 || errno != EAGAIN || making.refused) return kept;
        continue;
      }
      if (!judged.notice.isEmpty()) NoteOnTakingBack(QByteArray(name), judged.notice);
      if (copy) {
        if (fd >= 0) ::close(fd);
        const int taken = copy->take(name, s);
        if (taken >= 0) return taken;
        if (errno == EAGAIN) continue;
        return Refuse(making, CannotTakeOver(making, name, s, copy->failure()));
      }
    }
    if (fd >= 0 && plain && !create) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      if (writing && s.holdsChange)
        if (const std::optional<FileAccess> access = AccessOf(QFile::decodeName(name));
            access && LetsInBeyond(*access, making.of, GroupsOf(access->owner))) {
          NoteOnTakingBack(
              QByteArray(name),
              QStringLiteral(
                  "A change that %1 left unfinished in the tax collector data file %2 was taken back. Its journal "
                  "%3, which held pages of the data file while it stood, let in users the data file keeps out.")
                  .arg(MakerOf(making, s.st), Shown(making.database), Shown(name)));
        }
      return fd;
    }
    if (fd >= 0) ::close(fd);
    // Only looked at: the engine takes what it cannot open for a change to
    // take back, and opens it to write, where it is judged.
    if (!writing) {
      errno = plain ? error : EACCES;
      return -1;
    }
    if (plain && (s.holdsChange || s.unknown())) {
      if (!create || !s.readable) return Refuse(making, MayNotTakeBack(making, name, s));
      // Made since the engine looked for one: its change is taken back at
      // the next step, before anything is written (or left to root's desk,
      // where its maker may not write the file).
      if (!MakerMayWrite(making, s.st)) return Refuse(making, MakerMayNotWrite(making, name, s));
      return Refuse(making,
                    QStringLiteral("%1, the journal of the tax collector data file %2, holds a change that %3 left "
                                   "unfinished, which is taken back before anything more is written. Nothing was "
                                   "changed; please try again.")
                        .arg(Shown(name), Shown(making.database), DeskOf(s.st.st_uid)));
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

int MakeOrOpen(const char* name, int flags, int mode) {
  Making* making = tMaking;
  if (!making) return gOpen(name, flags, mode);
  int fd = -1;
  if (making->journal) {
    fd = OpenJournal(*making, name, flags);
  } else if ((flags & O_CREAT) == 0) {
    fd = gOpen(name, flags, mode);
  } else {
    // A log that stands is opened as it is; else one is made new, never
    // through a link, and one made meanwhile by another desk is opened
    // instead.
    for (int attempt = 0; attempt < 4; ++attempt) {
      if ((flags & O_EXCL) == 0) {
        fd = gOpen(name, flags & ~O_CREAT, 0);
        if (fd >= 0 || errno != ENOENT) break;
      }
      fd = MakeNew(name, flags, making->of);
      if (fd >= 0 || errno != EEXIST || (flags & O_EXCL) != 0) break;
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

std::optional<Making> MakingBeside(const char* databaseName) {
  const std::optional<FileAccess> of = AccessOf(QString::fromUtf8(databaseName));
  if (!of) return std::nullopt;  // the Unix layer cannot look at it either, and refuses the open
  return Making{*of, QByteArray(databaseName), databaseName};
}

// The database files open in this process, by the engine's name of each.
struct OpenDatabases {
  std::mutex mutex;
  std::map<const char*, LayerFile*> files;
};
OpenDatabases& TheOpenDatabases() {
  static auto* open = new OpenDatabases;  // never destroyed: connections close at exit
  return *open;
}

// Calls `use` with the engine's own open file of the database file open in
// this process under the engine's name `databaseName` (a second handle of
// this process, once closed, would let go of the engine's locks); false
// where it is not open here.
template <typename Use>
bool WithOpenDatabase(const char* databaseName, const Use& use) {
  std::lock_guard<std::mutex> lock(TheOpenDatabases().mutex);
  const auto open = TheOpenDatabases().files.find(databaseName);
  return open != TheOpenDatabases().files.end() && use(open->second->real);
}

// The question left for root's desk about the journal `s` found.
JournalQuestion QuestionAbout(const Making& making, const char* name, const Standing& s) {
  JournalQuestion question;
  question.journal = QByteArray(name);
  question.database = making.database;
  question.maker = s.st.st_uid;
  question.mayBeRoots = MayBeRoots(making, s.st);
  question.journalWritten = QDateTime::fromSecsSinceEpoch(s.st.st_mtim.tv_sec);
  struct stat file {};
  if (::stat(making.database.constData(), &file) == 0)
    question.fileWritten = QDateTime::fromSecsSinceEpoch(file.st_mtim.tv_sec);
  question.judged = s.st;
  return question;
}

// The words of what was done with a journal, by the judgement's decision.
Judgement Worded(const JournalRuling& ruling, const Making& making, const char* name, const Standing& s) {
  const QByteArray journal(name);
  const QString whose = WhoseJournal(making, s.st), user = UserCalled(s.st.st_uid);
  // What it was, and is, where it is kept aside as the file's own.
  const auto itsOwn = [&](const QString& what, const QString& advice = {}) {
    const QString stood =
        QStringLiteral("%1 stood beside the tax collector data file %2 under the name of its journal: ")
            .arg(Shown(journal), Shown(making.database));
    const QString stands = QStringLiteral(
                               "%1 stands beside the tax collector data file %2 under the name of its "
                               "journal: ")
                               .arg(Shown(journal), Shown(making.database));
    return Judgement::keptAside({stood + what, stands + what, advice});
  };
  const QString makerWhy = QStringLiteral("it was made by %1, whom the data file does not let write it").arg(user);
  switch (ruling.decision) {
    case JournalDecision::TakeBack: return {};
    case JournalDecision::TakeBackTheWayBack:
      return Judgement::takenBack(QStringLiteral("The tax collector data file %1 was damaged as it stood, in the "
                                                 "middle of a change whose journal %2 (%3) stood beside it: the "
                                                 "change was taken back from its journal, which gave the file back "
                                                 "whole. ")
                                      .arg(Shown(making.database), Shown(journal), whose) +
                                  kNotMade);
    case JournalDecision::AskAtRootsDesk:
      if (const std::optional<JournalAnswer> answer = AnswerGivenFor(s.st)) {
        if (*answer == JournalAnswer::TakeBack)
          return Judgement::takenBack(QStringLiteral("At the administrator's word, the change in %1, the journal of "
                                                     "the tax collector data file %2 (%3, whom the data file does "
                                                     "not let write it now), was taken back: the data file is as it "
                                                     "was before that change. ")
                                          .arg(Shown(journal), Shown(making.database), whose) +
                                      kNotMade);
        return itsOwn(QStringLiteral("%1, whom the data file does not let write it now, with pages to be written "
                                     "back into the data file. At the administrator's word it was kept aside.")
                          .arg(whose));
      }
      AskAboutJournal(QuestionAbout(making, name, s));
      return Judgement::refused(
          QStringLiteral("%1 stands beside the tax collector data file %2 under the name of its journal. It is %3, "
                         "and holds pages to be written back into the data file, which does not let %4 write it "
                         "now. The journal and the data file were left as they are: the program asks the "
                         "administrator at this desk what is done with them as it starts. Until then the program "
                         "cannot use the data file.")
              .arg(Shown(journal), Shown(making.database), whose, user));
    case JournalDecision::LeaveToRoot: return Judgement::refused(MakerMayNotWrite(making, name, s));
    case JournalDecision::KeepAsideByRule: return Judgement::keptAside(NotItsOwn(journal, making.database, ruling.why));
    case JournalDecision::KeepAsideByMaker: return Judgement::keptAside(NotItsOwn(journal, making.database, makerWhy));
    case JournalDecision::KeepAsideChangesNothing:
      return itsOwn(QStringLiteral("the file's own journal, %1, whom the data file does not let write it now, holding "
                                   "no change to take back: every page it holds is the data file's as it stands.")
                        .arg(whose));
    case JournalDecision::KeepAsideWouldDamage:
      return Judgement::keptAside(NotItsOwn(journal, making.database, kWouldDamage, kWouldDamageAdvice));
    case JournalDecision::KeepAsideRestoreWritten:
    case JournalDecision::KeepAsideBegunOnEmpty: {
      const QString safety = NewestSafetyCopy(QFile::decodeName(making.database));
      const QString before = safety.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" What it held before is kept in the safety copy %1.").arg(safety);
      if (ruling.decision == JournalDecision::KeepAsideRestoreWritten)
        return itsOwn(QStringLiteral("the journal of a restore into the data file, stopped once the back-up was "
                                     "written into it whole. The data file holds the back-up's data, whole; taken "
                                     "back, the journal would give back the data it held before, which the engine "
                                     "finds damaged.") +
                      before);
      return itsOwn(QStringLiteral("the journal of a change begun on an empty file, which taken back would empty the "
                                   "data file, whole as it stands. A restore into an emptied data file leaves such a "
                                   "journal where it is stopped once the back-up is written into the file whole: the "
                                   "data file then holds the back-up's data.") +
                    before);
    }
  }
  return {};
}

Judgement JudgeJournalOf(const Making& making, const char* name, int fd, const Standing& s, bool makerMay) {
  // Not to be read here: the engine's rule stands. One whose maker the file
  // does not let write it now cannot be told from the file's own, which the
  // file may be half-written without: it is left to root's desk, which may
  // read it.
  if (fd < 0) return makerMay ? Judgement{} : Judgement::refused(MakerMayNotWrite(making, name, s, false));
  const char* database = making.databaseName;
  const JournalRead file = [database](qint64 at, char* into, int size) {
    return WithOpenDatabase(
        database, [&](sqlite3_file* real) { return real->pMethods->xRead(real, into, size, at) == SQLITE_OK; });
  };
  sqlite3_int64 fileSize = 0;
  if (!WithOpenDatabase(database,
                        [&](sqlite3_file* real) { return real->pMethods->xFileSize(real, &fileSize) == SQLITE_OK; }))
    return {};
  // The file's first bytes, as many as asked or the whole file.
  auto head = [&](qint64 size) {
    QByteArray bytes(qsizetype(std::min<qint64>(size, fileSize)), '\0');
    return bytes.isEmpty() || file(0, bytes.data(), int(bytes.size())) ? bytes : QByteArray();
  };
  const JournalRead journal = [fd](qint64 at, char* into, int size) {
    return ::pread(fd, into, size_t(size), at) == ssize_t(size);
  };
  struct stat read {};
  if (::fstat(fd, &read) != 0) return {};
  // The file's page size stands for a journal whose head names none.
  const quint32 filePageSize = PageSizeNamed(head(100));
  const JournalPlayback playback =
      ReadJournalPlayback(journal, qint64(read.st_size), filePageSize ? filePageSize : 4096);
  if (!playback.holdsChange) return {};
  return Worded(RuleOnJournal({playback, journal, file, fileSize, head(playback.pageSize), makerMay, ::geteuid() == 0}),
                making, name, s);
}

TakenOver::TakenOver(const Making& making, const char* name, int fd, int flags) {
  // A name of the program's own beside the journal, that no other desk
  // takes at once (its user and process); held with a lock while it lives,
  // so that no clean-up takes it for an abandoned file.
  const QString journal = QFile::decodeName(name);
  temp_ = QFile::encodeName(TakeOverCopyName(journal, ::geteuid(), ::getpid()));
  // Locked once made, and looked at again under its name: a clean-up may
  // have taken it, unlocked, for an abandoned file in between (it bears the
  // data file's owner at root's desk). Made again where it did.
  for (int attempt = 0; attempt < 3; ++attempt) {
    fd_ = MakeNew(temp_.constData(), (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_CLOEXEC, making.of);
    if (fd_ < 0) break;
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    struct stat made {}, named {};
    if (::fstat(fd_, &made) == 0 && ::lstat(temp_.constData(), &named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino)
      break;
    ::close(fd_);
    fd_ = -1;
    errno = EAGAIN;
  }
  if (fd_ < 0) {
    failure_ = SystemReason(errno);
    if (errno == EEXIST)
      failure_ = QStringLiteral("something stands under the name %1 its copy takes").arg(Shown(temp_));
    else if (errno == EACCES || errno == EROFS || errno == EPERM)
      failure_ = QStringLiteral("this desk may not make a file in its folder %1")
                     .arg(Shown(QFile::encodeName(QFileInfo(journal).absolutePath())));
    return;
  }
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n == 0) break;
    // A short write is written on from where it stopped: the next write
    // says why (a full disk), never a stale error.
    ssize_t written = 0;
    while (n > 0 && written < n) {
      const ssize_t w = ::pwrite(fd_, buffer + written, size_t(n - written), at + written);
      if (w <= 0) {
        if (w == 0) errno = EIO;
        break;
      }
      written += w;
    }
    if (n < 0 || written < n) {
      failure_ = SystemReason(errno);
      ::close(fd_);
      fd_ = -1;
      ::unlink(temp_.constData());
      return;
    }
    at += n;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

TakenOver::~TakenOver() {
  if (fd_ < 0) return;
  ::unlink(temp_.constData());
  ::close(fd_);
}

int TakenOver::take(const char* name, const Standing& s) {
  // What was copied must be what is replaced.
  struct stat now {};
  if (::lstat(name, &now) != 0 || now.st_dev != s.st.st_dev || now.st_ino != s.st.st_ino) {
    errno = EAGAIN;
    return -1;
  }
  if (::fsync(fd_) != 0) {
    failure_ = SystemReason(errno);
    return -1;
  }
  if (::rename(temp_.constData(), name) != 0) {
    QString why = WhyNotRemovable(QByteArray(name), s.st.st_uid);
    failure_ = why.isEmpty() ? SystemReason(errno) : why;
    return -1;
  }
  SyncFolderOf(QByteArray(name));
  (void)::flock(fd_, LOCK_UN);
  return std::exchange(fd_, -1);
}

int KeepAside(Making& making, const char* name, int fd, const Standing& s, const AsideWords& words) {
  if (fd >= 0) ::close(fd);
  QString refusal;
  if (!MoveJournalAside(QByteArray(name), s.st, words, &refusal)) {
    if (!refusal.isEmpty()) Refuse(making, refusal);
    return -1;
  }
  // An empty journal of the program's own in its place: the engine takes
  // back nothing and removes it.
  const int made = MakeNew(name, O_RDWR | O_CLOEXEC, making.of);
  if (made < 0 && errno == EEXIST) errno = EAGAIN;
  return made;
}

// The engine removes, without taking it back, a journal that stands beside
// an empty file (a change begun on an empty file, taken back already). One
// that records a change to a file that had pages is not this file's (the
// file was emptied after it, or it came from elsewhere): it is kept aside
// instead. True when it was.
bool KeptFromRemoval(const char* name) {
  const QByteArray database = QByteArray(name).chopped(int(sizeof "-journal") - 1);
  struct stat file {};
  if (::stat(database.constData(), &file) != 0 || file.st_size != 0) return false;
  const int fd = gOpen(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const Standing s = Look(name, fd);
  const JournalPlayback playback =
      s.holdsChange && S_ISREG(s.st.st_mode)
          ? ReadJournalPlayback(
                [fd](qint64 at, char* into, int size) { return ::pread(fd, into, size_t(size), at) == ssize_t(size); },
                qint64(s.st.st_size), 4096)
          : JournalPlayback{};
  ::close(fd);
  if (!playback.holdsChange || playback.pagesBefore == 0) return false;
  std::optional<Making> making = MakingBeside(database.constData());
  if (!making) return false;
  QString refusal;
  const bool kept =
      MoveJournalAside(QByteArray(name), s.st,
                       NotItsOwn(QByteArray(name), making->database,
                                 QStringLiteral("it records a change to a file of %1 pages, and the data file is empty")
                                     .arg(playback.pagesBefore)),
                       &refusal);
  if (!kept && !refusal.isEmpty()) EngineFileRefusal() = refusal;
  return kept;
}

int Close(sqlite3_file* f) {
  if (Of(f)->mainDatabase) {
    std::lock_guard<std::mutex> lock(TheOpenDatabases().mutex);
    auto& files = TheOpenDatabases().files;
    if (const auto open = files.find(Of(f)->name); open != files.end() && open->second == Of(f)) files.erase(open);
  }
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
  if (Of(f)->mainDatabase)
    if (const auto& watch = Watch()) watch(QString::fromUtf8(Of(f)->name), JournalStep::ChangeWritten);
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
  if (rc == SQLITE_OK && file->mainDatabase) {
    std::lock_guard<std::mutex> lock(TheOpenDatabases().mutex);
    TheOpenDatabases().files[name] = file;
  }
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
  if (rc != SQLITE_OK && stood && rc != SQLITE_IOERR_DELETE_NOENT) {
    QString why = WhyNotRemovable(journal, st.st_uid);
    if (why.isEmpty()) why = QStringLiteral("the system refused it");
    EngineFileRefusal() =
        QStringLiteral(
            "%1, the journal of the tax collector data file %2, could not be removed by this desk: %3. The "
            "change it holds is taken back each time the data file is opened, until a desk that may remove "
            "the journal has opened it: %4. Until then the program cannot use the data file.")
            .arg(Shown(journal), Shown(journal.chopped(int(sizeof "-journal") - 1)), why, WhoCan(st.st_uid));
  }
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

// The words for a data file this desk may not write beside which a journal
// of a change stands (UnfinishedChangeWords, db/Db).
QString UnfinishedChangeOf(const QString& databasePath) {
  const QByteArray database = QFile::encodeName(databasePath);
  const QByteArray journal = database + "-journal";
  struct stat st {};
  if (::lstat(journal.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const std::optional<Making> making = MakingBeside(database.constData());
  if (!making) return {};
  if (MakerMayWrite(*making, st))
    return QStringLiteral(
               "%1, its journal, holds a change that %2 left unfinished, which must first be taken back, and this "
               "desk may not write the data file. A desk that may write it can take the change back: %3, or any "
               "other desk that may write the data file.")
        .arg(Shown(journal), MakerOf(*making, st), DeskNamed(*making, st));
  return QStringLiteral(
             "%1, its journal, is %2, and holds pages to be written back into the data file, which this desk may not "
             "write and which does not let %3 write it now: whether they are the office's change is for the "
             "system's administrator (root) to decide, at root's desk, where the program asks what is done with "
             "them. Until then the program cannot use the data file.")
      .arg(Shown(journal), WhoseJournal(*making, st), UserCalled(st.st_uid));
}

}  // namespace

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

void InstallJournalAccess() {
  static const bool installed = [] {
    // Registering a layer starts the engine, after which the pool cannot be set.
    UsePageCachePool();
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix || unix->iVersion < 3) return false;
    gUnix = unix;
    gOpen = reinterpret_cast<OpenCall>(unix->xGetSystemCall(unix, "open"));
    gFchmod = reinterpret_cast<FchmodCall>(unix->xGetSystemCall(unix, "fchmod"));
    gFchown = reinterpret_cast<FchownCall>(unix->xGetSystemCall(unix, "fchown"));
    if (!gOpen || !gFchmod || !gFchown) return false;
    if (unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&MakeOrOpen)) != SQLITE_OK ||
        unix->xSetSystemCall(unix, "fchmod", reinterpret_cast<sqlite3_syscall_ptr>(&KeepMode)) != SQLITE_OK ||
        unix->xSetSystemCall(unix, "fchown", reinterpret_cast<sqlite3_syscall_ptr>(&KeepOwner)) != SQLITE_OK)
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
    SetUnfinishedChangeWords(UnfinishedChangeOf);
    return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
  }();
  (void)installed;
}

void SetJournalWatch(std::function<void(const QString& file, JournalStep step)> watch) { Watch() = std::move(watch); }
