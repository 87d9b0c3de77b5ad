#include "platform/KeptJournals.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

QString KeptJournalName(const QString& journalName, const QDateTime& when, int number) {
  const QString stamp = QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd hh-mm-ss AP"));
  const QString count = number > 1 ? QStringLiteral(", %1").arg(number) : QString();
  return QStringLiteral("%1 (not its own, %2%3)").arg(journalName, stamp, count);
}

bool IsKeptJournalName(const QString& name, const QString& journalName) {
  static const QRegularExpression tail(
      QStringLiteral("^ \\(not its own, [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2} (AM|PM)(, [0-9]+)?\\)$"));
  return name.startsWith(journalName) && tail.match(name.mid(journalName.size())).hasMatch();
}

namespace {

// The journals being taken back, with the words to tell once the engine has
// removed each, and the words to tell.
struct Notices {
  std::mutex mutex;
  std::map<QByteArray, QStringList> open;
  QStringList told;
};

Notices& TheNotices() {
  static auto* notices = new Notices;  // never destroyed: connections close at exit
  return *notices;
}

// Who may move a file of `owner` out of the folder of `name` where this desk
// may not: by the folder's sticky bit, the file's owner, the folder's or
// root; else whoever may write the folder.
QString WhoMayMove(const QByteArray& name, uid_t owner) {
  const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
  struct stat st {};
  if (::stat(folder.constData(), &st) == 0 && (st.st_mode & S_ISVTX) &&
      ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0) {
    const QString file = UserCalled(owner);
    if (st.st_uid == 0) return QStringLiteral("its owner (%1) or the system's administrator (root)").arg(file);
    return QStringLiteral("its owner (%1), the owner of its folder (%2) or the system's administrator (root)")
        .arg(file, UserName(st.st_uid));
  }
  return QStringLiteral("a user who may write its folder %1, or the system's administrator (root),").arg(Shown(folder));
}

}  // namespace

QString Shown(const QByteArray& name) { return QDir::toNativeSeparators(QFile::decodeName(name)); }

QString UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QStringLiteral("user %1").arg(uid);
}

QString UserCalled(uid_t uid) { return uid == 0 ? QStringLiteral("root") : UserName(uid); }

QString DeskOf(uid_t uid) {
  if (uid == 0) return QStringLiteral("the desk of the system's administrator (root)");
  return QStringLiteral("the desk of %1").arg(UserName(uid));
}

QString WhoCan(uid_t owner) {
  if (owner == 0) return QStringLiteral("the system's administrator (root)");
  return DeskOf(owner) + QStringLiteral(", or the system's administrator (root)");
}

QString WhyNotRemovable(const QByteArray& name, uid_t owner) {
  const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
  struct stat st {};
  if (::stat(folder.constData(), &st) != 0) return {};
  if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
    return QStringLiteral("this desk may not write its folder %1").arg(Shown(folder));
  const uid_t me = ::geteuid();
  if ((st.st_mode & S_ISVTX) && me != 0 && me != owner && me != st.st_uid)
    return QStringLiteral("its folder %1 lets only the owner of a file in it, the folder's owner or root remove it")
        .arg(Shown(folder));
  return {};
}

void SyncFolderOf(const QByteArray& name) {
  const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

AsideWords NotItsOwn(const QByteArray& name, const QByteArray& database, const QString& why, const QString& advice) {
  return {QStringLiteral("%1 stood beside the tax collector data file %2 under the name of its journal, but it was not "
                         "that file's journal: %3.")
              .arg(Shown(name), Shown(database), why),
          QStringLiteral("%1 stands beside the tax collector data file %2 under the name of its journal, but it is not "
                         "that file's journal: %3.")
              .arg(Shown(name), Shown(database), why),
          advice};
}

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
    kept = QFile::encodeName(folder + KeptJournalName(QFileInfo(journal).fileName(), when, number));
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
    QString cannot = WhyNotRemovable(name, judged.st_uid);
    if (cannot.isEmpty()) cannot = QString::fromLocal8Bit(std::strerror(errno));
    *refusal = QStringLiteral(
                   "%1 This desk cannot keep it aside: %2. It was left as it is, and the program cannot use the "
                   "data file while it stands there: %3 may move it.")
                   .arg(words.is, cannot, WhoMayMove(name, judged.st_uid));
    return false;
  }
  SyncFolderOf(name);
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  TheNotices().told << QStringLiteral(
                           "%1 It was not taken back into the data file, which was used as it is; it is kept as %2.")
                               .arg(words.was, Shown(kept)) +
                           (words.advice.isEmpty() ? QString() : QLatin1Char(' ') + words.advice);
  return true;
}

void NoteOnTakingBack(const QByteArray& name, const QString& words) {
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  TheNotices().open[name] << words;
}

void TellOnRemoval(const QByteArray& name, bool removed) {
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  Notices& notices = TheNotices();
  if (const auto open = notices.open.find(name); open != notices.open.end()) {
    if (removed) notices.told << open->second;
    notices.open.erase(open);
  }
}

QStringList TakeJournalNotices() {
  std::lock_guard<std::mutex> lock(TheNotices().mutex);
  return std::exchange(TheNotices().told, {});
}
