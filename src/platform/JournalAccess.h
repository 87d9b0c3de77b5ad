#pragma once
#include <sys/types.h>

#include <QString>
#include <functional>

#include "platform/FileAccess.h"

// The files the database engine keeps beside a database file while it writes
// it (its rollback journal "<file>-journal", and where write-ahead mode is
// used its log "<file>-wal" and the log's index "<file>-shm") hold the file's
// pages. They let in nobody the file keeps out, from the moment they are
// made, and every user the file lets write it may read and write them, so
// that any desk that may write the file can take back a change a killed desk
// left.
//
// Left to itself, the engine makes them with the file's permission bits but
// the group of whoever writes (its own group, or the folder's where the
// folder hands its group on) and none of the file's access list. Instead,
// once installed, each is made new with its writer's rights alone, then given
// its access before the engine has it: the file's group where the writer can
// give it (root always, and root makes it the file owner's; another user a
// group it is in), and a list that gives every user and group what the file
// gives it (JournalAccessOf); where the file system keeps no lists, the bits
// of a private copy (PrivateCopyMode), without the group's under another
// group.
//
// What stands under the journal's name is the engine's to take back only
// when it holds a change (it begins as a journal does), and then only once
// it is judged the file's: else it is kept aside, or left to the
// administrator, or taken back from a copy of this desk's put in its place
// (StandingJournal.cpp). Anything else there, whoever made it, is never
// written into nor read as the journal: where the folder lets this desk, it
// is removed and a journal of the program's own made in its place; else the
// step is refused in words (JournalRefusalWords) that name it, nothing
// written. A journal this desk may not write, or may not remove once its
// change is taken back, is refused likewise, in words naming who can take
// the change back.
//
// The layer's rooms, each calling only the rooms below it, from the top:
// JournalAccess.cpp, the engine's layer and its table; JournalOpening, the
// opening of the engine's files; StandingJournal, what is done with a
// journal that holds a change (its judgement: JournalJudgement.h; its view
// of the file: JournalView.h; keeping it aside: KeptJournals.h; the
// administrator's question: JournalQuestion.h); JournalWords, the words of
// every refusal; JournalFiles, at the bottom, the system calls as the
// engine had them, what stands under a name and the making of a file new
// with its access (JournalAccessOf below is its). Each room's header
// declares its own functions; JournalLayerInternal.h lists them in order.

// Starts the engine with the program's page-cache pool (UsePageCachePool,
// db/Db) and makes the engine's files so for every connection of the
// process: installed once, at the start of main(), before any connection
// opens. Calling it again does nothing.
void InstallJournalAccess();

// The access given to such a file of the owner `owner` (its writer, or for
// root the file's owner) beside a file of `of`, once it has the group
// `group`: SharedCopyAccess; where the file system keeps no lists, with the
// file's group the bits of a private copy (PrivateCopyMode; the file's own
// bits where it has no list and the journal its owner), under another group
// those bits without the group's. Its owner's bits let it read and write; the
// umask is not applied (the engine's own files are as the file is, whoever
// writes).
FileAccess JournalAccessOf(const FileAccess& of, uid_t owner, gid_t group, bool keepsLists = true);

// The words of a refusal of the file layer are left for the engine's error
// in EngineFileRefusal (db/Db).

// What the start tells once (a journal kept aside, a change taken back that
// is told): TakeJournalNotices, KeptJournals.h.

// For tests: called, where set, with the file's name, at the engine's first
// write to each journal or write-ahead log it made or opened in this process
// (FirstWrite, before the bytes are written), and as it flushes a database
// file to the disk (ChangeWritten: a change's pages are all in the file, and
// its journal is yet to be let go); before every write to, or cut of, a
// database file or its journal (Writing, after FirstWrite where both are
// called); and before every flush of a journal or write-ahead log to the
// disk (JournalFlushing: the engine writes a journal's first bytes only
// after its first), so that a test may stop a desk at any of them. Set and
// cleared while no connection writes.
enum class JournalStep { FirstWrite, ChangeWritten, Writing, JournalFlushing };
void SetJournalWatch(std::function<void(const QString& file, JournalStep step)> watch);
