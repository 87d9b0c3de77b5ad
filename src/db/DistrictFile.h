#pragma once
#include <QString>

class Db;

// A district's database file as the program works on it. Every attach (start-up,
// the re-attach after a back-up, a restore or a verification) goes through
// AttachDistrictFile, so a file made by an earlier version of the program, or
// left in another journal mode by another tool, is made ready before any window
// reads it.

// Adds to the file what this version keeps in a district file beyond what
// earlier versions' files hold (the columns added since, and every index of the
// schema the file lacks), all of it in one transaction with the file to itself,
// to the tables the file has. Reads only when all of it is there. A file that
// lacks only indexes is left as it is when another program is using it (the
// start-up's wait for a lock) or it cannot be written (a read-only file, folder
// or mount): it reads the same without them, and a later attach adds them.
// Throws DbError when columns are missing and cannot be added.
void UpgradeDistrictFile(Db& db);

// The program's journal mode: a rollback journal beside the file, deleted at
// each commit. A file in write-ahead mode is checkpointed and turned back.
void SetProgramJournalMode(Db& db);

// What stands under the name of the file's rollback journal ("<file>-journal",
// beside the file the name finally leads to, where the engine looks for it),
// the name itself looked at, never followed, when it is nothing the engine
// can take for a journal: a folder, a symbolic link (whether it leads
// anywhere or not), a pipe, a socket or a device. The program's words for it,
// naming it and saying it was left as it is; empty when nothing stands there
// or it is a file (the program's file layer looks at a file as it opens the
// journal: a journal of a change is the engine's to take back, anything else
// is replaced by the program's own journal or told, JournalAccess). Nothing
// is opened, made or removed.
QString JournalNameTaken(const QString& databasePath);

// Opens the file read-write (read-only when it cannot be written), sets the
// program's journal mode and upgrades it. False with the reason when any step
// fails (something other than a journal stands under its journal's name
// (JournalNameTaken), the file is missing, is no district file, lacks columns
// while another program is using it, or lacks columns and it or its folder is
// read-only); the connection is then closed.
bool AttachDistrictFile(Db& db, const QString& path, QString* error = nullptr);

// The district file the program works on, known by what it is (its device
// and inode) rather than by a name: every attach notes the file it opened.
// Whether `path` is that very file, by the name itself (a second name of the
// file) or by a symbolic link that leads to it. The program never puts a file
// it writes in its place; only a restore does, on purpose.
bool IsDistrictFile(const QString& path);
// Whether `path`, by the name itself or by a symbolic link under it, is the
// file `file` leads to (the same device and inode).
bool LeadsToFile(const QString& path, const QString& file);

// A file of an earlier version, or one another tool has changed, may lack a
// table the rest of the program does without (the address changes, the
// certifications, the comments). A window built on such a table calls this at
// its load: it throws the engine's DbError ("no such table: ...") when the
// table is not there, and the window refuses to open with its load message.
void RequireTable(Db& db, const char* table);

// The refund tables, TCRefund and TCRefundPaid: the refund windows read a
// receipt's refunds of both kinds, so they refuse to open without either, and
// a posting that hands a refund on to one of them (a payment with an
// overpayment, an adjustment of a paid bill with its refund) checks this
// before it writes anything. Throws as RequireTable.
void RequireRefundTables(Db& db);
