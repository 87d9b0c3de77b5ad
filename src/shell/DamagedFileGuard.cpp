#include "shell/DamagedFileGuard.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <mutex>
#include <optional>

#include "core/SystemWords.h"
#include "db/Db.h"
#include "db/JournalFormat.h"
#include "platform/JournalFiles.h"
#include "platform/JournalQuestion.h"
#include "platform/JournalView.h"
#include "platform/KeptJournals.h"
#include "platform/PartFiles.h"
#include "platform/StandingJournal.h"
#include "shell/MainMenu.h"

namespace {

// What a kept journal says of the file before the change it keeps: the
// restore's mark its copy of the file's first page bears, read as the engine
// would take it back (pages of `pageSize`). nullopt where it holds no first
// page, or cannot be read here.
std::optional<int> MarkBeforeTheKeptChange(const QString& kept, quint32 pageSize) {
  const int fd = OpenPlainFileToRead(kept);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<int> mark;
  if (::fstat(fd, &st) == 0) {
    const JournalPlayback playback = ReadJournalPlayback(ReadsOf(fd), qint64(st.st_size), pageSize);
    if (playback.firstPage)
      if (const std::optional<quint32> before = RestoreMarkOf(*playback.firstPage)) mark = int(*before);
  }
  ::close(fd);
  return mark;
}

// The file read as an unchanging file (nothing written, no journal looked
// at, no lock taken, and through the engine, so that no lock this process
// holds on it is let go), on a connection of its own, not as a district (a
// file whose schema the engine cannot read is read all the same): its
// restore's mark and page size, and where asked, the engine's full check
// (every page, and every index held against its table), empty where it
// finds the file whole, else its first finding. A file the engine cannot
// read at all has no mark: its refusal is the finding.
struct FileAsItStands {
  bool read = false;  // false: this desk could not open it
  std::optional<int> mark;
  quint32 pageSize = 0;
  QString finding;
};

FileAsItStands ReadAsItStands(const QString& file, bool check) {
  FileAsItStands found;
  sqlite3* handle = nullptr;
  const QByteArray uri = SqliteUri(file, "mode=ro&immutable=1").toUtf8();
  if (sqlite3_open_v2(uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    return found;
  }
  found.read = true;
  sqlite3_extended_result_codes(handle, 1);
  // One row's first column, or the engine's refusal in `*refused`.
  const auto ask = [&](const char* sql, QString* refused) -> std::optional<QString> {
    sqlite3_stmt* statement = nullptr;
    std::optional<QString> answer;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    else
      *refused = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    return answer;
  };
  QString refused;
  if (const std::optional<QString> mark = ask("PRAGMA user_version", &refused)) found.mark = mark->toInt();
  if (const std::optional<QString> size = ask("PRAGMA page_size", &refused)) found.pageSize = size->toUInt();
  if (check) {
    TellCheckProgressOn(handle);
    if (const std::optional<QString> verdict = ask("PRAGMA integrity_check(1)", &refused)) {
      if (*verdict != QLatin1String("ok")) found.finding = CheckFinding(*verdict);
    } else {
      found.finding = refused;
    }
  }
  sqlite3_close(handle);
  return found;
}

// The kept journals' marks, as this process read them, with each journal's
// look then (Unchanged: a kept journal is never written).
struct MarksRead {
  std::mutex mutex;
  QHash<QString, std::pair<struct stat, std::optional<int>>> marks;
};
MarksRead& TheMarks() {
  static auto* marks = new MarksRead;
  return *marks;
}

std::optional<int> KeptMark(const QString& kept, quint32 pageSize) {
  struct stat look {};
  if (::lstat(QFile::encodeName(kept).constData(), &look) != 0) return std::nullopt;
  {
    std::lock_guard<std::mutex> lock(TheMarks().mutex);
    if (const auto it = TheMarks().marks.constFind(kept);
        it != TheMarks().marks.constEnd() && Unchanged(it->first, look))
      return it->second;
  }
  const std::optional<int> mark = MarkBeforeTheKeptChange(kept, pageSize);
  std::lock_guard<std::mutex> lock(TheMarks().mutex);
  TheMarks().marks.insert(kept, {look, mark});
  return mark;
}

}  // namespace

QString DamagedBesideKeptText(const QString& path, const QString& finding, const QString& kept) {
  return QStringLiteral("%1 is damaged: the engine's check of it says \"%2\".").arg(path, finding) +
         (kept.isEmpty()
              ? QString()
              : QStringLiteral(" The journal of the change a desk was making when it stopped was kept aside beside "
                               "it at the administrator's word, as %1: the data file keeps that change part made "
                               "(a bill shown paid without its receipt, a receipt number given twice). That journal "
                               "keeps the district closed while the data file is damaged, and no desk opens the "
                               "district until one of two ways gives the data file back whole: a backup restored "
                               "into it, which any desk that may write the data file and its folder can do (offered "
                               "as the program starts, or through Restore Database); or the kept change taken back, "
                               "which the system's administrator can do at root's desk, where the program offers "
                               "it as it starts while the data file is as that change left it. The journal is to "
                               "stay where it is until then.")
                    .arg(QDir::toNativeSeparators(kept))) +
         NewestSafetyCopySentence(path);
}

namespace {

// A menu command as the menu shows it, without its access key.
QString MenuCaption(const char* name) {
  for (const MenuEntry& e : MainMenuEntries())
    if (qstrcmp(e.name, name) == 0) return QString::fromLatin1(e.caption).remove(QLatin1Char('&')).trimmed();
  return {};
}

}  // namespace

QString KeptClosedAtThisDeskText(const QString& words) {
  return words + QStringLiteral(
                     " This desk wrote nothing into it. Please restore a backup into the data file: %1 on the %2 "
                     "menu restores one at this desk, without closing the program, and the next start offers the "
                     "restore as well.")
                     .arg(MenuCaption("mnuUtilitiesRestore"), MenuCaption("mnuUtilities"));
}

DistrictGuardVerdict LookAtDistrictGuard(const QString& path, GuardLook look) {
  using State = DistrictGuardVerdict::State;
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty()) return {};
  QStringList kept;
  if (look == GuardLook::ByLink) {
    const KeptLinkLook link = KeptByLink(file);
    // A link that names nothing: its journal left its name (renamed where a
    // restore ended what it kept closed, or by another road) and another
    // may keep the file closed still; the folder tells, where it may be read.
    if (link.state == KeptLinkLook::State::Nothing) return LookAtDistrictGuard(path, GuardLook::WholeFolder);
    if (link.state == KeptLinkLook::State::Kept) kept << link.kept;
  } else {
    kept = KeptBesideDamage(file);
    if (kept.isEmpty()) RemoveKeptLinkNamingNothing(file);
  }
  if (kept.isEmpty()) return {};
  // Made where it is missing (kept by an earlier version): the next desk
  // finds it by the link's name alone.
  if (look == GuardLook::WholeFolder && !kept.contains(KeptByLink(file).kept)) (void)LinkKeptBesideDamage(kept.front());
  // A journal of a change standing beside the file is the file layer's to
  // judge first; the look is made again once it is taken back. Only one the
  // engine would take back: one that holds no change (empty, or its head
  // still zeroed, as a change stopped before its journal was first flushed
  // leaves it), or that this desk may not read, leaves the look to go on.
  if (AJournalOfAChangeStands(file)) return {State::NotJudged, {}, {}};
  // An empty file holds nothing to find whole or damaged: the start tells it
  // in its own words.
  if (QFileInfo(file).size() == 0) return {State::NotJudged, {}, {}};
  const FileAsItStands head = ReadAsItStands(file, false);
  if (!head.read) return {State::NotJudged, {}, {}};
  // The kept journals that still keep it closed: no restore written since
  // (the file bears the mark the page before the kept change bears), or
  // no such mark read.
  QStringList closing, restoredSince;
  for (const QString& k : kept) {
    const std::optional<int> before = KeptMark(k, head.pageSize ? head.pageSize : 4096);
    const bool markTells = before && head.mark && !KeptWhereARestoreWasWriting(k);
    (markTells && *before != *head.mark ? restoredSince : closing) << k;
  }
  for (const QString& k : restoredSince) (void)EndKeptBesideDamage(k);
  // Each journal kept closing is looked at by the link's name alone: where
  // the one it named ended, the folder tells whether another keeps it so.
  const auto ended = [&] {
    return look == GuardLook::ByLink ? LookAtDistrictGuard(path, GuardLook::WholeFolder) : DistrictGuardVerdict{};
  };
  if (closing.isEmpty()) return ended();
  const FileAsItStands checked = ReadAsItStands(file, true);
  if (!checked.read) return {State::NotJudged, {}, {}};
  if (checked.finding.isEmpty()) {
    for (const QString& k : closing) (void)EndKeptBesideDamage(k);
    return ended();
  }
  if (look == GuardLook::WholeFolder && !closing.contains(KeptByLink(file).kept))
    (void)LinkKeptBesideDamage(closing.front());
  return {State::Damaged, DamagedBesideKeptText(path, checked.finding, closing.front()), closing.front()};
}

