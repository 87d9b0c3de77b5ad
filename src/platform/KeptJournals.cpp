#include "platform/KeptJournals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "core/SystemWords.h"
#include "platform/JournalFiles.h"
#include "platform/JournalWords.h"
#include "platform/PartFiles.h"

namespace {

// "<name> (<what>, <date and time>[, <number>])", and whether a name is one.
QString DatedName(const QString& name, const QString& what, const QDateTime& when, int number) {
  const QString stamp = QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd hh-mm-ss AP"));
  const QString count = number > 1 ? QStringLiteral(", %1").arg(number) : QString();
  return QStringLiteral("%1 (%2, %3%4)").arg(name, what, stamp, count);
}
bool IsDatedName(const QString& name, const QString& of, const QString& whats) {
  const QRegularExpression tail(QStringLiteral("^ \\((%1), [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2} "
                                               "(AM|PM)(, [0-9]+)?\\)$")
                                    .arg(whats));
  return name.startsWith(of) && tail.match(name.mid(of.size())).hasMatch();
}

const QString kBesideDamage = QStringLiteral("kept at the administrator's word beside a damaged file");
// Said of such a journal where the change it keeps part made wrote a
// restore's new mark into the file (a restore's own journal).
const QString kARestoreWasWriting = QStringLiteral(" a restore was writing");
const QString kSinceWhole = QStringLiteral(", since restored or found whole");
// Every name a journal kept beside a damaged file may bear, as a pattern.
QString BesideDamagePattern() {
  return kBesideDamage + QStringLiteral("(") + kARestoreWasWriting + QStringLiteral(")?");
}

// Renames `from` to `to`, never replacing what stands there: on a file
// system that cannot refuse to replace, only where nothing stands there.
// -1 with errno as rename's (EEXIST where something stands there).
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return -1;
  struct stat taken {};
  if (::lstat(to.constData(), &taken) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.constData(), to.constData());
}

// Moves `from` under the name without a date `to` that keeps the district
// closed: where nothing stands there, or an earlier version's link there
// (replaced in the one move: the name never stands empty). -1 with errno
// EEXIST where a plain file stands there (another kept journal), EISDIR
// where anything else does, or as rename's.
int MoveUnderClosingName(const QByteArray& from, const QByteArray& to) {
  struct stat there {};
  if (::lstat(to.constData(), &there) != 0) return RenameNoReplace(from, to);
  if (S_ISLNK(there.st_mode)) return ::rename(from.constData(), to.constData());
  errno = S_ISREG(there.st_mode) ? EEXIST : EISDIR;
  return -1;
}

// The journal's name a kept name (without its folder) of a journal kept
// beside a damaged file begins with, under a date or not; empty where it is
// no such name.
QString JournalOfKept(const QString& name) {
  const qsizetype at = name.lastIndexOf(QStringLiteral(" (") + kBesideDamage);
  return at > 0 ? name.left(at) : QString();
}

