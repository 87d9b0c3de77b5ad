#pragma once
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "platform/FileAccess.h"
#include "platform/JournalWords.h"

// What the rooms of the engine's file layer (InstallJournalAccess) share,
// and nothing else uses but the layer's own tests:
//  - JournalAccess.cpp: the engine's layer, its table and io methods, and
//    the system calls it takes over from the engine's Unix layer;
//  - JournalOpening.cpp: the making and opening of the engine's files beside
//    a database file, with their access;
//  - StandingJournal.cpp: what is done with a journal that stands holding a
//    change (judged, taken back, kept aside, taken over, kept from removal);
//  - KeptJournals.cpp: the kept name, the move aside and the notices;
//  - JournalWords.cpp: the words of every refusal, with the look-ups of
//    users they need.

// The system's own open and fchmod, as the engine's Unix layer had them
// before the layer took them over (JournalAccess.cpp).
int SystemOpen(const char* name, int flags, int mode);
int SystemFchmod(int fd, mode_t mode);

// What an open of the layer is making: the access of the database file the
// engine's file stands beside, and the descriptor the engine was given.
struct Making {
  FileAccess of;
  QByteArray database;  // its name, for words
  // The engine's own name of the database file (the same pointer its file
  // was opened under): its open file, through which it is read.
  const char* databaseName = nullptr;
  bool journal = false;  // the rollback journal: what stands under its name is looked at
  bool refused = false;  // the open was refused: so is the engine's second try
  int fd = -1;
};
// The making of a file beside the database file the engine names so; none
// where the file cannot be looked at (nor can the Unix layer, which refuses
// the open).
std::optional<Making> MakingBeside(const char* databaseName);

// Refuses the open the layer is making, in words, for the engine's second
// try too: -1.
int Refuse(Making& making, const QString& words);

// What stands under a name: the thing itself (a link not followed) and, for
// a plain file this desk may read, whether it holds a change to take back.
struct Standing {
  bool exists = false;
  struct stat st {};
  bool readable = false;
  bool holdsChange = false;
  // Whether it may hold a change: it could not be read, and is not empty.
  bool unknown() const { return !readable && st.st_size > 0; }
};
// Through `fd` where the name was opened, else by the name.
Standing Look(const char* name, int fd);

// Whether the file of `making` lets the owner of a journal `st` found write
// it now, as far as this desk can tell.
inline WriteRight MakersRight(const Making& making, const struct stat& st) {
  return MayWriteAsKnown(making.of, st.st_uid, st.st_gid);
}
inline bool MakerMayWrite(const Making& making, const struct stat& st) {
  return MakersRight(making, st).answer == WriteRight::Answer::May;
}

// Makes the file new, never through a link, with its access; -1 (errno
// EEXIST) where one was made meanwhile.
int MakeNew(const char* name, int flags, const FileAccess& of);

// The engine's rollback journal: a file of the engine's own that stands is
// opened as it is, to be read, or written where it holds a change to take
// back (OpenToTakeBack); anything else under the name is put out of the way
// and a journal made new in its place, or the open is refused in words.
int OpenJournal(Making& making, const char* name, int flags);
// A write-ahead log or its index: one that stands is opened as it is; else
// one is made new, never through a link, and one made meanwhile by another
// desk is opened instead.
int OpenLog(const Making& making, const char* name, int flags, int mode);

// Calls `use` with the engine's own open file of the database file open in
// this process under the engine's name `databaseName` (a second handle of
// this process, once closed, would let go of the engine's locks); false
// where it is not open here.
bool WithOpenDatabase(const char* databaseName, const std::function<bool(sqlite3_file* file)>& use);

// A journal that holds a change (or may: this desk cannot read it), opened
// to be taken back (the engine holds the file to itself), as `s` found it
// under `name`; `fd` is open to write it, or -1 where this desk may not.
// It is judged whether or not this desk may write it, and taken back only
// into the file it belongs to: the descriptor handed to the engine, or -1,
// refused in words or (errno EAGAIN) what stands under the name changed
// meanwhile and is to be looked at again. `fd` is closed, or handed on.
int OpenToTakeBack(Making& making, const char* name, int fd, const Standing& s, int flags);

// The engine removes, without taking it back, a journal that stands beside
// an empty file (a change begun on an empty file, taken back already). One
// that records a change to a file that had pages is not this file's (the
// file was emptied after it, or it came from elsewhere): it is kept aside
// instead. True when it was.
bool KeptFromRemoval(const char* name);

// The journal open under `fd` (as `s` found it under `name`) copied into a
// file of this desk's beside it, with the program's own access, held with a
// lock while it lives, so that no clean-up takes it for an abandoned file;
// the copy is what is judged and taken back, so that the user who made the
// journal and owns it, whom the file does not let write it, cannot change it
// after it was judged. Put in the journal's place (take()), or removed.
class TakenOver {
 public:
  TakenOver(const Making& making, const char* name, int fd, int flags);
  ~TakenOver();
  TakenOver(const TakenOver&) = delete;
  TakenOver& operator=(const TakenOver&) = delete;
  int fd() const { return fd_; }
  // Why it could not be made; empty when it was.
  const QString& failure() const { return failure_; }
  // Puts the copy in the journal's place where what stands under `name` is
  // still the journal `s` found (it is gone with it); the copy's
  // descriptor, or -1: errno EAGAIN where something else stands there now
  // (nothing replaced), else failure() says why.
  int take(const char* name, const Standing& s);

 private:
  QByteArray temp_;
  int fd_ = -1;
  QString failure_;
};

// The words of the layer's refusals and notices (JournalWords.cpp).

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
// at the next step, before anything is written.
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
