#pragma once
#include <QByteArray>
#include <QString>

#include "db/JournalFormat.h"
#include "platform/JournalView.h"

// Whether a rollback journal that stands beside a database file is that
// file's own, judged from what the engine would write back from it, the way
// the engine changes a file, and the engine's check of the file. Pure: the
// journal and the file are read (and the file looked at) through the
// caller's reads.

// Whether a journal is the one of the database file beside it, judged from
// what the engine always does while it changes a file: before it writes any
// page it keeps the page's bytes as they were in the journal; the file's
// first page is kept before any write that makes the file longer (the page
// holds the file's size), and whenever the engine writes that page it
// stamps in it the change counter it read at the change's start, plus one
// (bytes 24-27 of the file). So a journal that holds the first page as it
// was belongs to the file only where the file's counter is the kept page's,
// plus one (the page was written), or the same and the page is the file's
// byte for byte (it was not written yet), or the same and the page's first
// sector is the kept page's (a torn write: a power cut wrote its end, not its
// start; the file layer's check of the journal's pages over the file stands
// against another file whose first sector is alike); one that holds no first page may
// not make the file shorter than it is, nor have pages of another size than
// the file's; one of a change begun on an empty file (no page before), which
// writes the first page as it commits (and before, only pages beyond its
// cache), belongs only to a file that holds nothing, nothing of a head yet,
// or a head naming the journal's page size.
// Where none of these tells (no first page kept, nothing cut), it is taken
// for the file's.
struct JournalVerdict {
  bool belongs = true;
  // Why it does not, as a clause for the clerk ("its copy of the file's
  // first page is not of this file: ...").
  QString why;
};
// `fileHead`: the file's first bytes, as many as the journal's page size (or
// the whole file where it is shorter); `fileSize` in bytes.
JournalVerdict JudgeJournal(const JournalPlayback& playback, const QByteArray& fileHead, qint64 fileSize);

// What is done with a journal that holds a change, opened to be taken back.
enum class JournalDecision {
  TakeBack,                 // the file's: the engine takes it back
  TakeBackTheWayBack,       // its maker may write the file, which is damaged as it stands and its pages give it back
                            // whole: taken back, and told
  AskAtRootsDesk,           // its maker one the file does not let write it now, the file's by every rule or the file
                            // damaged and given back whole: root decides
  LeaveToRoot,              // the same at another desk: the file and the journal left as they stand, in words
  KeepAsideByRule,          // a rule says it is not the file's (JournalRuling::why)
  KeepAsideByMaker,         // its maker may not write the file, and a rule says no too (or it cannot be read here)
  KeepAsideWouldDamage,     // its pages would damage a file whole as it stands: they are another file's
  KeepAsideRestoreWritten,  // the same, the journal of a restore stopped once the back-up was in the file, whole
  KeepAsideBegunOnEmpty,    // a change begun on an empty file, which would empty a file whole as it stands
  KeepAsideChangesNothing,  // the file's own, its maker may not write the file, and it holds nothing to take back
};
struct JournalRuling {
  JournalDecision decision = JournalDecision::TakeBack;
  QString why;  // KeepAsideByRule: the rule's clause
  // Where its maker may not write the file now: the engine's full check of
  // the file as it stands, empty where it finds the file whole, else its
  // first finding (what a desk stopped while writing the file leaves).
  QString damage;
};

// What is known of a journal that holds a change when it is judged.
struct JournalCase {
  const JournalPlayback& playback;
  JournalRead journal;  // reads the journal
  JournalRead file;     // reads the file
  qint64 fileSize = 0;
  QByteArray fileHead;        // the file's first bytes, as many as the journal's page size
  bool makerMayWrite = true;  // the file lets the journal's owner write it now
  bool atRootsDesk = false;
  // Where given, the file and the journal a finding of the engine's check of
  // the file as it stands holds for: a judgement of the same ones, unchanged
  // since, uses it (CheckAsItStands, JournalView.h).
  const CheckedAgainst* against = nullptr;
};

// The journal's judgement:
//  - A change begun on an empty file is taken back only into a file that
//    holds nothing yet, or that the engine finds damaged: taken back, it
//    empties the file, and a file whole as it stands (a restore's back-up
//    written whole into it, or a back-up copied over it by hand) is never
//    emptied.
//  - By every rule the file's (JudgeJournal), made by a user the file lets
//    write it: taken back, unless the engine's check finds the file whole as
//    it stands and damaged with the journal's pages over it (another file's
//    pages: two districts made alike, whose change counters happen to follow
//    each other, are told apart so; or, where the change wrote a new restore mark,
//    the journal of a restore stopped once the back-up was written whole).
//  - Where a rule says no, its maker a user who may write the file: a file
//    damaged as it stands that the journal gives back whole by the engine's
//    full check, and does not empty, is the way back, taken back at any desk.
//    Else it is kept aside.
//  - Its maker a user the file does not let write it now (rights taken away
//    after a crash, a desk with another user list, root's journal of a file
//    its owner may only read, which bears the owner, or a file a user who
//    may only read the data file put there, beside a file whole or damaged):
//    no rule tells these apart, and the program writes none of them into the
//    file on its own judgement, the way back included. The engine's full
//    check of the file as it stands is among the facts (damage). Kept aside
//    where a rule says no and the journal does not give a damaged file back
//    whole, where its pages would damage a file whole as it stands, or would
//    change nothing; else the administrator decides at root's desk, and
//    every other desk leaves it and the file as they stand.
JournalRuling RuleOnJournal(const JournalCase& c);