// When the kept journal `path` was kept: the last change of its entry (its
// move under its name); now where it cannot be looked at.
QDateTime KeptWhen(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return QDateTime::currentDateTime();
  return QDateTime::fromMSecsSinceEpoch(qint64(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000);
}

// Renames the kept journal `kept`, adding `words` after what its name says
// it is (kARestoreWasWriting, kSinceWhole); nothing replaced, the folder
// flushed. One under its name without a date that still keeps the district
// closed takes the other such name where nothing stands there, else a dated
// name. Its new path; empty where it was not renamed.
QString RenameKept(const QString& kept, const QString& words) {
  const QFileInfo info(kept);
  QString name = info.fileName();
  const QString journal = JournalOfKept(name);
  if (journal.isEmpty()) return {};
  const QString folder = info.absolutePath() + QLatin1Char('/');
  const QByteArray from = QFile::encodeName(kept);
  const auto renamed = [&](const QString& to) {
    if (RenameNoReplace(from, QFile::encodeName(to)) != 0) return false;
    (void)SyncToDisk(info.absolutePath());
    return true;
  };
  if (IsKeptClosingName(name, journal)) {
    const bool writing = KeptWhereARestoreWasWriting(kept) || words == kARestoreWasWriting;
    if (words == kARestoreWasWriting && renamed(folder + KeptClosingName(journal, true)))
      return folder + KeptClosingName(journal, true);
    const QString what =
        kBesideDamage + (writing ? kARestoreWasWriting : QString()) + (words == kSinceWhole ? words : QString());
    const QDateTime when = KeptWhen(from);
    for (int number = 1; number < 100; ++number) {
      const QString to = folder + DatedName(journal, what, when, number);
      if (renamed(to)) return to;
      if (errno != EEXIST) break;
    }
    return {};
  }
  const qsizetype at = name.lastIndexOf(kBesideDamage);
  const qsizetype restoring =
      name.mid(at + kBesideDamage.size()).startsWith(kARestoreWasWriting) ? kARestoreWasWriting.size() : 0;
  name.insert(at + kBesideDamage.size() + restoring, words);
  return renamed(folder + name) ? folder + name : QString();
}

// What the symbolic link `link` names (its target as written); empty where
// no link stands under the name or it cannot be read.
QString LinkTarget(const QByteArray& link) {
  char target[4096];
  const ssize_t n = ::readlink(link.constData(), target, sizeof target);
  if (n <= 0 || size_t(n) >= sizeof target) return {};
  return QFile::decodeName(QByteArray(target, qsizetype(n)));
}

// Whether `path` is a plain file (a link is not followed).
bool PlainFileAt(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The kept journal an earlier version's link under the first name beside
// `file` names: a plain file in the same folder under a dated name of a
// journal kept closing; empty where none stands so.
QString KeptByEarlierLink(const QString& file) {
  const QString name = LinkTarget(QFile::encodeName(KeptClosing(file)));
  const QString journal = QFileInfo(file).fileName() + QStringLiteral("-journal");
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || !IsDatedName(name, journal, BesideDamagePattern()))
    return {};
  const QString kept = QFileInfo(file).absolutePath() + QLatin1Char('/') + name;
  return PlainFileAt(kept) ? kept : QString();
}

// The database file a journal's path (under any kept name) is beside.
QString FileOfKept(const QString& kept) {
  const QFileInfo info(kept);
  const QString journal = JournalOfKept(info.fileName());
  const QString ending = QStringLiteral("-journal");
  if (!journal.endsWith(ending)) return {};
  return info.absolutePath() + QLatin1Char('/') + journal.left(journal.size() - ending.size());
}

}  // namespace

QString KeptNotePath(const QString& file) {
  const QFileInfo info(file);
  return info.absolutePath() + QLatin1Char('/') + KeptNoteName(info.fileName() + QStringLiteral("-journal"));
}

QString KeptJournalName(const QString& journalName, const QDateTime& when, int number, AsideWords::Kept kept) {
  using K = AsideWords::Kept;
  const QString what = kept == K::NotItsOwn                 ? QStringLiteral("not its own")
                       : kept == K::ItsOwn                  ? QStringLiteral("kept aside")
                       : kept == K::AtTheAdministratorsWord ? QStringLiteral("kept at the administrator's word")
                       : kept == K::BesideDamage            ? kBesideDamage
                                                            : kBesideDamage + kSinceWhole;
  return DatedName(journalName, what, when, number);
}

bool IsKeptJournalName(const QString& name, const QString& journalName) {
  return IsDatedName(name, journalName,
                     QStringLiteral("not its own|kept aside|kept at the administrator's word|") +
                         BesideDamagePattern() + QStringLiteral("(") + kSinceWhole + QStringLiteral(")?"));
}

QStringList KeptBesideDamage(const QString& file, bool* listed) {
  const QString folder = QFileInfo(file).absolutePath() + QLatin1Char('/');
  const QString journal = QFileInfo(file).fileName() + QStringLiteral("-journal");
  // Those under the names without a date first, then the others; each
  // newest first.
  std::vector<std::tuple<bool, struct timespec, QString>> kept;
  const auto add = [&](const QString& path, bool dated) {
    struct stat st {};
    if (std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return std::get<2>(k) == path; })) return;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
      kept.push_back({dated, st.st_ctim, path});
  };
  add(KeptClosing(file), false);
  add(KeptClosing(file, true), false);
  if (const QString linked = KeptByEarlierLink(file); !linked.isEmpty()) add(linked, true);
  const bool read = ForEachName(folder, [&](const QString& name) {
    // Most names are not a journal's: they are passed over before the
    // pattern is made.
    if (name.startsWith(journal) && IsDatedName(name, journal, BesideDamagePattern())) add(folder + name, true);
    return true;
  });
  if (listed) *listed = read;
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    const struct timespec &x = std::get<1>(a), &y = std::get<1>(b);
    return std::make_tuple(!std::get<0>(a), x.tv_sec, x.tv_nsec) >
           std::make_tuple(!std::get<0>(b), y.tv_sec, y.tv_nsec);
  });
  QStringList paths;
  for (const auto& k : kept) paths << std::get<2>(k);
  return paths;
}

