#include "platform/KeptJournals.h"

#include <fcntl.h>
#include <sys/stat.h>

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
  ForEachName(folder, [&](const QString& name) {
    struct stat st {};
    // Most names are not a journal's: they are passed over before the
    // pattern is made.
    if (name.startsWith(journal) && IsDatedName(name, journal, BesideDamagePattern()) &&
        ::lstat(QFile::encodeName(folder + name).constData(), &st) == 0 && S_ISREG(st.st_mode))
      kept.push_back({st.st_ctim, folder + name});
    return true;
  });
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.tv_sec, a.first.tv_nsec) > std::tie(b.first.tv_sec, b.first.tv_nsec);
  });
  QStringList paths;
  for (const auto& k : kept) paths << k.second;
  return paths;
}

bool EndKeptBesideDamage(const QString& kept) { return !RenameKept(kept, kSinceWhole).isEmpty(); }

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
