/*
 * Builds the sentences a clerk is told about a journal standing beside a tax collector data file,
 * and the user look-ups those sentences need. Most functions fill QString templates from a Making
 * (the data file's name, owner and group) and a Standing (the stat of what stands under the
 * journal's name, and whether it is readable). A few ask the file system directly: WhyNotRemovable
 * and DesksThatMayRemove stat the journal's folder for its sticky bit and this desk's rights, and
 * UnfinishedChangeOf looks for the journal itself. MayBeRoots decides whether root's desk could
 * have made a journal, and WhoseJournal and MakerOf widen their wording when it could.
 */
#include "platform/JournalWords.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <optional>
#include <vector>

#include "core/SystemWords.h"
#include "platform/JournalFiles.h"

// Converts the raw bytes with the platform's file name decoding, then uses native separators, so
// the name matches what the clerk sees in a file manager.
QString Shown(const QByteArray& name) { return QDir::toNativeSeparators(QFile::decodeName(name)); }

QString DeskOf(uid_t uid) {
  // Root gets a fixed phrase; any other uid goes through UserName, so the wording depends on what
  // that look-up returns.
  if (uid == 0) return QStringLiteral("the desk of the system's administrator (root)");
  return QStringLiteral("the desk of %1").arg(UserName(uid));
}

// The first text is past tense, told once the journal has been kept aside, and the second is
// present tense, told where it could not be. `why` is inserted after a colon, so it must read as a
// clause. The returned AsideWords keeps its defaults: kept is NotItsOwn and fileUsed is true.
AsideWords NotItsOwn(const QByteArray& name, const QByteArray& database, const QString& why, const QString& advice) {
  return {QStringLiteral("%1 stood beside the tax collector data file %2 under the name of its journal, but it was not "
                         "that file's journal: %3.")
              .arg(Shown(name), Shown(database), why),
          QStringLiteral("%1 stands beside the tax collector data file %2 under the name of its journal, but it is not "
                         "that file's journal: %3.")
              .arg(Shown(name), Shown(database), why),
          advice};
}

namespace {

// Who may take back a change in a file of `owner`: its desk, or root.
QString WhoCan(uid_t owner) {
  // When the owner is root there is no separate desk to name, so "or root" would repeat it.
  if (owner == 0) return QStringLiteral("the system's administrator (root)");
  return DeskOf(owner) + QStringLiteral(", or the system's administrator (root)");
}

// Whose desk left a journal owned by `st`'s user beside the file of `making`.
QString MakerOf(const Making& making, const struct stat& st) {
  // The root case ends in a comma because callers insert it mid-sentence, as in "a change that %1
  // left unfinished". DeskNamed removes that comma where the phrase ends a sentence.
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
  // Only MakerOf's root case ends in a comma, so the plain "the desk of carol" form comes back
  // unchanged.
  if (desk.endsWith(QLatin1Char(','))) desk.chop(1);
  return desk;
}

// The desks that may remove a file of `owner` from the folder of `name`: in
// a sticky folder its owner's, the folder owner's and root's; else those of
// the users who may write the folder, and root's.
QString DesksThatMayRemove(const QByteArray& name, uid_t owner) {
  // absolutePath of the journal's name gives its folder, and the folder's sticky bit decides who
  // may unlink entries in it.
  const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
  struct stat st {};
  // If the folder cannot be stat'ed, it is treated as a folder without the sticky bit, and the
  // wording falls back to the general write-permission rule.
  if (::stat(folder.constData(), &st) != 0 || !(st.st_mode & S_ISVTX))
    return QStringLiteral("the desk of a user who may write its folder %1, or the system's administrator (root)")
        .arg(Shown(folder));
  // When the folder belongs to root or to the file's owner, naming the folder owner adds no one,
  // so WhoCan's shorter list is used.
  if (st.st_uid == 0 || st.st_uid == owner) return WhoCan(owner);
  return QStringLiteral("%1, the desk of %2 (its folder's owner), or the system's administrator (root)")
      .arg(DeskOf(owner), UserName(st.st_uid));
}

// The data file a journal's name stands beside.
QByteArray DatabaseOf(const QByteArray& journal) { return journal.chopped(int(sizeof "-journal") - 1); }

}  // namespace

// An empty result means no reason was found, not a promise that removal will work. Callers such as
// NotRemoved and CannotKeepAside supply their own fallback reason in that case.
QString WhyNotRemovable(const QByteArray& name, uid_t owner) {
  const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
  struct stat st {};
  // If the folder cannot be stat'ed, no reason can be given, so the result is empty.
  if (::stat(folder.constData(), &st) != 0) return {};
  // Unlinking an entry needs both write and search permission on the folder. AT_EACCESS checks the
  // effective ids, the ones the process acts with.
  if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
    return QStringLiteral("this desk may not write its folder %1").arg(Shown(folder));
  const uid_t me = ::geteuid();
  // In a sticky folder, only root, the file's owner or the folder's owner may remove an entry. For
  // example, with the effective uid 1001 and the file and folder owned by 1000, this branch is
  // taken.
  if ((st.st_mode & S_ISVTX) && me != 0 && me != owner && me != st.st_uid)
    return QStringLiteral("its folder %1 lets only the owner of a file in it, the folder's owner or root remove it")
        .arg(Shown(folder));
  return {};
}

