#include "shell/DamagedFileGuard.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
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

// How the note of the data file as it was kept (ReadKeptNote) holds against
// the kept journal `kept` and the data file `file` (its path, links
// resolved) as they stand now: what it proves is what it holds, whoever
// owns it, the journal or the file. The data file is read once, through the
// engine's own file.
struct NoteHeld {
  enum class Holds {
    NoNote,      // none stands beside the data file
    CannotRead,  // `unread` cannot be read at this desk: the note (or it is not such a note), the journal, the file
    AnotherJournals,  // the kept journal's bytes are not the ones it notes
    AnotherFiles,     // the journal's are; the data file's are not, and it was written beside another data file
    WrittenSince,     // the journal's are; the data file's are not
    Holds,            // the journal's and the data file's are the ones it notes
  } holds = Holds::NoNote;
  QString unread;
  KeptNote note;
  struct stat fileLook {};  // the data file as it was looked at before it was read
  QByteArray fileDigest;
};

NoteHeld HoldTheNote(const QString& file, const QString& kept) {
  using Holds = NoteHeld::Holds;
  NoteHeld held;
  if (!KeptNoteStands(file)) return held;
  held.holds = Holds::CannotRead;
  const std::optional<KeptNote> note = ReadKeptNote(file);
  if (!note) {
    held.unread = KeptNotePath(file);
    return held;
  }
  held.note = *note;
  const QByteArray journal = DigestOfFile(kept);
  if (journal.isEmpty()) {
    held.unread = kept;
    return held;
  }
  if (journal != note->journalDigest) {
    held.holds = Holds::AnotherJournals;
    return held;
  }
  qint64 size = -1;
  if (::stat(QFile::encodeName(file).constData(), &held.fileLook) == 0)
    held.fileDigest = FileDigestAsItStands(file, &size);
  if (held.fileDigest.isEmpty()) {
    held.unread = file;
    return held;
  }
  if (size == note->fileSize && held.fileDigest == note->fileDigest)
    held.holds = Holds::Holds;
  else
    held.holds = !note->path.isEmpty() && note->path != file ? Holds::AnotherFiles : Holds::WrittenSince;
  return held;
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
  // The kept change is promised only where root's start offers it
  // (KeptChangeToTakeBack), whoever's desk this is, by the same test but its
  // judgement of the journal, root's start's alone: its journal under its
  // name (no restore's own), and the note of the data file as it was kept
  // beside it holding against the journal and the file. A desk that cannot
  // read them promises the restore alone.
  const bool takeBack = !file.isEmpty() && QFileInfo(kept).fileName() == QFileInfo(KeptClosing(file)).fileName() &&
                        HoldTheNote(file, kept).holds == NoteHeld::Holds::Holds;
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
  const QString note = QDir::toNativeSeparators(KeptNotePath(file));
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

// The words of a kept change not offered to be taken back, `why`: the
// restore is offered still.
QString NotOffered(const QString& why) {
  return QStringLiteral(
             "The kept change is not offered to be taken back: %1. A backup can still be restored into the data "
             "file.")
      .arg(why);
}

// Why a kept change is not offered where the note of the data file as it
// was kept does not hold against the kept journal `kept` and the data file
// (HoldTheNote): in words true to what the note and the files hold.
QString WhyTheNoteDoesNotHold(const NoteHeld& held, const QString& file, const QString& kept) {
  using Holds = NoteHeld::Holds;
  const QString note = QDir::toNativeSeparators(KeptNotePath(file)), shownKept = QDir::toNativeSeparators(kept);
  switch (held.holds) {
    case Holds::CannotRead:
      if (held.unread == KeptNotePath(file))
        return QStringLiteral(
                   "the note %1 of the data file as it was kept cannot be read, or is not a note the program wrote, "
                   "so the program cannot tell that nothing was written into the data file since the journal %2 "
                   "was kept aside")
            .arg(note, shownKept);
      return QStringLiteral("%1 cannot be read at this desk").arg(QDir::toNativeSeparators(held.unread));
    case Holds::AnotherJournals:
      return QStringLiteral(
                 "the note %1 of the data file as it was kept is not the note of the kept journal %2 as it stands "
                 "(the journal's bytes are not the ones it notes: a note or a journal of another keeping, or of "
                 "another district, was put there, or the journal was changed since it was kept)%3")
          .arg(note, shownKept,
               !held.note.path.isEmpty() && held.note.path != file
                   ? QStringLiteral("; the note was written beside another data file, %1")
                         .arg(QDir::toNativeSeparators(held.note.path))
                   : QString());
    case Holds::AnotherFiles:
      return QStringLiteral(
                 "the note %1 of the data file as it was kept was written beside another data file, %2, when the "
                 "journal %3 was kept aside there, and this data file's bytes are not the ones it notes: that "
                 "journal's change is not known to be this data file's")
          .arg(note, QDir::toNativeSeparators(held.note.path), shownKept);
    case Holds::WrittenSince: return WrittenSince(kept);
    case Holds::NoNote:
    case Holds::Holds: break;
  }
  return {};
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
  // What the kept journal and the data file were when the journal was kept,
  // as the note holds them: a file written since is never taken back over,
  // nor a journal the note is not of. Whoever owns the note proves nothing
  // either way: its bytes are held against the journal's and the file's.
  // No note stands where the file layer alone kept the journal (its change
  // not the way back then), or where it was taken away: nothing was
  // promised, and nothing is told.
  const NoteHeld held = HoldTheNote(file, kept.front());
  if (held.holds == NoteHeld::Holds::NoNote) return {};
  KeptChangeOffer offer;
  if (held.holds != NoteHeld::Holds::Holds) {
    offer.notOffered = NotOffered(WhyTheNoteDoesNotHold(held, file, kept.front()));
    return offer;
  }
  // The bytes as noted, the file layer's judgement of the journal against
  // the file hangs on one thing beside them: whether the journal's owner may
  // write the file, which tells whether the file layer takes it back on its
  // own (TakeBack, TakeBackTheWayBack) or at the administrator's word
  // (AskAtRootsDesk). A chown of the folder to the data file's owner, or a
  // copy of it by its owner and back, gives the journal an owner who may
  // write the file: by every rule the file's, beside a file the engine's
  // check finds damaged, the file layer then takes it back on its own, the
  // way back as the administrator's word was. It is judged as it stands,
  // owners and all, for the next open judges it so as it takes the change
  // back: one that open would keep aside as another file's (a rule says no,
  // its owner may write the file, and only the engine's full check finds the
  // file damaged), or that cannot be judged here (whether its owner may
  // write the file cannot be told), is not offered, for put back it would
  // not be taken back.
  const JudgedWhereItStands judged = JudgeJournalWhereItStands(kept.front(), file);
  const QString shownKept = QDir::toNativeSeparators(kept.front());
  if (!judged.judged) {
    offer.notOffered = NotOffered(
        QStringLiteral("the program could not judge the kept journal %1 against the data file at this desk (one "
                       "of them cannot be read, or whether the journal's owner may write the data file cannot be "
                       "told)")
            .arg(shownKept));
    return offer;
  }
  if (!TheWayBack(judged)) {
    offer.notOffered = NotOffered(
        QStringLiteral("the kept journal %1 and the data file are as they were noted when it was kept, but as they "
                       "stand now, their owners and rights as they are, the program's judgement of that journal "
                       "against the data file does not find it the way back: put back under the name of the data "
                       "file's journal, it would not be taken back")
            .arg(shownKept));
    return offer;
  }
  if (judged.digest != held.note.journalDigest || !Unchanged(judged.file, held.fileLook)) {
    offer.notOffered = NotOffered(
        QStringLiteral("the kept journal %1 or the data file changed while the program judged them").arg(shownKept));
    return offer;
  }
  offer.kept = kept.front();
  offer.journal = judged.journal;
  offer.file = judged.file;
  offer.digest = judged.digest;
  offer.fileDigest = held.fileDigest;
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
