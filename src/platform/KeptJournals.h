#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// A journal that stands beside a database file under the name of its journal
// but is not that file's own is kept aside: moved to a name beside it that
// says so, never taken back, never removed. Here are that keeping aside, the
// words the file layer tells a clerk about journals (whose desk, who may
// take a change back or move a file, which folder), and the notices the
// start and each step tell once.

// The name a journal that is not the file's is kept under beside it: the
// journal's own name, then "(not its own, <date and time>)" and where that
// is taken a number, ", 2)".
QString KeptJournalName(const QString& journalName, const QDateTime& when, int number = 1);
// Whether a name (without its folder) is one KeptJournalName gives for the
// journal `journalName`.
bool IsKeptJournalName(const QString& name, const QString& journalName);

// What is told of a journal kept aside: what it was, in a sentence, once it
// is kept (`was`), and as it stands where this desk cannot keep it aside
// (`is`); then `advice`, where given.
struct AsideWords {
  QString was;
  QString is;
  QString advice;
};
// The words for a journal that is not the file's own, for the reason `why`
// (a clause).
AsideWords NotItsOwn(const QByteArray& name, const QByteArray& database, const QString& why,
                     const QString& advice = {});

// Moves the journal `name` (as `judged` found it) beside its database file
// aside under a kept name (the first of KeptJournalName's numbers that
// nothing stands under: nothing is ever replaced), flushes the folder, and
// notes for the start that it stood there, what it was (`words`), that it was
// not taken back and where it is kept. False where it was not moved: errno
// EAGAIN where something else stands under the name now; else `*refusal`
// says so, why, and who may move it.
bool MoveJournalAside(const QByteArray& name, const struct stat& judged, const AsideWords& words, QString* refusal);

// Words noted to tell once the engine has taken back, and removed, the
// journal `name`; told (TellOnRemoval) only where it was removed.
void NoteOnTakingBack(const QByteArray& name, const QString& words);
void TellOnRemoval(const QByteArray& name, bool removed);

// What the start, or a step, tells once: each journal kept aside, and each
// change taken back that was noted. Taken once.
QStringList TakeJournalNotices();

// Words of the file layer.
QString Shown(const QByteArray& name);  // a file's name as the clerk reads it
QString UserName(uid_t uid);            // "carol", or "user 60203" where the system knows no name
QString UserCalled(uid_t uid);          // root as "root", else UserName
QString DeskOf(uid_t uid);              // "the desk of carol", or root's
// Who may take back a change in a file of `owner`: its desk, or root.
QString WhoCan(uid_t owner);
// Why this desk may not remove a file of `owner` in the folder of `name`;
// empty when it may, as far as the folder tells.
QString WhyNotRemovable(const QByteArray& name, uid_t owner);
// Flushes the list of names of the folder of `name` to the disk.
void SyncFolderOf(const QByteArray& name);
