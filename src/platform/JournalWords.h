#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>

#include "core/UserNames.h"  // UserName, UserCalled

// The words the program tells a clerk about the engine's journals beside the
// data file, and the look-ups of users they need: whose desk left a journal,
// who may take its change back or move it, why this desk may not. Every
// refusal of the file layer is worded in JournalWords.cpp; the names below
// serve the rest of the program too (the restore, the administrator's
// question, the keeping aside). In the engine's file layer (JournalAccess.h)
// the words are the room above the bottom one (JournalFiles.h), which alone
// they use; the rooms above them word their refusals with them.

QString Shown(const QByteArray& name);  // a file's name as the clerk reads it
QString DeskOf(uid_t uid);              // "the desk of carol", or root's

// What is told of a journal kept aside: what it was, in a sentence, once it
// is kept (`was`), and as it stands where this desk cannot keep it aside
// (`is`); then `advice`, where given.
struct AsideWords {
  QString was;
  QString is;
  QString advice;
  // What the name it is kept under says it is: not the file's own journal;
  // the file's own, kept aside by the program's rule; or kept aside at the
  // administrator's word, beside a file whole as it stood or a damaged one,
  // which keeps the district closed until a backup is restored into the
  // file, and once the file is found whole again says so (KeptJournalName).
  enum class Kept {
    NotItsOwn,
    ItsOwn,
    AtTheAdministratorsWord,
    BesideDamage,
    BesideDamageSinceWhole
  } kept = Kept::NotItsOwn;
  // The data file is used as it stands once the journal is kept aside (not
  // where it is damaged, and the start tells it so).
  bool fileUsed = true;
};
// The words for a journal that is not the file's own, for the reason `why`
// (a clause).
AsideWords NotItsOwn(const QByteArray& name, const QByteArray& database, const QString& why,
                     const QString& advice = {});

// The words of the file layer's refusals and notices, of what an open of
// the layer is making and what stands under a journal's name (Making and
// Standing, JournalFiles.h).
struct Making;
struct Standing;

// Why this desk may not remove a file of `owner` in the folder of `name`;
// empty when it may, as far as the folder tells.
QString WhyNotRemovable(const QByteArray& name, uid_t owner);
// Whether a journal `st` found may be root's as well as its owner's: root's
// desk gives the journals it makes the file's owner and group.
bool MayBeRoots(const Making& making, const struct stat& st);
// Whose a journal `st` found is, its owner named: "carol's", or "alice's (or
// the system's administrator's, root's, whose journals bear the data file's
// owner)".
QString WhoseJournal(const Making& making, const struct stat& st);
// A journal whose maker this desk cannot tell the file lets write it (the
// user or group database cannot be read here, `why`): left as it stands.
QString CannotTellTheMaker(const Making& making, const char* name, const Standing& s, const QString& why);
// A journal that stands beside the file of `making` and this desk may not
// take back: a change its maker's desk left unfinished, where the file lets
// that user write it; else the words of a journal whose maker it does not.
QString MayNotTakeBack(const Making& making, const char* name, const Standing& s);
// A journal that holds (`read`; else may hold) pages to write back into the
// file, of a user the file does not let write it now, met at a desk that is
// not root's: left as it stands, to the administrator.
QString MakerMayNotWrite(const Making& making, const char* name, const Standing& s, bool read = true);
// The same at root's desk, where the program asks the administrator as it
// starts.
QString AskedAtRootsDesk(const Making& making, const char* name, const Standing& s);
// A journal made since the engine looked for one: its change is taken back
// at the next step, before anything is written. Where this desk may not
// remove it (another clerk's in a sticky folder), the next step here meets
// it again: the words name whose desk's opening of the file takes it away.
QString TakenBackFirst(const Making& making, const char* name, const Standing& s);
// Something under the journal's name that this desk may not replace, for
// the reason `why`; `writing`: the engine was to write a change.
QString NotReplaceable(const Making& making, const char* name, const Standing& s, bool writing, const QString& why);
// A journal to be taken back, of a user the file does not let write it now,
// that this desk could not take from that user to take it back (`why`).
QString CannotTakeOver(const Making& making, const char* name, const Standing& s, const QString& why);
// A change begun on an empty file, to be taken back into a file that holds
// data, whose copy could not be made first (`why`).
QString CannotKeepBeforeEmptying(const Making& making, const char* name, const Standing& s, const QString& why);
// Told once a change is taken back from a journal that let in users the
// file keeps out.
QString LetInBeyondTheFile(const Making& making, const char* name, const Standing& s);
// A journal of `owner` the engine could not remove: its change is taken
// back at every open until a desk that may remove it has opened the file.
QString NotRemoved(const QByteArray& journal, uid_t owner);
// A journal of `owner` that is not the file's own (`words`), that this desk
// could not move aside (the system's `error`).
QString CannotKeepAside(const QByteArray& name, uid_t owner, const AsideWords& words, int error);
// The words for a data file this desk may not write beside which a journal
// of a change stands (UnfinishedChangeWords, db/Db); empty where none does.
QString UnfinishedChangeOf(const QString& databasePath);
