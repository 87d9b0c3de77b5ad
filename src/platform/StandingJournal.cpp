// What is done with a journal that stands beside a database file holding a
// change, once the engine opens it to take the change back: it is judged
// (RuleOnJournal, JournalJudgement.h, on the journal and the file read
// through the engine's own open file) and, by the judgement, taken back as
// it stands, taken back from a copy of this desk's (TakenOver), kept aside
// (KeptJournals.h), left to the administrator's question at root's desk
// (JournalQuestion.h) or refused in words. And the one such journal the
// engine would remove without taking it back (KeptFromRemoval).
#include <fcntl.h>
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
#include <cstring>
#include <optional>
#include <utility>

#include "core/SystemWords.h"
#include "db/Db.h"
#include "db/JournalFormat.h"
#include "platform/FileAccess.h"
#include "platform/JournalFiles.h"
#include "platform/JournalJudgement.h"
#include "platform/JournalQuestion.h"
#include "platform/JournalView.h"
#include "platform/JournalWords.h"
#include "platform/KeptJournals.h"
#include "platform/PartFiles.h"
#include "platform/StandingJournal.h"

namespace {

// The reason a journal is kept aside whose pages would damage a file whole
// as it stands (JournalDecision::KeepAsideWouldDamage), and what the office
// may do with it.
const QString kWouldDamage = QStringLiteral(
    "written back, its pages would leave this file damaged, while the file is whole as it stands: they are pages of "
    "another file (another copy of a district's data, or a district made alike)");
const QString kWouldDamageAdvice = QStringLiteral(
    "Nothing of the data file was changed, and the office may go on working; the kept journal may be removed.");

// What is told of a change taken back from a journal: it was not made.
const QString kNotMade = QStringLiteral(
    "The change was not made: what that desk was posting is not on file, and is to be posted again if it was paid.");

// What the layer does with a journal that holds a change, opened to be taken
// back.
struct Judgement {
  enum class Do { TakeBack, KeepAside, Refuse } what = Do::TakeBack;
  QString refusal;   // Refuse: the words
  QString notice;    // TakeBack: told once the engine has taken it back
  AsideWords aside;  // KeepAside: what it was, and what the office may do with it
  // TakeBack: a change begun on an empty file, taken back into a file that
  // holds data, which it empties: what the file holds is kept first.
  bool emptiesTheFile = false;
  static Judgement takenBack(const QString& notice = {}) { return {Do::TakeBack, {}, notice, {}}; }
  static Judgement keptAside(const AsideWords& words) { return {Do::KeepAside, {}, {}, words}; }
  static Judgement refused(const QString& words) { return {Do::Refuse, words, {}, {}}; }
};

// The journal `s` found under `name`, opened only to read; -1 where it
// cannot be, or something else stands there now.
int OpenToRead(const char* name, const Standing& s) {
  const int fd = SystemOpen(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_ino == s.st.st_ino && st.st_dev == s.st.st_dev) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// The question left for root's desk about the journal `s` found, whose
// bytes, as they were judged, have the digest `digest`.
JournalQuestion QuestionAbout(const Making& making, const char* name, const Standing& s, const JournalRuling& ruling,
                              bool beganOnEmpty, const QByteArray& digest) {
  JournalQuestion question;
  question.damage = ruling.damage;
  question.beganOnEmpty = beganOnEmpty;
  question.journal = QByteArray(name);
  question.database = making.database;
  question.maker = s.st.st_uid;
  question.mayBeRoots = MayBeRoots(making, s.st);
  question.journalWritten = QDateTime::fromSecsSinceEpoch(s.st.st_mtim.tv_sec);
  struct stat file {};
  if (::stat(making.database.constData(), &file) == 0)
    question.fileWritten = QDateTime::fromSecsSinceEpoch(file.st_mtim.tv_sec);
  question.judged = s.st;
  question.digest = digest;
  return question;
}

// What is told of a change begun on an empty file taken back: it emptied
// the data file (what the file held is kept first, and told after).
QString EmptiedWords(const Making& making, const char* name, const Standing& s, bool atTheAdministratorsWord) {
  return QStringLiteral(
             "%1%2, the journal of the tax collector data file %3 (%4), recorded a change begun on an "
             "empty file: it was taken back, and emptied the data file.")
      .arg(atTheAdministratorsWord ? QStringLiteral("At the administrator's word: ") : QString(), Shown(name),
           Shown(making.database), WhoseJournal(making, s.st));
}

// What is known of the administrator's word on a journal as it is judged:
// the answer given for it (AnswerGivenFor), and the digest of the bytes
// judged where its maker may not write the file.
struct TheWord {
  std::optional<JournalAnswer> answer;
  QByteArray digest;
};

// The words of what was done with a journal, by the judgement's decision;
// `playback` is what it holds, `fileSize` the data file's size.
Judgement Worded(const JournalRuling& ruling, const Making& making, const char* name, const Standing& s,
                 const JournalPlayback& playback, qint64 fileSize, const TheWord& word) {
  const QByteArray journal(name);
  const QString whose = WhoseJournal(making, s.st), user = UserCalled(s.st.st_uid);
  const bool beganOnEmpty = playback.pagesBefore == 0;
  // What it was, and is, where it is kept aside as the file's own.
  const auto itsOwn = [&](const QString& what, const QString& advice = {},
                          AsideWords::Kept kept = AsideWords::Kept::ItsOwn, bool fileUsed = true) {
    const QString stood =
        QStringLiteral("%1 stood beside the tax collector data file %2 under the name of its journal: ")
            .arg(Shown(journal), Shown(making.database));
    const QString stands = QStringLiteral(
                               "%1 stands beside the tax collector data file %2 under the name of its "
                               "journal: ")
                               .arg(Shown(journal), Shown(making.database));
    return Judgement::keptAside({stood + what, stands + what, advice, kept, fileUsed});
  };
  // A change begun on an empty file empties a file that holds data.
  const auto takenBack = [&](const QString& notice) {
    Judgement judged = Judgement::takenBack(notice);
    judged.emptiesTheFile = beganOnEmpty && fileSize > 0;
    return judged;
  };
  const QString makerWhy = QStringLiteral("it was made by %1, whom the data file does not let write it").arg(user);
  switch (ruling.decision) {
    case JournalDecision::TakeBack:
      return takenBack(beganOnEmpty && fileSize > 0 ? EmptiedWords(making, name, s, false) : QString());
    case JournalDecision::TakeBackTheWayBack:
      return Judgement::takenBack(QStringLiteral("The tax collector data file %1 was damaged as it stood, in the "
                                                 "middle of a change whose journal %2 (%3) stood beside it: the "
                                                 "change was taken back from its journal, which gave the file back "
                                                 "whole. ")
                                      .arg(Shown(making.database), Shown(journal), whose) +
                                  kNotMade);
    case JournalDecision::AskAtRootsDesk:
      if (const std::optional<JournalAnswer> answer = word.answer) {
        if (*answer == JournalAnswer::TakeBack) {
          if (beganOnEmpty) return takenBack(EmptiedWords(making, name, s, true));
          return takenBack(QStringLiteral("At the administrator's word, the journal %1 (%2, whom the tax collector "
                                          "data file %3 does not let write it now) was written into the data file: "
                                          "the data file holds the journal's pages, which are the file as it was "
                                          "before that change if the journal was that desk's own change. If it "
                                          "was, what that desk was posting is not on file, and is to be posted "
                                          "again if it was paid.")
                               .arg(Shown(journal), whose, Shown(making.database)));
        }
        const bool damaged = !ruling.damage.isEmpty();
        return itsOwn(QStringLiteral("%1, whom the data file does not let write it now, with pages to be written "
                                     "back into the data file. At the administrator's word it was kept aside: if "
                                     "that desk was writing the data file when it stopped, the data file keeps that "
                                     "change part made.%2")
                          .arg(whose, damaged ? QStringLiteral(" The engine's check finds the data file damaged as "
                                                               "it stands (it says \"%1\"), and the district is "
                                                               "not opened.")
                                                    .arg(ruling.damage)
                                              : QString()),
                      damaged ? QStringLiteral("It keeps the district closed while the data file is damaged: leave "
                                               "it where it is until a backup is restored into the data file, or, "
                                               "where its pages give the data file back whole, until the "
                                               "administrator takes its change back at root's desk, where the "
                                               "program then offers it as it starts.")
                              : QString(),
                      damaged ? AsideWords::Kept::BesideDamage : AsideWords::Kept::AtTheAdministratorsWord, !damaged);
      }
      AskAboutJournal(QuestionAbout(making, name, s, ruling, beganOnEmpty, word.digest));
      return Judgement::refused(AskedAtRootsDesk(making, name, s));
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

// Keeps what the data file of `making` holds now, read through the engine's
// own open file, in a dated copy beside it, before a change begun on an empty
// file empties it; the copy's name, or empty (`*why` says why).
QString KeepWhatTheFileHolds(const Making& making, QString* why) {
  const QString database = QFile::decodeName(making.database);
  const QString folder = QFileInfo(database).absolutePath() + QLatin1Char('/');
  const QDateTime now = QDateTime::currentDateTime();
  qint64 size = 0;
  if (!SizeOfOpenDatabase(making.databaseName, &size)) {
    *why = QStringLiteral("the data file could not be read");
    return {};
  }
  for (int number = 1; number < 100; ++number) {
    const QString copy = folder + EmptiedFileCopyName(QFileInfo(database).fileName(), now, number);
    if (QFileInfo::exists(copy)) continue;
    OwnFile part(PartName(copy), &making.of);
    if (!part.isOpen()) {
      *why = part.reason();
      return {};
    }
    QByteArray chunk;
    bool whole = true;
    for (qint64 at = 0; whole && at < size; at += chunk.size()) {
      chunk.resize(qsizetype(std::min<qint64>(size - at, 1 << 20)));
      if (!ReadOpenDatabase(making.databaseName, at, chunk.data(), int(chunk.size()))) {
        part.discard();
        *why = QStringLiteral("the data file could not be read");
        return {};
      }
      whole = part.write(chunk);
    }
    // A copy cut short (a full disk) is never named as what the file held.
    if (whole && part.sync() && part.name(copy)) return copy;
    if (part.taken()) {
      part.discard();
      continue;
    }
    *why = part.reason().isEmpty() ? QStringLiteral("it could not be written") : part.reason();
    part.discard();
    return {};
  }
  *why = QStringLiteral("every name for it is taken");
  return {};
}

// What is told of a change begun on an empty file, taken back into a file
// that held part of a back-up a restore was writing into it.
const QString kPartOfARestore = QStringLiteral(
    "The data file held part of a backup a restore was writing into it when the restore was stopped: no copy of it "
    "was kept, for the backup holds it.");

// The bytes a commit stamps in a database file's first page: the change
// counter, and the engine's version with the counter it is valid for. Zeroed,
// two first pages written by different commits of the same data are equal.
QByteArray Unstamped(QByteArray firstPage) {
  firstPage.replace(24, 4, QByteArray(4, '\0'));
  firstPage.replace(92, 8, QByteArray(8, '\0'));
  return firstPage;
}

// Whether every page of the data file of `making` (of `fileSize` bytes, read
// through the engine's own open file) is the page at the same place of the
// database open under `copy`, or was never written (nothing but zeros), one
// at least the copy's; the first page but for the bytes a commit stamps.
bool OnlyPagesOf(const Making& making, qint64 fileSize, int copy) {
  QByteArray head(100, '\0');
  if (::pread(copy, head.data(), size_t(head.size()), 0) != ssize_t(head.size())) return false;
  const quint32 pageSize = PageSizeNamed(head);
  if (!pageSize || fileSize % pageSize != 0) return false;
  QByteArray ours(qsizetype(pageSize), '\0'), theirs(ours.size(), '\0');
  const QByteArray unwritten(ours.size(), '\0');
  bool theCopys = false;
  for (qint64 at = 0; at < fileSize; at += pageSize) {
    if (!ReadOpenDatabase(making.databaseName, at, ours.data(), int(ours.size()))) return false;
    if (ours == unwritten) continue;
    if (::pread(copy, theirs.data(), size_t(theirs.size()), at) != ssize_t(theirs.size())) return false;
    if (at == 0 ? Unstamped(ours) != Unstamped(theirs) : ours != theirs) return false;
    theCopys = true;
  }
  return theCopys;
}

// Whether the data file of `making` holds nothing but part of a back-up a
// restore was writing into it when it was stopped: every page it holds is
// the page at the same place of a restore's copy of the back-up beside it
// (which carries the restore's new mark), or was never written (OnlyPagesOf).
// A restore writes into a file it emptied (or found empty), in one change:
// stopped before its commit, the file holds the pages the engine put there
// beyond its page cache, and not the first page, which the engine keeps until
// it commits (the file begins with nothing of a head); stopped in its commit,
// which writes the first page first, the first page too, with the change
// counter and the engine's version number the commit stamps in.
bool HoldsPartOfARestore(const Making& making) {
  qint64 fileSize = 0;
  if (!SizeOfOpenDatabase(making.databaseName, &fileSize) || fileSize <= 0) return false;
  const QFileInfo file(QFile::decodeName(making.database));
  const QString folder = file.absolutePath() + QLatin1Char('/');
  bool holds = false;
  ForEachName(folder, [&](const QString& name) {
    if (!IsPartName(name) || !IsRestoringCopyName(FinishedName(name), file.fileName())) return true;
    const int fd = OpenPlainFileToRead(folder + name);
    if (fd < 0) return true;
    holds = OnlyPagesOf(making, fileSize, fd);
    ::close(fd);
    return !holds;
  });
  return holds;
}

// The journal open under `fd` as RuleOnJournal rules on it, against the
// file read by `file` (`fileSize` bytes), with `makerMay` and `against` as
// RuleOnJournal takes them: what the engine would take back from it, and the
// ruling. nullopt where it holds no change, or cannot be looked at.
struct RuledJournal {
  JournalPlayback playback;
  JournalRuling ruling;
};
std::optional<RuledJournal> RuleOnJournalAt(int fd, const JournalRead& file, qint64 fileSize, bool makerMay,
                                            const CheckedAgainst* against) {
  // The file's first bytes, as many as asked or the whole file.
  const auto head = [&](qint64 size) {
    QByteArray bytes(qsizetype(std::min<qint64>(size, fileSize)), '\0');
    return bytes.isEmpty() || file(0, bytes.data(), int(bytes.size())) ? bytes : QByteArray();
  };
  struct stat read {};
  if (::fstat(fd, &read) != 0) return std::nullopt;
  const JournalRead journal = ReadsOf(fd);
  // The file's page size stands for a journal whose head names none.
  const quint32 filePageSize = PageSizeNamed(head(100));
  RuledJournal ruled{ReadJournalPlayback(journal, qint64(read.st_size), filePageSize ? filePageSize : 4096), {}};
  if (!ruled.playback.holdsChange) return std::nullopt;
  ruled.ruling = RuleOnJournal(
      {ruled.playback, journal, file, fileSize, head(ruled.playback.pageSize), makerMay, ::geteuid() == 0, against});
  return ruled;
}

// What the engine would take back from the journal open under `fd` (-1
// where this desk may not read it), made as `s` found it, and what is done
// with it (RuleOnJournal), in words naming whose desk left it; `makerMay`:
// whether the file lets its maker write it now; `word`: the administrator's
// on it, and the digest of its bytes where it was taken already. The file is
// read through the engine's own open file (a second one of this process,
// once closed, would let go of the engine's locks); taken back where the
// file is not open here.
Judgement JudgeJournalOf(const Making& making, const char* name, int fd, const Standing& s, bool makerMay,
                         TheWord word) {
  // Not to be read here: the engine's rule stands. One whose maker the file
  // does not let write it now cannot be told from the file's own, which the
  // file may be half-written without: it is left to root's desk, which may
  // read it.
  if (fd < 0) return makerMay ? Judgement{} : Judgement::refused(MakerMayNotWrite(making, name, s, false));
  const char* database = making.databaseName;
  const JournalRead file = [database](qint64 at, char* into, int size) {
    return ReadOpenDatabase(database, at, into, size);
  };
  qint64 fileSize = 0;
  if (!SizeOfOpenDatabase(database, &fileSize)) return {};
  // One whose maker may not write the file is judged again as the
  // administrator's answer is carried out: the engine's check of the file as
  // it stands found for this file and these bytes holds then.
  if (!makerMay && word.digest.isEmpty()) word.digest = DigestOf(fd);
  const CheckedAgainst against{[database] { return LookAtOpenDatabase(database); }, word.digest};
  const std::optional<RuledJournal> ruled =
      RuleOnJournalAt(fd, file, fileSize, makerMay, makerMay ? nullptr : &against);
  if (!ruled) return {};
  return Worded(ruled->ruling, making, name, s, ruled->playback, fileSize, word);
}

// Puts the journal that stands under `name` (the file open under `fd`, where
// it is, as `s` found it; closed), which is not the database file's, aside
// under a name that says so, and makes an empty journal of the program's own
// in its place for the engine, which finds nothing to take back in it.
// Refused in words where the folder does not let this desk. -1 (errno
// EAGAIN) where what stands there changed meanwhile.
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

}  // namespace

int OpenToTakeBack(Making& making, const char* name, int fd, const Standing& s, int flags) {
  const WriteRight right = MakersRight(making, s.st);
  if (right.answer == WriteRight::Answer::CannotTell) {
    if (fd >= 0) ::close(fd);
    return Refuse(making, CannotTellTheMaker(making, name, s, right.why));
  }
  const bool makerMay = right.answer == WriteRight::Answer::May;
  const int reading = fd >= 0 ? fd : OpenToRead(name, s);
  // A journal whose maker the file does not let write it now is taken back
  // only at the administrator's word, and then from a copy of this desk's,
  // made once the word is given, of the journal as it was asked about: where
  // its maker changed it since (its look, or its bytes: the copy's are not
  // the ones asked about), it is looked at, and asked about, again.
  std::optional<TakenOver> copy;
  TheWord word;
  if (!makerMay) word.answer = AnswerGivenFor(s.st);
  if (reading >= 0 && word.answer == JournalAnswer::TakeBack) {
    copy.emplace(making, name, reading, flags);
    struct stat after {};
    if (copy->fd() >= 0 && (::fstat(reading, &after) != 0 || !SameJournal(after, s.st))) {
      copy.reset();
      if (reading != fd) ::close(reading);
      if (fd >= 0) ::close(fd);
      errno = EAGAIN;
      return -1;
    }
    if (copy->fd() >= 0) {
      word.digest = DigestOf(copy->fd());
      word.answer = AnswerGivenFor(s.st, &word.digest);
    }
  }
  const bool copied = copy && copy->fd() >= 0;
  Judgement judged = JudgeJournalOf(making, name, copied ? copy->fd() : reading, s, makerMay, word);
  if (reading >= 0 && reading != fd) ::close(reading);
  // Where its maker may not write the file, only from this desk's copy, at a
  // word that holds for the copy's bytes.
  if (judged.what == Judgement::Do::TakeBack && !makerMay && (!copied || word.answer != JournalAnswer::TakeBack))
    judged = Judgement::refused(copy && !copied ? CannotTakeOver(making, name, s, copy->failure())
                                                : MakerMayNotWrite(making, name, s));
  if (judged.what == Judgement::Do::Refuse) {
    if (fd >= 0) ::close(fd);
    return Refuse(making, judged.refusal);
  }
  if (judged.what == Judgement::Do::KeepAside) {
    copy.reset();
    return KeepAside(making, name, fd, s, judged.aside);
  }
  // Where this desk cannot take it back, it is refused before anything of
  // the file is kept: a copy is made only where the file is then emptied.
  if (!copy && fd < 0) return Refuse(making, MayNotTakeBack(making, name, s));
  // Nothing of a file that holds data is emptied without a copy, but the
  // part of a back-up a stopped restore wrote, which the back-up holds.
  QString kept;
  if (judged.emptiesTheFile) {
    if (HoldsPartOfARestore(making)) {
      judged.notice += QLatin1Char(' ') + kPartOfARestore;
    } else {
      QString why;
      kept = KeepWhatTheFileHolds(making, &why);
      if (kept.isEmpty()) {
        if (fd >= 0) ::close(fd);
        return Refuse(making, CannotKeepBeforeEmptying(making, name, s, why));
      }
      judged.notice +=
          QStringLiteral(" What the data file held is kept in the copy %1.").arg(QDir::toNativeSeparators(kept));
    }
  }
  // What is told once the engine has taken it back (an emptying, whether or
  // not the journal can be removed after).
  const auto note = [&] {
    if (!judged.notice.isEmpty()) NoteOnTakingBack(QByteArray(name), judged.notice, judged.emptiesTheFile);
  };
  if (copy) {
    if (fd >= 0) ::close(fd);
    const int taken = copy->take(name, s);
    if (taken >= 0) {
      note();
      return taken;
    }
    // Not taken back: the file is not emptied, and no copy stands for it.
    if (!kept.isEmpty()) QFile::remove(kept);
    if (errno != EAGAIN) return Refuse(making, CannotTakeOver(making, name, s, copy->failure()));
    copy.reset();  // its removal, before the word to look again
    errno = EAGAIN;
    return -1;
  }
  // Taken back from the journal as it stands, where this desk may write it.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  note();
  if (s.holdsChange)
    if (const std::optional<FileAccess> access = AccessOf(QFile::decodeName(name));
        access && LetsInBeyond(*access, making.of, GroupsOf(access->owner)))
      NoteOnTakingBack(QByteArray(name), LetInBeyondTheFile(making, name, s));
  return fd;
}

TakenOver::TakenOver(const Making& making, const char* name, int fd, int flags) {
  // A name of the program's own beside the journal, that no other desk
  // takes at once (its user and process).
  const QString journal = QFile::decodeName(name);
  temp_ = QFile::encodeName(TakeOverCopyName(journal, ::geteuid(), ::getpid()));
  // Locked once made, and looked at again under its name: a clean-up may
  // have taken it, unlocked, for an abandoned file in between (it bears the
  // data file's owner at root's desk). Made again where it did.
  for (int attempt = 0; attempt < 3; ++attempt) {
    fd_ = MakeNew(temp_.constData(), (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_CLOEXEC, making.of);
    if (fd_ < 0) break;
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    struct stat made {
    }, named{};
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
  (void)SyncToDisk(QFileInfo(QFile::decodeName(name)).absolutePath());
  (void)::flock(fd_, LOCK_UN);
  return std::exchange(fd_, -1);
}

bool KeptFromRemoval(const char* name) {
  const QByteArray database = QByteArray(name).chopped(int(sizeof "-journal") - 1);
  struct stat file {};
  if (::stat(database.constData(), &file) != 0 || file.st_size != 0) return false;
  const int fd = SystemOpen(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const Standing s = Look(name, fd);
  const JournalPlayback playback = s.holdsChange && S_ISREG(s.st.st_mode)
                                       ? ReadJournalPlayback(ReadsOf(fd), qint64(s.st.st_size), 4096)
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

JudgedWhereItStands JudgeJournalWhereItStands(const QString& journalPath, const QString& database) {
  JudgedWhereItStands found;
  const std::optional<FileAccess> of = AccessOf(database);
  if (!of) return found;
  const int jfd = OpenPlainFileToRead(journalPath);
  const int ffd = jfd < 0 ? -1 : OpenPlainFileToRead(database);
  const auto closed = [&] {
    if (jfd >= 0) ::close(jfd);
    if (ffd >= 0) ::close(ffd);
    return found;
  };
  if (ffd < 0 || ::fstat(jfd, &found.journal) != 0 || ::fstat(ffd, &found.file) != 0) return closed();
  const WriteRight right = MayWriteAsKnown(*of, found.journal.st_uid, found.journal.st_gid);
  if (right.answer == WriteRight::Answer::CannotTell) return closed();
  found.digest = DigestOf(jfd);
  if (found.digest.isEmpty()) return closed();
  const JournalRead file = ReadsOf(ffd);
  const qint64 fileSize = qint64(found.file.st_size);
  // The file as its open descriptor finds it now.
  using Look = std::optional<struct stat>;
  const auto lookNow = [ffd]() -> Look {
    struct stat now {};
    if (::fstat(ffd, &now) != 0) return std::nullopt;
    return now;
  };
  const CheckedAgainst against{lookNow, found.digest};
  const std::optional<RuledJournal> ruled =
      RuleOnJournalAt(jfd, file, fileSize, right.answer == WriteRight::Answer::May, &against);
  if (!ruled) return closed();
  found.ruling = ruled->ruling;
  found.judged = true;
  // The kept change's way back: asked at root's desk about a damaged file, or
  // taken back at once where its maker may write the file again.
  const JournalDecision d = found.ruling.decision;
  if ((d == JournalDecision::AskAtRootsDesk && !found.ruling.damage.isEmpty()) || d == JournalDecision::TakeBack ||
      d == JournalDecision::TakeBackTheWayBack)
    found.givesBackWhole = ruled->playback.pagesBefore != 0 &&
                           CheckTakenBack(ruled->playback, ReadsOf(jfd), file, fileSize, EngineCheck::Full).isEmpty();
  return closed();
}
