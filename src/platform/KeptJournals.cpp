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
#include <tuple>
#include <utility>
#include <vector>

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

// Renames the kept journal `kept`, adding `words` after what its name says
// it is; nothing replaced, the folder flushed. Its new path; empty where it
// was not renamed.
QString RenameKept(const QString& kept, const QString& words) {
  const QFileInfo info(kept);
  QString name = info.fileName();
  const qsizetype at = name.lastIndexOf(kBesideDamage);
  if (at < 0) return {};
  const qsizetype restoring =
      name.mid(at + kBesideDamage.size()).startsWith(kARestoreWasWriting) ? kARestoreWasWriting.size() : 0;
  name.insert(at + kBesideDamage.size() + restoring, words);
  const QString renamed = info.absolutePath() + QLatin1Char('/') + name;
  if (::renameat2(AT_FDCWD, QFile::encodeName(kept).constData(), AT_FDCWD, QFile::encodeName(renamed).constData(),
                  RENAME_NOREPLACE) != 0)
    return {};
  (void)SyncToDisk(info.absolutePath());
  return renamed;
}

// The journal's name a kept name (without its folder) of a journal kept
// beside a damaged file begins with; empty where it is no such name.
QString JournalOfKept(const QString& name) {
  const qsizetype at = name.lastIndexOf(QStringLiteral(" (") + kBesideDamage);
  return at > 0 ? name.left(at) : QString();
}

// What the symbolic link `link` names (its target as written); empty where
// no link stands under the name or it cannot be read.
QString LinkTarget(const QByteArray& link) {
  char target[4096];
  const ssize_t n = ::readlink(link.constData(), target, sizeof target);
  if (n <= 0 || size_t(n) >= sizeof target) return {};
  return QFile::decodeName(QByteArray(target, qsizetype(n)));
}

// Removes the link `link` where it still names `target` (read again just
// before), where this desk may.
void RemoveLinkNaming(const QByteArray& link, const QString& target) {
  if (target.isEmpty() || LinkTarget(link) != target) return;
  if (::unlink(link.constData()) == 0) (void)SyncToDisk(QFileInfo(QFile::decodeName(link)).absolutePath());
}

// The link's path beside a kept journal `kept` of a damaged file; empty
// where `kept` is no such journal's name.
QString LinkBesideKept(const QString& kept) {
  const QFileInfo info(kept);
  const QString journal = JournalOfKept(info.fileName());
  return journal.isEmpty() ? QString() : info.absolutePath() + QLatin1Char('/') + KeptClosedLinkName(journal);
}

}  // namespace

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

QStringList KeptBesideDamage(const QString& file) {
  const QString folder = QFileInfo(file).absolutePath() + QLatin1Char('/');
  const QString journal = QFileInfo(file).fileName() + QStringLiteral("-journal");
  std::vector<std::pair<struct timespec, QString>> kept;
  const auto add = [&](const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
      kept.push_back({st.st_ctim, path});
  };
  ForEachName(folder, [&](const QString& name) {
    // Most names are not a journal's: they are passed over before the
    // pattern is made.
    if (name.startsWith(journal) && IsDatedName(name, journal, BesideDamagePattern())) add(folder + name);
    return true;
  });
  const KeptLinkLook link = KeptByLink(file);
  if (link.state == KeptLinkLook::State::Kept &&
      std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.second == link.kept; }))
    add(link.kept);
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.tv_sec, a.first.tv_nsec) > std::tie(b.first.tv_sec, b.first.tv_nsec);
  });
  QStringList paths;
  for (const auto& k : kept) paths << k.second;
  return paths;
}

bool EndKeptBesideDamage(const QString& kept) {
  if (RenameKept(kept, kSinceWhole).isEmpty()) return false;
  KeptLeftItsName(kept);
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
  if (renamed.isEmpty()) return kept;
  if (LinkTarget(QFile::encodeName(LinkBesideKept(kept))) == QFileInfo(kept).fileName())
    (void)LinkKeptBesideDamage(renamed);
  return renamed;
}

