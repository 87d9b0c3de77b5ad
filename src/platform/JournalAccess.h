#pragma once
#include <sys/types.h>

#include <QString>
#include <functional>

#include "platform/FileAccess.h"

// The files the database engine keeps beside a database file while it writes
// it (its rollback journal "<file>-journal", and where write-ahead mode is
// used its log "<file>-wal" and the log's index "<file>-shm") hold the file's
// pages, and let in nobody the file keeps out, from the moment they are made.
//
// Left to itself, the engine makes them with the file's permission bits but
// the group of whoever writes (its own group, or the folder's where the
// folder hands its group on) and none of the file's access list. Instead,
// once installed, each is made new with its writer's rights alone, then given
// its access before the engine has it: the file's group where the writer can
// give it (root always, and root makes it the file owner's; another user a
// group it is in), the file's bits and list (JournalAccessOf); else the bits
// of a private copy (PrivateCopyMode) without the group's. A journal that
// stands already is opened as it is (one a killed desk left is the next
// desk's to take back).

// Starts the engine with the program's page-cache pool (UsePageCachePool,
// db/Db) and makes the engine's files so for every connection of the
// process: installed once, at the start of main(), before any connection
// opens. Calling it again does nothing.
void InstallJournalAccess();

// The access given to such a file of the owner `owner` (its writer, or for
// root the file's owner) beside a file of `of`, once it has the group
// `group`. With the file's group: SameGroupCopyAccess, or where the file
// system keeps no lists, the bits of a private copy (PrivateCopyMode; the
// file's own bits where it has no list and the journal its owner). Under
// another group: the bits of a private copy without the group's. Its owner's
// bits let it read and write; the umask is not applied (the engine's own
// files are as the file is, whoever writes).
FileAccess JournalAccessOf(const FileAccess& of, uid_t owner, gid_t group, bool keepsLists = true);

// For tests: called, where set, at the engine's first write to each journal
// or write-ahead log it made or opened in this process, with the file's name,
// before the bytes are written. Set and cleared while no connection writes.
void SetJournalWriteWatch(std::function<void(const QString& file)> watch);