// A root-owned journal (uid 0) is never counted as possibly root's. A journal owned by alice:staff
// beside a data file owned by alice:staff is counted, because root's desk gives its journals the
// data file's owner and group.
bool MayBeRoots(const Making& making, const struct stat& st) {
  return st.st_uid != 0 && st.st_uid == making.of.owner && st.st_gid == making.of.group;
}

QString WhoseJournal(const Making& making, const struct stat& st) {
  const QString owner = UserCalled(st.st_uid) + QStringLiteral("'s");
  if (!MayBeRoots(making, st)) return owner;
  return owner +
         QStringLiteral(" (or the system's administrator's, root's, whose journals bear the data file's owner)");
}

QString CannotTellTheMaker(const Making& making, const char* name, const Standing& s, const QString& why) {
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal. It is %3, and holds "
             "pages to be written back into the data file only if the data file lets %4 write it; %5, and cannot "
             "tell. The journal and the data file were left as they are; the program cannot use the data file at "
             "this desk until it can read the system's users and groups.")
      .arg(Shown(name), Shown(making.database), WhoseJournal(making, s.st), UserCalled(s.st.st_uid), why);
}

QString MayNotTakeBack(const Making& making, const char* name, const Standing& s) {
  // If the maker cannot write the data file, the question is left to the administrator, and
  // s.readable selects "holds" or "may hold" there as well.
  if (!MakerMayWrite(making, s.st)) return MakerMayNotWrite(making, name, s, s.readable);
  return QStringLiteral(
             "%1, the journal of the tax collector data file %2, %3 a change that %4 left unfinished, and this desk "
             "may %5 it. Only a desk that may write it can take the change back: %6. It was left as it is; the "
             "program cannot use the data file until then.")
      .arg(Shown(name), Shown(making.database), s.readable ? QStringLiteral("holds") : QStringLiteral("may hold"),
           DeskOf(s.st.st_uid), s.readable ? QStringLiteral("not write") : QStringLiteral("neither read nor write"),
           WhoCan(s.st.st_uid));
}

// No rule tells whether such a change is the office's (that user's desk
// stopped while it could write the file) or a file a user who may not write
// the data file put there.
QString MakerMayNotWrite(const Making& making, const char* name, const Standing& s, bool read) {
  // The data file is named through UserCalled, the same look-up WhoseJournal uses, so the two
  // mentions of the user agree.
  const QString user = UserCalled(s.st.st_uid);
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal. It is %3, and %4 "
             "pages to be written back into the data file, which does not let %5 write it now: whether they are "
             "the office's change is for the system's administrator (root) to decide. The journal and the data "
             "file were left as they are, and the program cannot use the data file until the administrator has "
             "decided, at root's desk, where the program asks what is done with them.")
      .arg(Shown(name), Shown(making.database), WhoseJournal(making, s.st),
           read ? QStringLiteral("holds") : QStringLiteral("may hold (this desk may not read it)"), user);
}

// Same facts as MakerMayNotWrite, but the journal is readable here, and the wording says the
// question is asked at start-up rather than deferred to root.
QString AskedAtRootsDesk(const Making& making, const char* name, const Standing& s) {
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal. It is %3, and holds "
             "pages to be written back into the data file, which does not let %4 write it now. The journal and the "
             "data file were left as they are: the program asks the administrator at this desk what is done with "
             "them as it starts. Until then the program cannot use the data file.")
      .arg(Shown(name), Shown(making.database), WhoseJournal(making, s.st), UserCalled(s.st.st_uid));
}

QString TakenBackFirst(const Making& making, const char* name, const Standing& s) {
  // Where this desk may not remove the journal, its next try meets it again
  // (the engine's own removal of it, at every open, fails here too): it goes
  // only as a desk that may remove it opens the file.
  const QString cannot = WhyNotRemovable(QByteArray(name), s.st.st_uid);
  // An empty reason means this desk may remove the journal, so a plain retry will meet it already
  // taken back.
  if (cannot.isEmpty())
    return QStringLiteral(
               "%1, the journal of the tax collector data file %2, holds a change that %3 left unfinished, which is "
               "taken back before anything more is written. Nothing was changed; please try again.")
        .arg(Shown(name), Shown(making.database), DeskOf(s.st.st_uid));
  return QStringLiteral(
             "%1, the journal of the tax collector data file %2, holds a change that %3 left unfinished, which is "
             "taken back before anything more is written, and this desk may not remove the journal: %4. Nothing was "
             "changed. Trying again at this desk cannot succeed until the data file has been opened at a desk that "
             "may remove the journal, which takes its change back and removes it: %5.")
      .arg(Shown(name), Shown(making.database), DeskOf(s.st.st_uid), cannot,
           DesksThatMayRemove(QByteArray(name), s.st.st_uid));
}

