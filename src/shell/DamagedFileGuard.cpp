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
#include "db/EngineCheck.h"
#include "db/JournalFormat.h"
#include "platform/JournalFiles.h"
#include "platform/JournalQuestion.h"
#include "platform/JournalView.h"
#include "platform/KeptJournals.h"
#include "platform/PartFiles.h"
#include "platform/StandingJournal.h"
#include "shell/MenuTable.h"
#include "shell/Startup.h"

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

// The file's head as its bytes stand (FileHeadAsItStands, db/EngineCheck):
// its restore's mark and page size. `read` false where this desk could not
// open it.
struct FileHead {
  bool read = false;
  std::optional<int> mark;
  quint32 pageSize = 0;
};

FileHead HeadOf(const QString& file) {
  FileHead head;
  const std::optional<QByteArray> bytes = FileHeadAsItStands(file);
  head.read = bytes.has_value();
  head.pageSize = bytes ? PageSizeNamed(*bytes) : 0;
  if (head.pageSize)
    if (const std::optional<quint32> mark = RestoreMarkOf(*bytes)) head.mark = int(*mark);
  return head;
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
  const QString damaged = QStringLiteral("%1 is damaged: the engine's check of it says \"%2\".").arg(path, finding);
  if (kept.isEmpty())
    return damaged +
           QStringLiteral(
               " This desk may not read the names in the data file's folder, so it cannot see whether a "
               "journal kept aside beside the file keeps the district closed, and it opens no damaged "
               "file.") +
           NewestSafetyCopySentence(path);
  const QString file = QFileInfo(path).canonicalFilePath();
  const QString shownKept = QDir::toNativeSeparators(kept);
  // The kept change is promised only where the program can offer it: its
  // journal under its name (no restore's own), the data file as it was kept
  // noted beside it.
  const bool takeBack =
      !file.isEmpty() && QFileInfo(kept).fileName() == QFileInfo(KeptClosing(file)).fileName() && KeptNoteStands(file);
  const QString keptWords =
      QStringLiteral(
          " The journal of the change a desk was making when it stopped was kept aside beside it at "
          "the administrator's word, as %1: the data file keeps that change part made (a bill "
          "shown paid without its receipt, a receipt number given twice). That journal keeps the "
          "district closed while the data file is damaged, and no desk opens the district until ")
          .arg(shownKept);
  const QString restore = QStringLiteral(
      "a backup restored into it, which any desk that may write the data file and its folder can do (offered as the "
      "program starts, or through Restore Database)");
  if (!takeBack)
    return damaged + keptWords + restore +
           QStringLiteral(" gives the data file back whole. The journal is to stay where it is until then.") +
           NewestSafetyCopySentence(path);
  const QString note = QDir::toNativeSeparators(QFileInfo(file).absolutePath() + QLatin1Char('/') +
                                                KeptNoteName(QFileInfo(file).fileName() + QStringLiteral("-journal")));
  return damaged + keptWords + QStringLiteral("one of two ways gives the data file back whole: ") + restore +
         QStringLiteral(
             "; or the kept change taken back, which the system's administrator can do at root's desk, where the "
             "program offers it as it starts while the data file is as that change left it. The journal, and beside "
             "it the note %1 of the data file as that change left it, are to stay where they are until then.")
             .arg(note) +
         NewestSafetyCopySentence(path);
}

QString KeptClosedAtThisDeskText(const QString& words) {
  return words + QStringLiteral(
                     " This desk wrote nothing into it. Please restore a backup into the data file: %1 on the %2 "
                     "menu restores one at this desk, without closing the program, and the next start offers the "
                     "restore as well.")
                     .arg(MenuCaption("mnuUtilitiesRestore"), MenuCaption("mnuUtilities"));
}

