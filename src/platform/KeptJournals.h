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
// restored into it (DamagedFileGuard, shell). The folder is read a name at a
// time where this desk may read it, and the one the link beside the file
// names (KeptByLink) is among them wherever it may not.
QStringList KeptBesideDamage(const QString& file);
// Ends what such a journal keeps closed, once a backup is restored into the
// file beside it or the file is found whole: it is renamed "(kept at the
// administrator's word beside a damaged file, since restored or found whole,
// ...)", its date as it was, nothing replaced, and the folder flushed; the
// link that named it goes (KeptLeftItsName). False where this desk may not
// rename it (another user's in a sticky folder): it then stands as it was.
bool EndKeptBesideDamage(const QString& kept);
// Where the change such a journal keeps part made wrote a restore's new
// mark into the file (a restore's own journal), a later restore cannot be
// told by the mark: its name says so, "(kept at the administrator's word
// beside a damaged file a restore was writing, ...)", and the engine's full
// check alone ends what it keeps closed. Whether the name says so; and the
// rename that makes it say so (the journal's path after it, or as it was
// where it already said so or could not be renamed), the link that named it
// following it.
bool KeptWhereARestoreWasWriting(const QString& kept);
QString KeepWhereARestoreWasWriting(const QString& kept);

// Beside a database file that such a journal keeps closed stands a symbolic
// link under one name, "<journal> (kept at the administrator's word beside a
// damaged file)" (no date), naming the newest such journal by its name in
// the same folder: a desk finds what keeps the file closed by a look at that
// name, without reading the folder's names (which a desk may open the file
// without the right to read), and an open desk's step looks at nothing
// else. It is made as the journal is kept aside (MoveJournalAside), made
// again by the start where it finds such journals without it (kept by an
// earlier version), and follows each rename of the journal here. A link
// that names nothing kept closing beside the file (its journal renamed or
// removed by another road, by hand) keeps nothing closed.
QString KeptClosedLinkName(const QString& journalName);
// Whether a name (without its folder) is that link's for the journal
// `journalName`: a name the program keeps beside the file, as a kept
// journal's.
bool IsKeptClosedLinkName(const QString& name, const QString& journalName);
// The link's path beside the database file `file` (its folder's path as given).
QString KeptClosedLink(const QString& file);
// Makes the link name the kept journal `kept` (under a temporary name of
// the program's, then moved over the link's name at once, the folder
// flushed). False where this desk could not.
bool LinkKeptBesideDamage(const QString& kept);
// What the link beside the database file `file` names: None, no link;
// Kept, the journal `kept`, a plain file in the same folder under the name
// of a journal kept closing beside a damaged file; Nothing, a link (or
// anything else under its name) that names nothing such: outside the folder,
// a name of another kind, or a name nothing stands under.
struct KeptLinkLook {
  enum class State { None, Kept, Nothing } state = State::None;
  QString kept;
};
KeptLinkLook KeptByLink(const QString& file);
// Where the kept journal `kept` leaves its name by any road (renamed, taken
// back under the journal's own name), the link that named it is removed, its
// target read again just before, where this desk may; where it may not, the
// link names nothing and keeps nothing closed.
void KeptLeftItsName(const QString& kept);
// The link beside `file` removed where it still names nothing (KeptByLink),
// where this desk may.
void RemoveKeptLinkNamingNothing(const QString& file);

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
// nothing stands under: nothing is ever replaced), flushes the folder, and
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