QString KeptAsItsChangeWrote(const QString& file, const QString& kept) {
  const FileAsItStands head = ReadAsItStands(file, false);
  const std::optional<int> before = KeptMark(kept, head.pageSize ? head.pageSize : 4096);
  if (!head.read || !head.mark || !before || *before == *head.mark) return kept;
  return KeepWhereARestoreWasWriting(kept);
}

namespace {

// The words of a kept change not taken back.
QString NotTakenBack(const QString& why) {
  return QStringLiteral(
             "The kept change was not taken back: %1. Nothing was written into the data file, and the "
             "district stays closed.")
      .arg(why);
}

}  // namespace

KeptChangeOffer KeptChangeToTakeBack(const QString& path) {
  if (::geteuid() != 0) return {};
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty()) return {};
  struct stat standing {};
  if (::lstat(QFile::encodeName(file + QStringLiteral("-journal")).constData(), &standing) == 0) return {};
  const QStringList kept = KeptBesideDamage(file);
  if (kept.isEmpty() || KeptWhereARestoreWasWriting(kept.front())) return {};
  // No restore written since: the file bears the mark the page before the
  // kept change bears.
  const FileAsItStands head = ReadAsItStands(file, false);
  const std::optional<int> before = KeptMark(kept.front(), head.pageSize ? head.pageSize : 4096);
  if (!head.read || !head.mark || !before || *head.mark != *before) return {};
  const JudgedWhereItStands judged = JudgeJournalWhereItStands(kept.front(), file);
  if (!judged.judged || judged.ruling.decision != JournalDecision::AskAtRootsDesk || judged.ruling.damage.isEmpty() ||
      !judged.givesBackWhole)
    return {};
  return {kept.front(), judged.journal, judged.file, judged.digest};
}

