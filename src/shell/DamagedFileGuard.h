#pragma once
#include <sys/stat.h>

#include <QByteArray>
#include <QString>

// A district file left damaged beside a journal kept aside at the
// administrator's word (its kept name says so: KeptBesideDamage, platform/
// KeptJournals) is closed to every desk, starting or already open: none
// reads it as a district or writes into it until a backup is restored into
// it, or the engine's full check finds it whole (a sound copy put over it by
// hand). What moves the file's times without restoring it (another desk's
// step, a stopped restore taken back, a copy, the clock) changes nothing.
//
// Only a restore writes a new restore's mark into the file's head
// (db/InPlaceRestore), and the kept journal holds the file's first page as
// it was before the change it kept part made: a restore was written into the
// file since the journal was kept where the file's mark is not the one that
// page bears. Where it is (no restore since), or the journal holds no first
// page or cannot be read here, or the kept change was a restore's that wrote
// its own mark (KeptAsItsChangeWrote), the engine's full check decides.
// A journal kept beside a file since restored or found whole is renamed to
// say so (EndKeptBesideDamage), where this desk may: it then keeps nothing
// closed. While the kept journal stands, it is what keeps the district
// closed; a desk that finds it gone (renamed, moved, removed by hand) opens
// the file as any start does. A desk finds it by the link beside the file
// that names it (KeptByLink, platform/KeptJournals), and the start by the
// folder's names as well where it may read them (one kept by an earlier
// version, which made no link): a desk that may open the file but not read
// its folder's names is kept out all the same.

// What the look at a district file finds.
struct DistrictGuardVerdict {
  enum class State {
    Open,       // nothing keeps it closed: no such journal, a restore since, or found whole
    Damaged,    // kept closed: `words` say so, in the start's words
    NotJudged,  // a journal of a change stands beside it (the file layer judges that one first), the file is
                // empty, or this desk may not read it: the start's own words for it are told by the open
  } state = State::Open;
  QString words;
  QString kept;  // Damaged: the kept journal that keeps it closed
};

// The look at the district file `path` (as the data source names it): the
// kept journals (WholeFolder: the folder's names, where this desk may read
// them, and the link beside the file, made where such a journal stands
// without it; ByLink: the link's name alone, the folder's read only where
// the journal it named left its name), and only where such a journal
// stands, the file's mark and the journal's, and where they leave it open
// to doubt the engine's full check (shown as the file layer's checks are).
// A journal under the file's journal's name is left to the file layer only
// where it holds a change the engine would take back (AJournalOfAChangeStands,
// db/JournalFormat): an empty one, one whose head is still zeroed (a restore
// stopped before its journal was first flushed), or one this desk may not
// read keeps nothing from the look. Nothing of the file is written.
enum class GuardLook { WholeFolder, ByLink };
DistrictGuardVerdict LookAtDistrictGuard(const QString& path, GuardLook look = GuardLook::WholeFolder);

// Where the change the journal `kept` (kept at the administrator's word
// beside the damaged district file `file`) keeps part made wrote a restore's
// new mark into the file (the file's mark is not the one the journal's copy
// of its first page bears: a restore's own journal), a later restore cannot
// be told by the mark: the journal is renamed to say so
// (KeepWhereARestoreWasWriting), and only the engine's full check ends what
// it keeps closed. Its path after.
QString KeptAsItsChangeWrote(const QString& file, const QString& kept);

// The words for a district file left damaged beside the journal kept at the
// administrator's word (`kept`): the engine's finding, what the journal
// keeps part made, that the journal keeps the district closed and is to
// stay until a backup is restored into the file, and the newest restore's
// safety copy.
QString DamagedBesideKeptText(const QString& path, const QString& finding, const QString& kept);

// After "Keep the Journal Aside" the administrator may still take the kept
// change back, with or without a backup, while the kept journal is still
// the file's own: no restore written since (the file's restore mark is the
// one the journal's copy of the file's first page bears, and its kept name
// does not say a restore was writing), no journal standing under the file's
// journal name, and the file layer, judging the kept journal against the
// file as it stands now, ruling as it ruled at root's question (the
// administrator decides, the engine's full check finds the file damaged,
// and the journal's pages give it back whole). Only at root's desk, where
// the question is asked. The kept journal so offered, and how it and the
// file were when it was judged; `kept` is empty where none is.
struct KeptChangeOffer {
  QString kept;
  struct stat journal {};
  struct stat file {};
  QByteArray digest;  // of the kept journal's bytes as they were judged
};
KeptChangeOffer KeptChangeToTakeBack(const QString& path);
// "Take the Change Back" for the offer's journal: it is put back under the
// file's journal name (nothing replaced, the folder flushed) and the
// administrator's answer TakeBack is given for it as it stands there, its
// bytes the ones judged; the next open of the file takes the change back
// as the question's answer does. Empty where it was done; else the words
// for the administrator, nothing written into the file, the kept journal
// where it was (the district stays closed): another journal stands under
// that name, the kept journal or the file changed since it was judged, or
// the rename failed.
QString PutKeptChangeBack(const QString& path, const KeptChangeOffer& offer);

// What an open desk's step is told where the district is kept closed: the
// start's words, that this desk wrote nothing, and the way out: the restore
// of a backup, through the menu command that restores one at this desk
// (named as the menu reads), or the restore the next start offers.
QString KeptClosedAtThisDeskText(const QString& words);

// For tests: what each desk's steps last found of each file is forgotten,
// as a new process has looked at nothing.
void ForgetDistrictGuardLooks();
