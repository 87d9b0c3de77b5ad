#pragma once
#include <QByteArray>
#include <QString>

#include "platform/JournalFiles.h"
#include "platform/JournalJudgement.h"

// What is done with a journal that stands beside a database file holding a
// change (StandingJournal.cpp): the room of the engine's file layer the
// opening of a journal hands it to, above the words (JournalWords.h) and the
// bottom room (JournalFiles.h).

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

// A journal that stands under a name of its own (one kept aside) judged as
// this desk's layer would judge it, were it under the journal's name of the
// database file `database`, against the file as it stands now: the journal
// and the file read through files of their own, nothing written, nothing
// moved. Where the ruling leaves it to the administrator at root's desk
// beside a file the engine's full check finds damaged, or takes it back at
// once (its maker may write the file again), whether its pages give the file
// back whole by the same check (givesBackWhole). The engine's
// check of the file as it stands is kept for the file and the journal's
// bytes as they were judged (CheckedAgainst), so that the layer's own
// judgement of the same journal under the journal's name, the file and the
// bytes unchanged, does not run it again.
struct JudgedWhereItStands {
  bool judged = false;  // false: the journal or the file could not be read here, or it holds no change
  JournalRuling ruling;
  bool givesBackWhole = false;
  struct stat journal {};  // the journal and the file as they were judged
  struct stat file {};
  QByteArray digest;  // of the journal's bytes as they were judged (DigestOf)
};
JudgedWhereItStands JudgeJournalWhereItStands(const QString& journal, const QString& database);