DistrictGuardVerdict LookAtDistrictGuard(const QString& path, GuardLook look, CheckRead read,
                                         std::optional<int> busyWait) {
  using State = DistrictGuardVerdict::State;
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty()) return {};
  QStringList kept;
  bool listed = true;
  if (look == GuardLook::ByName) {
    // The name without a date: where nothing stands under it (its journal
    // ended, taken back, or gone by another road), the folder tells whether
    // another keeps the district closed, or where this desk may not read
    // it, the file itself.
    const QString named = KeptUnderItsName(file);
    if (named.isEmpty()) return LookAtDistrictGuard(path, GuardLook::WholeFolder, read, busyWait);
    kept << named;
  } else {
    kept = KeptBesideDamage(file, &listed);
  }
  // A desk that may not read the folder's names and finds no journal under
  // the name can tell neither way: it judges the file itself.
  const bool blind = kept.isEmpty() && !listed;
  if (kept.isEmpty() && !blind) return {};
  // A journal of a change standing beside the file is the file layer's to
  // judge first; the look is made again once it is taken back. Only one the
  // engine would take back: one that holds no change (empty, or its head
  // still zeroed, as a change stopped before its journal was first flushed
  // leaves it), or that this desk may not read, leaves the look to go on.
  if (AJournalOfAChangeStands(file)) return {State::NotJudged, {}, {}};
  // An empty file holds nothing to find whole or damaged: the start tells it
  // in its own words.
  if (QFileInfo(file).size() == 0) return {State::NotJudged, {}, {}};
  const FileHead head = HeadOf(file);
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
  if (closing.isEmpty() && !blind)
    return look == GuardLook::ByName ? LookAtDistrictGuard(path, GuardLook::WholeFolder, read, busyWait)
                                     : DistrictGuardVerdict{};
  const EngineCheckResult checked =
      CheckFileWhole(file, EngineCheck::Full, read, busyWait.value_or(kStartupBusyWait), CheckProgress());
  if (checked.busy())
    return {State::InUse, QString::fromLatin1(kFileInUse) + QStringLiteral(" Please try again in a moment."), {}};
  if (checked.verdict == EngineCheckResult::Verdict::NotChecked) return {State::NotJudged, {}, {}};
  if (checked.whole()) {
    for (const QString& k : closing) (void)EndKeptBesideDamage(k);
    return {};
  }
  const QString finding = checked.finding();
  // Under its name, where this desk may bring it there (one kept by an
  // earlier version, or while another stood there): the next desk finds it
  // by the name alone.
  QString closes = closing.value(0);
  if (!closes.isEmpty() && look == GuardLook::WholeFolder) closes = BringKeptToItsName(closes);
  return {State::Damaged, DamagedBesideKeptText(path, finding, closes), closes};
}

QString KeptAsItsChangeWrote(const QString& file, const QString& kept) {
  const FileHead head = HeadOf(file);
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

// Why a kept change is not taken back over a data file written since.
QString WrittenSince(const QString& kept) {
  return QStringLiteral(
             "the data file was written since the journal %1 was kept aside (its bytes are not the ones noted then), "
             "and taking that change back now would undo part of what was written since")
      .arg(QDir::toNativeSeparators(kept));
}

}  // namespace

namespace {

// Whether the file layer, judging the kept journal against the file as it
// stands, finds it the way back: the administrator decides beside a damaged
// file, or its maker may write the file again and it would be taken back at
// once; its pages giving the file back whole.
bool TheWayBack(const JudgedWhereItStands& judged) {
  const JournalDecision d = judged.ruling.decision;
  return judged.judged && judged.givesBackWhole &&
         ((d == JournalDecision::AskAtRootsDesk && !judged.ruling.damage.isEmpty()) || d == JournalDecision::TakeBack ||
          d == JournalDecision::TakeBackTheWayBack);
}

}  // namespace

void NoteTheKeptChangeWhereItCanBeTakenBack(const QString& path) {
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty() || KeptUnderItsName(file) != KeptClosing(file)) return;
  if (TheWayBack(JudgeJournalWhereItStands(KeptClosing(file), file))) (void)NoteTheFileAsKept(KeptClosing(file), file);
}

KeptChangeOffer KeptChangeToTakeBack(const QString& path) {
  if (::geteuid() != 0) return {};
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty()) return {};
  // A file under the journal's name that holds no change (a restore
  // stopped before its journal was first flushed) does not withhold it: it
  // is set aside as the engine would. Any other is the file layer's.
  std::optional<struct stat> emptyStanding;
  {
    const QString journal = file + QStringLiteral("-journal");
    struct stat standing {};
    if (::lstat(QFile::encodeName(journal).constData(), &standing) == 0) {
      if (!S_ISREG(standing.st_mode) || AJournalOfAChangeStands(file)) return {};
      emptyStanding = standing;
    }
  }
  const QStringList kept = KeptBesideDamage(file);
  if (kept.isEmpty() || kept.front() != KeptClosing(file)) return {};
  // What the data file was when the journal was kept: a file written since
  // is never taken back over.
  // Only root's own: a note another user put there proves nothing.
  const std::optional<KeptNote> note = ReadKeptNote(file);
  if (!note || note->owner != 0) return {};
  KeptChangeOffer offer;
  struct stat look {};
  const QByteArray digest = DigestOfFile(file, &look);
  if (digest.isEmpty()) return {};
  if (qint64(look.st_size) != note->fileSize || digest != note->fileDigest) {
    offer.notOffered =
        QStringLiteral("The kept change is not offered to be taken back: %1.").arg(WrittenSince(kept.front()));
    return offer;
  }
  const JudgedWhereItStands judged = JudgeJournalWhereItStands(kept.front(), file);
  if (!TheWayBack(judged) || judged.digest != note->journalDigest || !Unchanged(judged.file, look)) return {};
  offer.kept = kept.front();
  offer.journal = judged.journal;
  offer.file = judged.file;
  offer.digest = judged.digest;
  offer.fileDigest = digest;
  offer.emptyStanding = emptyStanding;
  return offer;
}