QString NotReplaceable(const Making& making, const char* name, const Standing& s, bool writing, const QString& why) {
  // st comes from a look that does not follow links (lstat-style), so S_ISLNK can match. Anything
  // other than a folder, link or regular file falls into the last phrase.
  const QString what = S_ISDIR(s.st.st_mode)   ? QStringLiteral("a folder")
                       : S_ISLNK(s.st.st_mode) ? QStringLiteral("a link")
                       : S_ISREG(s.st.st_mode) ? QStringLiteral("a file")
                                               : QStringLiteral("a pipe, a socket or a device");
  // Root's uid is named plainly. Other uids go through UserName rather than UserCalled.
  const QString owner = s.st.st_uid == 0 ? QStringLiteral("root") : UserName(s.st.st_uid);
  const QString who = WhoMayRemove(QFile::decodeName(name), s.st.st_uid, true);
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal: %3 of %4 that holds no "
             "change to take back, and this desk cannot put a journal of its own in its place: %5. It was left as it "
             "is, and %6: %7 may remove it.")
      .arg(Shown(name), Shown(making.database), what, owner, why,
           writing ? QStringLiteral("nothing was changed")
                   : QStringLiteral("the program cannot use the data file while it stands there"),
           who);
}

QString CannotTakeOver(const Making& making, const char* name, const Standing& s, const QString& why) {
  return QStringLiteral(
             "%1, the journal of the tax collector data file %2, is %3, whom the data file does not let write it "
             "now, and was to be taken back into the data file. This desk cannot take the journal from %4 to take "
             "it back: %5. The journal and the data file were left as they are; the desk of the system's "
             "administrator (root) can take the change back. Until then the program cannot use the data file.")
      .arg(Shown(name), Shown(making.database), WhoseJournal(making, s.st), UserCalled(s.st.st_uid), why);
}

QString CannotKeepBeforeEmptying(const Making& making, const char* name, const Standing& s, const QString& why) {
  return QStringLiteral(
             "%1, the journal of the tax collector data file %2, is %3 and records a change begun on an empty file: "
             "taken back, it empties the data file, and what the data file holds is kept first in a copy beside "
             "it. That copy could not be made: %4. The journal and the data file were left as they are; the program "
             "cannot use the data file until the copy can be made.")
      .arg(Shown(name), Shown(making.database), WhoseJournal(making, s.st), why);
}

// MakerOf's trailing comma closes its root-case insertion before "left unfinished".
QString LetInBeyondTheFile(const Making& making, const char* name, const Standing& s) {
  return QStringLiteral(
             "A change that %1 left unfinished in the tax collector data file %2 was taken back. Its journal %3, "
             "which held pages of the data file while it stood, let in users the data file keeps out.")
      .arg(MakerOf(making, s.st), Shown(making.database), Shown(name));
}

// DatabaseOf drops the 8 characters of "-journal" (sizeof counts the terminating NUL), so
// "/srv/tax.db-journal" names "/srv/tax.db".
QString NotRemoved(const QByteArray& journal, uid_t owner) {
  QString why = WhyNotRemovable(journal, owner);
  // Used when the folder gave no reason, meaning the unlink failed for some other cause.
  if (why.isEmpty()) why = QStringLiteral("the system refused it");
  return QStringLiteral(
             "%1, the journal of the tax collector data file %2, could not be removed by this desk: %3. The change "
             "it holds is taken back each time the data file is opened, until a desk that may remove the journal "
             "has opened it: %4. Until then the program cannot use the data file.")
      .arg(Shown(journal), Shown(DatabaseOf(journal)), why, WhoCan(owner));
}

QString CannotKeepAside(const QByteArray& name, uid_t owner, const AsideWords& words, int error) {
  QString cannot = WhyNotRemovable(name, owner);
  // If the folder explains nothing, the errno from the failed move is worded instead.
  if (cannot.isEmpty()) cannot = SystemReason(error);
  return QStringLiteral(
             "%1 This desk cannot keep it aside: %2. It was left as it is, and the program cannot use the data file "
             "while it stands there: %3 may move it.")
      .arg(words.is, cannot, WhoMayRemove(QFile::decodeName(name), owner, true));
}

QString UnfinishedChangeOf(const QString& databasePath) {
  const QByteArray database = QFile::encodeName(databasePath);
  const QByteArray journal = database + "-journal";
  struct stat st {};
  // lstat does not follow links, so a symbolic link or a folder under the journal's name gives no
  // words, just as a missing journal does.
  if (::lstat(journal.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const std::optional<Making> making = MakingBeside(database.constData());
  // If the data file's owner and group cannot be read, nothing is said.
  if (!making) return {};
  // The maker could write the data file, so any desk that may write it can take the change back.
  // Otherwise the question falls to root, as in MakerMayNotWrite.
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