bool EndKeptBesideDamage(const QString& kept) {
  if (RenameKept(kept, kSinceWhole).isEmpty()) return false;
  if (const QString file = FileOfKept(kept);
      !file.isEmpty() &&
      IsKeptClosingName(QFileInfo(kept).fileName(), QFileInfo(file).fileName() + QStringLiteral("-journal")))
    RemoveKeptNote(file);
  return true;
}

bool KeptWhereARestoreWasWriting(const QString& kept) {
  const QString name = QFileInfo(kept).fileName();
  const qsizetype at = name.lastIndexOf(kBesideDamage);
  return at >= 0 && name.mid(at + kBesideDamage.size()).startsWith(kARestoreWasWriting);
}

QString KeepWhereARestoreWasWriting(const QString& kept) {
  if (KeptWhereARestoreWasWriting(kept)) return kept;
  const QString renamed = RenameKept(kept, kARestoreWasWriting);
  return renamed.isEmpty() ? kept : renamed;
}

QString KeptClosingName(const QString& journalName, bool aRestoreWasWriting) {
  return QStringLiteral("%1 (%2%3)")
      .arg(journalName, kBesideDamage, aRestoreWasWriting ? kARestoreWasWriting : QString());
}

bool IsKeptClosingName(const QString& name, const QString& journalName) {
  return name == KeptClosingName(journalName) || name == KeptClosingName(journalName, true);
}

QString KeptClosing(const QString& file, bool aRestoreWasWriting) {
  const QFileInfo info(file);
  return info.absolutePath() + QLatin1Char('/') +
         KeptClosingName(info.fileName() + QStringLiteral("-journal"), aRestoreWasWriting);
}

QString KeptUnderItsName(const QString& file) {
  for (const bool writing : {false, true})
    if (const QString kept = KeptClosing(file, writing); PlainFileAt(kept)) return kept;
  return KeptByEarlierLink(file);
}

QString BringKeptToItsName(const QString& kept) {
  const QString file = FileOfKept(kept);
  if (file.isEmpty()) return kept;
  const QString folder = QFileInfo(kept).absolutePath();
  const QByteArray link = QFile::encodeName(KeptClosing(file));
  const auto linkNamesNone = [&] {
    struct stat st {};
    return ::lstat(link.constData(), &st) == 0 && S_ISLNK(st.st_mode) && KeptByEarlierLink(file).isEmpty();
  };
  QString brought = kept;
  if (!IsKeptClosingName(QFileInfo(kept).fileName(), QFileInfo(file).fileName() + QStringLiteral("-journal"))) {
    const QString to = KeptClosing(file, KeptWhereARestoreWasWriting(kept));
    if (MoveUnderClosingName(QFile::encodeName(kept), QFile::encodeName(to)) == 0) {
      (void)SyncToDisk(folder);
      brought = to;
    }
  }
  if (linkNamesNone() && ::unlink(link.constData()) == 0) (void)SyncToDisk(folder);
  return brought;
}

QString KeptNoteName(const QString& journalName) {
  return QStringLiteral("%1 (%2, the data file as it was kept)").arg(journalName, kBesideDamage);
}

bool IsKeptNoteName(const QString& name, const QString& journalName) { return name == KeptNoteName(journalName); }

bool NoteTheFileAsKept(const QString& kept, const QString& file) {
  struct stat look {};
  const QByteArray journal = DigestOfFile(kept), digest = DigestOfFile(file, &look);
  const QString beside = QFileInfo(file).canonicalFilePath();
  if (journal.isEmpty() || digest.isEmpty() || beside.isEmpty()) return false;
  const QByteArray text = "journal " + journal.toHex() + "\nsize " + QByteArray::number(qint64(look.st_size)) +
                          "\nfile " + digest.toHex() + "\npath " + QFile::encodeName(beside).toPercentEncoding("/") +
                          "\n";
  OwnFile note(PartName(KeptNotePath(file)));
  if (!note.isOpen() || !note.write(text) || !note.sync()) {
    note.discard();
    return false;
  }
  return note.replace(KeptNotePath(file));
}

