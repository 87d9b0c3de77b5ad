#pragma once
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <optional>

#include "db/EngineCheck.h"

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
// closed, under a name without a date beside the file (KeptClosing,
// platform/KeptJournals) that a desk looks at without reading the folder's
// names; the start reads the folder's names as well where it may (one kept
// by an earlier version, or while another stood under that name, is dated),
// and brings such a journal to that name. A desk that may not read the
// folder's names and finds nothing under that name cannot tell either way:
// it judges the file itself by the engine's full check before it opens the
// district. A desk that finds the kept journal gone (renamed, moved,
// removed by hand) where it may read the folder opens the file as any start
// does.

// What the look at a district file finds.
struct DistrictGuardVerdict {
  enum class State {
    Open,       // nothing keeps it closed: no such journal, a restore since, or found whole
    Damaged,    // kept closed: `words` say so, in the start's words
    NotJudged,  // a journal of a change stands beside it (the file layer judges that one first), the file is
                // empty, or this desk may not read it: the start's own words for it are told by the open
    InUse,      // the engine's check could not take the file's read lock within the wait (another program held
                // the file to itself): `words` say so, and to try again
  } state = State::Open;
  QString words;
  QString kept;  // Damaged: the kept journal that keeps it closed
};

// The look at the district file `path` (as the data source names it): the
// kept journals (WholeFolder: the names without a date and the folder's
// names, where this desk may read them, the newest kept closing brought to
// its name; ByName: the names without a date alone, the folder's read only
// where nothing stands under them), and only where such a journal stands,
// or where this desk may not read the folder's names, the file's mark (its
// own bytes) and the journal's, and where they leave it open to doubt the
// engine's full check (shown as the file layer's checks are). The check
// reads the file as `read` says (db/EngineCheck): under the engine's read
// locks, each piece waiting `busyWait` milliseconds for its lock (the
// start's wait where none is given), for other desks may be posting into
// it; as it stands only where this desk's own connection holds a lock on
// it.
// A journal under the file's journal's name is left to the file layer only
// where it holds a change the engine would take back (AJournalOfAChangeStands,
// db/JournalFormat): an empty one, one whose head is still zeroed (a restore
// stopped before its journal was first flushed), or one this desk may not
// read keeps nothing from the look. Nothing of the file is written.
enum class GuardLook { WholeFolder, ByName };
DistrictGuardVerdict LookAtDistrictGuard(const QString& path, GuardLook look = GuardLook::WholeFolder,
                                         CheckRead read = CheckRead::UnderReadLocks,
                                         std::optional<int> busyWait = std::nullopt);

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
// safety copy. The kept change taken back at root's desk is promised as
// well where root's start offers it (KeptChangeToTakeBack) by the same
// test but the file layer's judgement, which is root's start's alone (it
// checks the file with the journal's pages over it; the note is written
// only where that judgement found the way back): the journal under its
// name, and the note of the data file as it was kept holding against the
// journal's bytes and the file's, whoever owns them (the file read once,
// through the engine's own file, as the look reads it). A desk that cannot
// read the note, the journal or the file promises the restore alone.
QString DamagedBesideKeptText(const QString& path, const QString& finding, const QString& kept);

// After "Keep the Journal Aside" the administrator may still take the kept
// change back, with or without a backup, while the kept journal is still
// the file's own and the file is as that change left it: the journal under
// its name without a date (no restore's own), the note of the data file as
// it was kept holding against both (ReadKeptNote: the kept journal's bytes
// the ones noted, and the data file's, nothing written into it since, by a
// restore or any other program), whoever owns the note, the journal and the
// file (a chown of the folder, or a copy of it by its owner and back,
// changes no byte), no journal of a change standing under the file's
// journal name (one that holds none, as a restore stopped before its
// journal was first flushed leaves it, is set aside as the engine would),
// and the file layer, judging the kept journal against the file as it
// stands now, as the open that takes it back judges it, ruling that it is
// the way back (the administrator decides, the file damaged; or its owner
// may write the file, and it would be taken back at once) with the
// journal's pages giving the file back whole. Only at root's desk, where
// the question is asked. The kept journal so offered, and how it and the
// file were when it was judged; `kept` is empty where none is, and
// `notOffered` says why where a note stands and it is not offered (the file
// written since, a note or a journal of another keeping or another
// district, a note that cannot be read, a journal the file layer would not
// take back as it stands), in the start's words, the restore offered still.
struct KeptChangeOffer {
  QString kept;
  struct stat journal {};
  struct stat file {};
  QByteArray digest;                         // of the kept journal's bytes as they were judged
  QByteArray fileDigest;                     // of the data file's bytes, as noted when it was kept
  std::optional<struct stat> emptyStanding;  // a file under the journal's name that holds no change
  QString notOffered;
};
KeptChangeOffer KeptChangeToTakeBack(const QString& path);
// As the journal is kept beside the damaged district file `path` under its
// name (no restore's own), where the file layer finds it the way back as
// above: the note of the data file as it was kept (NoteTheFileAsKept), by
// which the offer is made, and promised in every desk's words.
void NoteTheKeptChangeWhereItCanBeTakenBack(const QString& path);
// "Take the Change Back" for the offer's journal: the data file's bytes
// asked again, it is put back under the file's journal name (nothing
// replaced, the folder flushed; platform/KeptJournals) and the
// administrator's answer TakeBack is given for it as it stands there, its
// bytes the ones judged; the next open of the file takes the change back
// as the question's answer does. Empty where it was done; else the words
// for the administrator, nothing written into the file, the kept journal
// where it was (the district stays closed): the data file written since it
// was kept, another journal stands under that name, the kept journal or the
// file changed since it was judged, or the rename failed.
QString PutKeptChangeBack(const QString& path, const KeptChangeOffer& offer);

// What an open desk's step is told where the district is kept closed: the
// start's words, that this desk wrote nothing, and the way out: the restore
// of a backup, through the menu command that restores one at this desk
// (named as the menu reads), or the restore the next start offers.
QString KeptClosedAtThisDeskText(const QString& words);

// For tests: what each desk's steps last found of each file is forgotten,
// as a new process has looked at nothing.
void ForgetDistrictGuardLooks();
