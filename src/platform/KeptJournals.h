#pragma once
#include <sys/stat.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/JournalWords.h"

// A journal that stands beside a database file under the name of its journal
// but is not that file's own is kept aside: moved to a name beside it that
// says so, never taken back, never removed. Here are the name it is kept
// under, the move, and the notices the start and each step tell once (their
// words: JournalWords).

// The name a journal is kept under beside its database file: the journal's
// own name, then what it is ("not its own", where it is not the file's;
// "kept aside", the file's own kept aside by the program's rule; "kept at
// the administrator's word", and "kept at the administrator's word beside a
// damaged file", which once a backup is restored into the file or the file
// is found whole adds ", since restored or found whole") and the date and
// time, "(not its own, <date and time>)", and where that is taken a number,
// ", 2)".
QString KeptJournalName(const QString& journalName, const QDateTime& when, int number = 1,
                        AsideWords::Kept kept = AsideWords::Kept::NotItsOwn);
// Whether a name (without its folder) is one KeptJournalName gives for the
// journal `journalName`, of any kind.
bool IsKeptJournalName(const QString& name, const QString& journalName);

// The journals kept at the administrator's word beside the database file
// `file` while the engine's full check found the file damaged (their kept
// name says so), newest first by their last change (their move aside). Each
// keeps the district closed while the file is damaged, until a backup is
// restored into it (DamagedFileGuard, shell): those under the names without
// a date first (KeptClosingName), then the others the folder holds where
// this desk may read its names, a name at a time. `*listed` says whether it
// could.
QStringList KeptBesideDamage(const QString& file, bool* listed = nullptr);
// Ends what such a journal keeps closed, once a backup is restored into the
// file beside it or the file is found whole: it is renamed "(kept at the
// administrator's word beside a damaged file, since restored or found whole,
// ...)", its date as it was (one under its name without a date: its
// keeping's, the last change of its entry), nothing replaced, and the folder
// flushed; the note of the file as it was kept goes with it. False where
// this desk may not rename it (another user's in a sticky folder): it then
// stands as it was.
bool EndKeptBesideDamage(const QString& kept);
// Where the change such a journal keeps part made wrote a restore's new
// mark into the file (a restore's own journal), a later restore cannot be
// told by the mark: its name says so, "(kept at the administrator's word
// beside a damaged file a restore was writing, ...)", and the engine's full
// check alone ends what it keeps closed. Whether the name says so; and the
// rename that makes it say so (the journal's path after it, or as it was
// where it already said so or could not be renamed): under its name without
// a date, to the other such name where nothing stands under it.
bool KeptWhereARestoreWasWriting(const QString& kept);
QString KeepWhereARestoreWasWriting(const QString& kept);

// While it keeps the district closed, such a journal stands beside the
// database file under one name without a date, "<journal> (kept at the
// administrator's word beside a damaged file)", or "(kept at the
// administrator's word beside a damaged file a restore was writing)" where
// the change it keeps part made wrote a restore's mark: a plain file, found
// by a look at a name (a desk may open the file without the right to read
// its folder's names, and an open desk's step looks at nothing else),
// carried by any copy of the folder, and gone only with the journal itself.
// The keeping moves the journal there (MoveJournalAside), or is not done;
// once a restore or the engine's check ends what it keeps closed it takes
// its dated name (EndKeptBesideDamage). One kept under a dated name (by an
// earlier version, which made a symbolic link under the name instead, or
// while another stood under the name) is brought to it by the first start
// that may (BringKeptToItsName).
QString KeptClosingName(const QString& journalName, bool aRestoreWasWriting = false);
// Whether a name (without its folder) is one of those two for the journal
// `journalName`.
bool IsKeptClosingName(const QString& name, const QString& journalName);
// The path of that name beside the database file `file` (its folder's path
// as given).
QString KeptClosing(const QString& file, bool aRestoreWasWriting = false);
// What stands under those names beside `file`: the kept journal under
// either (a plain file), or the one an earlier version's link under the
// first names (a plain file in the same folder under a dated name of a
// journal kept closing); empty where none does. A look at a name or two.
QString KeptUnderItsName(const QString& file);
// Brings the kept journal `kept` (under a dated name, still keeping the
// district closed) to its name where no plain file stands under it; an
// earlier version's link under the name is replaced in the same move,
// nothing else ever is. Its path after, or as it was where it could not be
// moved. A link under the first name that names no journal kept closing is
// removed.
QString BringKeptToItsName(const QString& kept);