QString KeptClosedLinkName(const QString& journalName) {
  return QStringLiteral("%1 (%2)").arg(journalName, kBesideDamage);
}

bool IsKeptClosedLinkName(const QString& name, const QString& journalName) {
  return name == KeptClosedLinkName(journalName);
}

QString KeptClosedLink(const QString& file) {
  const QFileInfo info(file);
  return info.absolutePath() + QLatin1Char('/') + KeptClosedLinkName(info.fileName() + QStringLiteral("-journal"));
}

bool LinkKeptBesideDamage(const QString& kept) {
  const QString link = LinkBesideKept(kept);
  if (link.isEmpty()) return false;
  const QString folder = QFileInfo(link).absolutePath();
  const QByteArray to = QFile::encodeName(link), target = QFile::encodeName(QFileInfo(kept).fileName());
  // A name of this process's own, so that two desks making the link at once
  // do not meet; a killed run's goes as the program's abandoned files go.
  const QByteArray part = QFile::encodeName(PartName(link + QStringLiteral(".%1").arg(::getpid())));
  for (int tries = 0; tries < 3; ++tries) {
    struct stat st {};
    if (::lstat(part.constData(), &st) == 0 && S_ISLNK(st.st_mode)) (void)::unlink(part.constData());
    if (::symlink(target.constData(), part.constData()) != 0) return false;
    if (::rename(part.constData(), to.constData()) == 0) {
      (void)SyncToDisk(folder);
      return true;
    }
    const int error = errno;
    (void)::unlink(part.constData());
    // Taken away meanwhile by another desk's clean-up: made again.
    if (error != ENOENT) return false;
  }
  return false;
}

KeptLinkLook KeptByLink(const QString& file) {
  using State = KeptLinkLook::State;
  const QByteArray link = QFile::encodeName(KeptClosedLink(file));
  struct stat st {};
  if (::lstat(link.constData(), &st) != 0) return {};
  const QString name = LinkTarget(link);
  const QString journal = QFileInfo(file).fileName() + QStringLiteral("-journal");
  // Only a name in the same folder: nothing outside it is ever read as a
  // kept journal.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || !IsDatedName(name, journal, BesideDamagePattern()))
    return {State::Nothing, {}};
  const QString kept = QFileInfo(file).absolutePath() + QLatin1Char('/') + name;
  if (::lstat(QFile::encodeName(kept).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {State::Nothing, {}};
  return {State::Kept, kept};
}

void KeptLeftItsName(const QString& kept) {
  if (const QString link = LinkBesideKept(kept); !link.isEmpty())
    RemoveLinkNaming(QFile::encodeName(link), QFileInfo(kept).fileName());
}

void RemoveKeptLinkNamingNothing(const QString& file) {
  const QByteArray link = QFile::encodeName(KeptClosedLink(file));
  const QString target = LinkTarget(link);
  if (!target.isEmpty() && KeptByLink(file).state == KeptLinkLook::State::Nothing) RemoveLinkNaming(link, target);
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
  const QDateTime when = QDateTime::currentDateTime();
  QByteArray kept;
  int moved = -1;
  for (int number = 1; number < 100 && moved != 0; ++number) {
    kept = QFile::encodeName(folder + KeptJournalName(QFileInfo(journal).fileName(), when, number, words.kept));
    moved = ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, kept.constData(), RENAME_NOREPLACE);
    // A file system that cannot refuse to replace: a name nothing stands under.
    if (moved != 0 && errno == EINVAL) {
      struct stat taken {};
      if (::lstat(kept.constData(), &taken) == 0) {
        errno = EEXIST;
        continue;
      }
      moved = ::rename(name.constData(), kept.constData());
    }
    if (moved != 0 && errno != EEXIST) break;
  }
  if (moved != 0) {
    *refusal = CannotKeepAside(name, judged.st_uid, words, errno);
    return false;
  }
  (void)SyncToDisk(QFileInfo(journal).absolutePath());
  if (words.kept == AsideWords::Kept::BesideDamage) (void)LinkKeptBesideDamage(QFile::decodeName(kept));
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