QString PutKeptChangeBack(const QString& path, const KeptChangeOffer& offer) {
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty() || offer.kept.isEmpty()) return NotTakenBack(QStringLiteral("the data file cannot be found"));
  const QByteArray journal = QFile::encodeName(file + QStringLiteral("-journal"));
  const QByteArray kept = QFile::encodeName(offer.kept);
  const QString shownKept = QDir::toNativeSeparators(offer.kept);
  const QString shownJournal = QDir::toNativeSeparators(QFile::decodeName(journal));
  const QString changed =
      QStringLiteral("the kept journal %1 or the data file changed since the program judged them").arg(shownKept);
  const QString standsThere =
      QStringLiteral("a journal stands beside the data file under the name of its journal, %1").arg(shownJournal);
  // Nothing under the journal's name, and the kept journal and the file as
  // they were judged.
  struct stat now {};
  if (::lstat(journal.constData(), &now) == 0) return NotTakenBack(standsThere);
  struct stat fileNow {};
  if (::lstat(kept.constData(), &now) != 0 || !Unchanged(now, offer.journal) ||
      ::stat(QFile::encodeName(file).constData(), &fileNow) != 0 || !Unchanged(fileNow, offer.file))
    return NotTakenBack(changed);
  if (::renameat2(AT_FDCWD, kept.constData(), AT_FDCWD, journal.constData(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    if (error == EEXIST) return NotTakenBack(standsThere);
    return NotTakenBack(QStringLiteral("the kept journal %1 could not be put back under the name %2 (%3)")
                            .arg(shownKept, shownJournal, SystemReason(error)));
  }
  (void)SyncToDisk(QFileInfo(file).absolutePath());
  // The journal as it stands under its own name now (the rename changed the
  // time of its last change), its bytes the ones judged: else it goes back
  // where it was kept.
  struct stat there {};
  bool same = ::lstat(journal.constData(), &there) == 0 && there.st_dev == offer.journal.st_dev &&
              there.st_ino == offer.journal.st_ino && there.st_size == offer.journal.st_size;
  same = same && ::stat(QFile::encodeName(file).constData(), &fileNow) == 0 && Unchanged(fileNow, offer.file);
  if (same) {
    const int fd = OpenPlainFileToRead(QFile::decodeName(journal));
    struct stat read {};
    same = fd >= 0 && ::fstat(fd, &read) == 0 && Unchanged(read, there) && DigestOf(fd) == offer.digest;
    if (fd >= 0) ::close(fd);
  }
  if (!same) {
    if (::renameat2(AT_FDCWD, journal.constData(), AT_FDCWD, kept.constData(), RENAME_NOREPLACE) == 0) {
      (void)SyncToDisk(QFileInfo(file).absolutePath());
      return NotTakenBack(changed);
    }
    return QStringLiteral(
               "The kept change was not taken back: the kept journal %1 or the data file changed since "
               "the program judged them, and the journal could not be kept again under its kept name. "
               "Nothing was written into the data file; the journal stands as %2, and every desk leaves "
               "it and the data file as they stand until the administrator decides at root's desk.")
        .arg(shownKept, shownJournal);
  }
  // The journal keeps nothing closed under its kept name any more: the link
  // that named it goes.
  KeptLeftItsName(offer.kept);
  JournalQuestion question;
  question.journal = journal;
  question.database = QFile::encodeName(file);
  question.maker = there.st_uid;
  question.judged = there;
  question.digest = offer.digest;
  AnswerJournalQuestion(question, JournalAnswer::TakeBack);
  return {};
}

namespace {

// What a desk's steps last found of a file: the look at the link beside it
// that names a journal keeping it closed (KeptByLink), and where one kept it
// closed, at the file and at that journal then, and the words found. Nothing
// kept closed is looked at again only once the link's name changes (a
// journal kept aside makes the link there): a step costs one look at a name,
// whatever the folder holds. A file kept closed is looked at again once the
// file, or the journal keeping it so, changes as well.
struct Seen {
  QString link;
  bool linkStands = false;
  struct stat linkLook {};
  bool fileSeen = false;
  struct stat file {};
  QString kept;
  bool keptSeen = false;
  struct stat keptLook {};
  QString words;
};

struct Looks {
  std::mutex mutex;
  QHash<QString, Seen> seen;
};
Looks& TheLooks() {
  static auto* looks = new Looks;
  return *looks;
}

// Whether two looks at a name found the same: nothing both times, or the
// same unchanged file.
bool SameLook(bool stoodBefore, const struct stat& before, bool standsNow, const struct stat& now) {
  return stoodBefore == standsNow && (!standsNow || Unchanged(before, now));
}

QString GuardAtThisDesk(const QString& path) {
  if (path.isEmpty()) return {};
  Seen now;
  std::optional<Seen> before;
  {
    std::lock_guard<std::mutex> lock(TheLooks().mutex);
    if (const auto it = TheLooks().seen.constFind(path); it != TheLooks().seen.constEnd()) before = *it;
  }
  if (before) {
    now.link = before->link;
  } else {
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty()) return {};
    now.link = KeptClosedLink(file);
  }
  now.linkStands = ::lstat(QFile::encodeName(now.link).constData(), &now.linkLook) == 0;
  const auto lookAt = [](const QString& name, struct stat* look) {
    return !name.isEmpty() && ::lstat(QFile::encodeName(name).constData(), look) == 0;
  };
  if (before && SameLook(before->linkStands, before->linkLook, now.linkStands, now.linkLook)) {
    if (before->words.isEmpty()) return {};
    now.fileSeen = ::stat(QFile::encodeName(path).constData(), &now.file) == 0;
    now.keptSeen = lookAt(before->kept, &now.keptLook);
    if (now.fileSeen && before->fileSeen && Unchanged(before->file, now.file) &&
        SameLook(before->keptSeen, before->keptLook, now.keptSeen, now.keptLook))
      return before->words;
  } else {
    now.fileSeen = ::stat(QFile::encodeName(path).constData(), &now.file) == 0;
  }
  const DistrictGuardVerdict verdict = LookAtDistrictGuard(path, GuardLook::ByLink);
  if (verdict.state == DistrictGuardVerdict::State::Damaged) {
    now.words = KeptClosedAtThisDeskText(verdict.words);
    now.kept = verdict.kept;
    now.keptSeen = lookAt(now.kept, &now.keptLook);
  }
  // A journal standing (NotJudged) is looked at again at the next step.
  if (verdict.state != DistrictGuardVerdict::State::NotJudged) {
    std::lock_guard<std::mutex> lock(TheLooks().mutex);
    TheLooks().seen.insert(path, now);
  }
  return now.words;
}

[[maybe_unused]] const bool closesDamagedDistricts = (SetDistrictGuard(&GuardAtThisDesk), true);

}  // namespace

void ForgetDistrictGuardLooks() {
  {
    std::lock_guard<std::mutex> lock(TheLooks().mutex);
    TheLooks().seen.clear();
  }
  std::lock_guard<std::mutex> lock(TheMarks().mutex);
  TheMarks().marks.clear();
}