QString PutKeptChangeBack(const QString& path, const KeptChangeOffer& offer) {
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty() || offer.kept.isEmpty()) return NotTakenBack(QStringLiteral("the data file cannot be found"));
  // The data file still as it was noted at the keeping, asked again at the
  // answer.
  struct stat look {};
  if (DigestOfFile(file, &look) != offer.fileDigest) return NotTakenBack(WrittenSince(offer.kept));
  struct stat there {};
  bool stranded = false;
  const QString why = PutKeptJournalBack(offer.kept, file, offer.journal, offer.file, offer.digest, offer.emptyStanding,
                                         &there, &stranded);
  if (stranded)
    return QStringLiteral(
               "The kept change was not taken back: the kept journal %1 or the data file changed since "
               "the program judged them, and the journal could not be kept again under its kept name. "
               "Nothing was written into the data file; the journal stands as %2, and every desk leaves "
               "it and the data file as they stand until the administrator decides at root's desk.")
        .arg(QDir::toNativeSeparators(offer.kept), QDir::toNativeSeparators(file + QStringLiteral("-journal")));
  if (!why.isEmpty()) return NotTakenBack(why);
  JournalQuestion question;
  question.journal = QFile::encodeName(file + QStringLiteral("-journal"));
  question.database = QFile::encodeName(file);
  question.maker = there.st_uid;
  question.judged = there;
  question.digest = offer.digest;
  AnswerJournalQuestion(question, JournalAnswer::TakeBack);
  return {};
}

namespace {

// What a desk's steps last found of a file: the look at the names a journal
// keeping it closed stands under (KeptClosing), and where one kept it
// closed, at the file and at that journal then, and the words found.
// Nothing kept closed is looked at again only once those names change (a
// journal kept aside beside a damaged file is moved there): a step costs a
// look at a name or two, whatever the folder holds. A file kept closed is
// looked at again once the file, or the journal keeping it so, changes as
// well.
struct NameLook {
  QString name;
  bool stands = false;
  struct stat look {};
};
struct Seen {
  NameLook names[2];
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

DistrictGuardAnswer GuardAtThisDesk(const QString& path, CheckRead read, int busyWait) {
  if (path.isEmpty()) return {};
  Seen now;
  std::optional<Seen> before;
  {
    std::lock_guard<std::mutex> lock(TheLooks().mutex);
    if (const auto it = TheLooks().seen.constFind(path); it != TheLooks().seen.constEnd()) before = *it;
  }
  if (before) {
    now.names[0].name = before->names[0].name;
    now.names[1].name = before->names[1].name;
  } else {
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty()) return {};
    now.names[0].name = KeptClosing(file);
    now.names[1].name = KeptClosing(file, true);
  }
  const auto lookAt = [](const QString& name, struct stat* look) {
    return !name.isEmpty() && ::lstat(QFile::encodeName(name).constData(), look) == 0;
  };
  bool sameNames = true, anyStands = false;
  for (int i = 0; i < 2; ++i) {
    NameLook& n = now.names[i];
    n.stands = lookAt(n.name, &n.look);
    anyStands = anyStands || n.stands;
    if (before) sameNames = sameNames && SameLook(before->names[i].stands, before->names[i].look, n.stands, n.look);
  }
  now.fileSeen = ::stat(QFile::encodeName(path).constData(), &now.file) == 0;
  if (before && sameNames) {
    if (before->words.isEmpty()) return {};
    now.keptSeen = lookAt(before->kept, &now.keptLook);
    if (now.fileSeen && before->fileSeen && Unchanged(before->file, now.file) &&
        SameLook(before->keptSeen, before->keptLook, now.keptSeen, now.keptLook))
      return {before->words};
  }
  // The desk's first step with nothing under those names: its start (or
  // its opening of the file) looked already.
  DistrictGuardVerdict verdict;
  if (before || anyStands) verdict = LookAtDistrictGuard(path, GuardLook::ByName, read, busyWait);
  // Not looked at for want of the file's lock: the step is refused as busy,
  // and the look made again at the next.
  if (verdict.state == DistrictGuardVerdict::State::InUse) return {{}, true};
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
  return {now.words};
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