std::optional<KeptNote> ReadKeptNote(const QString& file) {
  const int fd = OpenPlainFileToRead(KeptNotePath(file));
  if (fd < 0) return std::nullopt;
  // Room for the longest path a note names, percent-encoded.
  QByteArray bytes(16384, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  bytes.truncate(qsizetype(n));
  KeptNote note;
  bool sized = false;
  for (const QByteArray& line : bytes.split('\n')) {
    const qsizetype space = line.indexOf(' ');
    const QByteArray key = line.left(space), value = line.mid(space + 1);
    if (key == "journal") note.journalDigest = QByteArray::fromHex(value);
    if (key == "file") note.fileDigest = QByteArray::fromHex(value);
    if (key == "size") note.fileSize = value.toLongLong(&sized);
    if (key == "path") note.path = QFile::decodeName(QByteArray::fromPercentEncoding(value));
  }
  if (!sized || note.journalDigest.size() != 32 || note.fileDigest.size() != 32) return std::nullopt;
  return note;
}

bool KeptNoteStands(const QString& file) { return PlainFileAt(KeptNotePath(file)); }

void RemoveKeptNote(const QString& file) {
  const QByteArray note = QFile::encodeName(KeptNotePath(file));
  struct stat st {};
  if (::lstat(note.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(note.constData()) == 0)
    (void)SyncToDisk(QFileInfo(file).absolutePath());
}

QString PutKeptJournalBack(const QString& kept, const QString& file, const struct stat& journal,
                           const struct stat& fileLook, const QByteArray& digest,
                           const std::optional<struct stat>& emptyStanding, struct stat* there, bool* stranded) {
  *stranded = false;
  const QByteArray name = QFile::encodeName(file + QStringLiteral("-journal"));
  const QByteArray keptName = QFile::encodeName(kept);
  const QString folder = QFileInfo(file).absolutePath();
  const QString shownKept = Shown(keptName), shownJournal = Shown(name);
  const QString changed =
      QStringLiteral("the kept journal %1 or the data file changed since the program judged them").arg(shownKept);
  const QString standsThere =
      QStringLiteral("a journal stands beside the data file under the name of its journal, %1").arg(shownJournal);
  // A file under the journal's name holding no change is set aside as the
  // engine would, where it is still the one looked at; anything else there
  // keeps the kept journal where it is.
  struct stat now {};
  if (::lstat(name.constData(), &now) == 0) {
    if (!emptyStanding || !Unchanged(now, *emptyStanding)) return standsThere;
    if (::unlink(name.constData()) != 0)
      return QStringLiteral(
                 "the file %1, which holds no change, could not be removed from under the journal's name (%2)")
          .arg(shownJournal, SystemReason(errno));
    (void)SyncToDisk(folder);
  }
  struct stat fileNow {};
  if (::lstat(keptName.constData(), &now) != 0 || !Unchanged(now, journal) ||
      ::stat(QFile::encodeName(file).constData(), &fileNow) != 0 || !Unchanged(fileNow, fileLook))
    return changed;
  if (RenameNoReplace(keptName, name) != 0) {
    const int error = errno;
    if (error == EEXIST) return standsThere;
    return QStringLiteral("the kept journal %1 could not be put back under the name %2 (%3)")
        .arg(shownKept, shownJournal, SystemReason(error));
  }
  (void)SyncToDisk(folder);
  // The journal as it stands under its own name now (the rename changed the
  // time of its last change), its bytes the ones judged: else it goes back
  // where it was kept.
  bool same = ::lstat(name.constData(), there) == 0 && there->st_dev == journal.st_dev &&
              there->st_ino == journal.st_ino && there->st_size == journal.st_size;
  same = same && ::stat(QFile::encodeName(file).constData(), &fileNow) == 0 && Unchanged(fileNow, fileLook);
  if (same) {
    struct stat read {};
    same = DigestOfFile(QFile::decodeName(name), &read) == digest && Unchanged(read, *there);
  }
  if (same) {
    RemoveKeptNote(file);
    return {};
  }
  if (RenameNoReplace(name, keptName) == 0) {
    (void)SyncToDisk(folder);
    return changed;
  }
  *stranded = true;
  return changed;
}

QString EmptiedFileCopyName(const QString& fileName, const QDateTime& when, int number) {
  return DatedName(fileName, QStringLiteral("before it was emptied"), when, number);
}

bool IsEmptiedFileCopyName(const QString& name, const QString& fileName) {
  return IsDatedName(name, fileName, QStringLiteral("before it was emptied"));
}

QString NewestEmptiedFileCopy(const QString& file) {
  const QString fileName = QFileInfo(file).fileName();
  return NewestFileNamed(QFileInfo(file).absolutePath(),
                         [&](const QString& name) { return IsEmptiedFileCopyName(name, fileName); });
}

namespace {

// The journals being taken back, with the words to tell once the engine has
// removed each (or taken it back: `evenIfNotRemoved`), and the words to tell.
struct Noted {
  QString words;
  bool evenIfNotRemoved = false;
};
struct Notices {
  std::mutex mutex;
  std::map<QByteArray, std::vector<Noted>> open;
  QStringList told;
};

Notices& TheNotices() {
  static auto* notices = new Notices;  // never destroyed: connections close at exit
  return *notices;
}

}  // namespace

bool MoveJournalAside(const QByteArray& name, const struct stat& judged, const AsideWords& words, QString* refusal) {
  // What was judged must be what is moved.
  struct stat now {};
  if (::lstat(name.constData(), &now) != 0 || now.st_dev != judged.st_dev || now.st_ino != judged.st_ino) {
    errno = EAGAIN;
    return false;
  }
  const QString journal = QFile::decodeName(name);
  const QString folder = QFileInfo(journal).absolutePath() + QLatin1Char('/');
  const QString ending = QStringLiteral("-journal");
  const QString file = journal.endsWith(ending) ? journal.left(journal.size() - ending.size()) : QString();
  const QDateTime when = QDateTime::currentDateTime();
  QByteArray kept;
  int moved = -1;
  // Beside a damaged file, under the name without a date that keeps the
  // district closed, an earlier version's link there replaced in the one
  // move; where another kept journal stands there (it keeps the district
  // closed already), under a dated name. Anything else there, or a move
  // refused, and it is not kept aside.
  if (words.kept == AsideWords::Kept::BesideDamage && !file.isEmpty()) {
    kept = QFile::encodeName(KeptClosing(file));
    moved = MoveUnderClosingName(name, kept);
    if (moved != 0 && errno != EEXIST) {
      *refusal = CannotKeepAside(name, judged.st_uid, words, errno);
      return false;
    }
  }
  for (int number = 1; number < 100 && moved != 0; ++number) {
    kept = QFile::encodeName(folder + KeptJournalName(QFileInfo(journal).fileName(), when, number, words.kept));
    moved = RenameNoReplace(name, kept);
    if (moved != 0 && errno != EEXIST) break;
  }
  if (moved != 0) {
    *refusal = CannotKeepAside(name, judged.st_uid, words, errno);
    return false;
  }
  (void)SyncToDisk(QFileInfo(journal).absolutePath());
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  TheNotices().told << QStringLiteral("%1 It was not taken back into the data file%2; it is kept as %3.")
                               .arg(words.was, words.fileUsed ? QStringLiteral(", which was used as it is") : QString(),
                                    Shown(kept)) +
                           (words.advice.isEmpty() ? QString() : QLatin1Char(' ') + words.advice);
  return true;
}

void NoteOnTakingBack(const QByteArray& name, const QString& words, bool evenIfNotRemoved) {
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  TheNotices().open[name].push_back({words, evenIfNotRemoved});
}

void TellOnRemoval(const QByteArray& name, bool removed) {
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  Notices& notices = TheNotices();
  if (const auto open = notices.open.find(name); open != notices.open.end()) {
    for (const Noted& noted : open->second)
      if (removed || noted.evenIfNotRemoved) notices.told << noted.words;
    notices.open.erase(open);
  }
}

QStringList TakeJournalNotices() {
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  return std::exchange(TheNotices().told, {});
}

void ForgetJournalNotices() {
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  TheNotices().open.clear();
  TheNotices().told.clear();
}
