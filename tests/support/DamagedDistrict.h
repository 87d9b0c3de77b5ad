#pragma once
#include <sys/types.h>

#include <QString>
#include <functional>

class Db;

// The index on the bills' names defined anew for the bills without one:
// every page reads, and only the engine's full check finds the index
// disagreeing with its table ("wrong # of entries in index TCMaster_Name"),
// as it finds an index a stopped desk left a row short.
void SpoilTheNameIndex(Db& db);

// Begins, on the district file `path`, a change whose pages the engine
// writes into the file before it ends (a cache of two pages: every name of
// the bills changed, a table of 150 KB made, the file made longer), and calls
// `whileUnfinished` with the change written so far and its journal standing;
// the change is then taken back. A desk killed there leaves what a desk
// stopped mid-posting leaves.
void InAnUnfinishedChange(const QString& path, const std::function<void()>& whileUnfinished);

// The file and its journal as a program stopped in the middle of a change
// leaves them, copied to `copy` and "<copy>-journal" while the change's pages
// are on the disk (its first page among them: the change makes the file
// longer); the file itself is left as it was.
void CopyStoppedInAChange(const QString& path, const QString& copy);

// What root's "Keep the Journal Aside" leaves beside a district file damaged
// as it stands: the file's name index spoilt (SpoilTheNameIndex), and beside
// it, kept at the administrator's word beside a damaged file, the journal of
// a change a desk stopped making in it (its copy of the file's first page
// the file's as it stands), under the name that keeps the district closed
// (KeptClosing) with the note of the file as it was kept beside it; or as
// an earlier version kept it, under a dated name (`KeptAs::Dated`), with a
// symbolic link under that name naming it (`KeptAs::DatedAndLinked`). The
// kept journal's path; empty, with a test failure, where it could not be
// made.
enum class KeptAs { TheKeep, Dated, DatedAndLinked };
QString KeptBesideItsDamage(const QString& path, KeptAs as = KeptAs::TheKeep);

// A clerk's change killed part made in the district file `path` (whole
// before it) in the middle of a page's write, which leaves the file damaged
// (the second half of a page the change wrote zeroed, the journal holding
// the page as it was), her right to write it taken away after: the file `owner`'s alone, the journal nobody's. What
// root's start asks the administrator about. Root only.
// `torn` the page torn: one of a table's or an index's (the engine reads the
// file, its full check finds it damaged), or the first, which holds the
// schema (the engine cannot read the file: "malformed").
enum class Torn { APage, TheSchema };
void KillAClerksChange(const QString& path, uid_t owner, Torn torn = Torn::APage);
// The same, answered "Keep the Journal Aside" at root's desk: the journal
// kept at the administrator's word beside the damaged file. Its path; empty,
// with a test failure, where it could not be made.
QString KeptAtRootsWord(const QString& path, uid_t owner, Torn torn = Torn::APage);