// What the data file was when the journal `kept` was kept beside it: a note
// beside the file, "<journal> (kept at the administrator's word beside a
// damaged file, the data file as it was kept)", holding the digest of the
// kept journal's bytes, the data file's size and digest, and the data
// file's path then. What it proves is what it holds, whoever owns it (a
// chown of the folder, or a copy of it and back, changes its owner and not
// its bytes): the kept change is offered to be taken back only while the
// kept journal's bytes are the ones it notes and the data file's are too
// (nothing written into it since). Written as the journal is kept aside
// where its change can be taken back (under a name of the program's, then
// moved over the note's name, the folder flushed); false where it could not
// be.
QString KeptNoteName(const QString& journalName);
bool IsKeptNoteName(const QString& name, const QString& journalName);
// The note's path beside the database file `file` (its folder's path as
// given).
QString KeptNotePath(const QString& file);
bool NoteTheFileAsKept(const QString& kept, const QString& file);
struct KeptNote {
  QByteArray journalDigest;
  qint64 fileSize = 0;
  QByteArray fileDigest;
  // The data file it was written beside (its path then, links resolved):
  // where the file's bytes are not the ones noted, it tells a note written
  // beside another data file from this file written since. Empty in a note
  // an earlier version wrote.
  QString path;
};
// The note beside the database file `file`; none where none stands or it
// cannot be read, or it is not such a note.
std::optional<KeptNote> ReadKeptNote(const QString& file);
// Whether a note stands beside `file` (a look at its name).
bool KeptNoteStands(const QString& file);
// The note removed, where this desk may (its journal ended or taken back).
void RemoveKeptNote(const QString& file);

// Puts the kept journal `kept` back under the database file's journal name
// ("<file>-journal") for its change to be taken back, nothing replaced, the
// folder flushed: only where it and the file are as they were looked at
// (`journal`, `fileLook`), and its bytes bear `digest`. A file under the
// journal's name that holds no change (`emptyStanding`: empty, or its head
// not whole, as a restore stopped before its journal was first flushed
// leaves it) is set aside first, as the engine would, where it is still the
// one looked at. The journal as it then stands in `*there`. Empty where it
// was done; else why not, in a clause ("the kept journal ... changed since
// the program judged them"), the journal where it was kept (or, where it
// could not be kept again, `*stranded` set).
QString PutKeptJournalBack(const QString& kept, const QString& file, const struct stat& journal,
                           const struct stat& fileLook, const QByteArray& digest,
                           const std::optional<struct stat>& emptyStanding, struct stat* there, bool* stranded);

// The name of the copy of what a database file held, kept beside it before
// a change begun on an empty file empties it: the file's own name, then
// "(before it was emptied, <date and time>)", and where that is taken a
// number, ", 2)".
QString EmptiedFileCopyName(const QString& fileName, const QDateTime& when, int number = 1);
// Whether a name (without its folder) is one EmptiedFileCopyName gives for
// the file `fileName`.
bool IsEmptiedFileCopyName(const QString& name, const QString& fileName);
// The newest such copy beside the database file `file` (by its last
// write, the emptying); empty where there is none.
QString NewestEmptiedFileCopy(const QString& file);

// Moves the journal `name` (as `judged` found it) beside its database file
// aside under a kept name (the first of KeptJournalName's numbers that
// nothing stands under: nothing is ever replaced; one kept beside a damaged
// file under its name without a date, KeptClosingName, where no other kept
// journal stands there, an earlier version's link there replaced), flushes
// the folder, and
// notes for the start that it stood there, what it was (`words`), that it was
// not taken back and where it is kept. False where it was not moved: errno
// EAGAIN where something else stands under the name now; else `*refusal`
// says so, why, and who may move it.
bool MoveJournalAside(const QByteArray& name, const struct stat& judged, const AsideWords& words, QString* refusal);

// Words noted to tell once the engine has taken back, and removed, the
// journal `name`; told (TellOnRemoval) only where it was removed, or, with
// `evenIfNotRemoved` (what an emptying did: the file is emptied whether or
// not the journal can be removed after, in a sticky folder another user's
// cannot), once the engine has taken it back.
void NoteOnTakingBack(const QByteArray& name, const QString& words, bool evenIfNotRemoved = false);
void TellOnRemoval(const QByteArray& name, bool removed);

// What the start, or a step, tells once: each journal kept aside, and each
// change taken back that was noted. Taken once.
QStringList TakeJournalNotices();
// For tests: every notice and every note on taking back is forgotten, as a
// new process has none (each test begins so, whatever the one before it
// left untold).
void ForgetJournalNotices();
