#pragma once
#include <QString>
#include <optional>

#include "platform/JournalQuestion.h"

class Db;

// The non-window half of start-up: the data-source name from the command line,
// the connection, the upkeep statements, the caption and the tax year.

inline constexpr int kVersionMajor = TAXCOLL_VERSION_MAJOR;
inline constexpr int kVersionMinor = TAXCOLL_VERSION_MINOR;
inline constexpr int kVersionRevision = TAXCOLL_VERSION_PATCH;

inline const char* const kSystemTitle = "Marrowdale County Tax Collector System";
inline const char* const kDatabaseNotAvailable = "Tax Collector Database Not Available";

// How long a statement of the start-up waits for another program's lock
// before it gives up, in milliseconds. Start-up meets such a lock at the open
// or the upgrade of the file and at the upkeep (and, only after a data check
// was stopped, at its start-up check), so the clerk never waits more than a
// moment for a file another program holds.
inline constexpr int kStartupBusyWait = 400;

// "DSN=Marr-Taxcoll-2019" and its variants for the command-line argument.
QString ConnectionString(const QString& commandLineArgument);
// Looks the data source up and attaches its database file (never creating it;
// AttachDistrictFile), waiting kStartupBusyWait for a lock. False with the
// reason for the user when it cannot.
// A file that holds nothing the program could use is told as what it is: one
// the engine finds empty (a restore into a file it could not read was stopped
// after the file was emptied; EmptyFileText), or one it cannot read as a
// database, by its own check of the file (damaged, or no database at all;
// UnreadableFileText). Its path is then given in `*fileToRestore`, a file a
// backup may be restored into at the start, unless it or its folder cannot be
// written (said in the reason). A sound database of another kind, and every
// other reason (missing, in use, read-only and of an earlier version, ...), is
// told as before and given no file.
bool OpenDataSource(Db& db, const QString& connectString, QString* error = nullptr, QString* fileToRestore = nullptr);
// The words for an empty data file: that a restore into it was stopped, and
// the newest restore's safety copy beside it, which holds what it held.
QString EmptyFileText(const QString& path);
// The words for a data file the engine cannot read: damaged (it begins as a
// database file) or not a database file at all, and the newest restore's
// safety copy beside it, when there is one (a restore that was stopped or
// failed may have left it).
QString UnreadableFileText(const QString& path);
// Keeps aside, at the administrator's word, the journal beside a district
// file the engine's full check found damaged as it stands (`finding`): the
// file is opened only as far as the file layer's keeping aside (nothing of it
// read as a district, nothing written: no upgrade, no upkeep) and closed,
// for it holds a change part made and is not used as a district. The reason
// goes in `*error`, told as any damaged file (or why the journal could not be
// kept aside), and its path in `*fileToRestore` where a backup may be
// restored into it at the start (as OpenDataSource gives it). Where the
// change it keeps part made wrote a restore's own mark, the kept name says
// so (KeptAsItsChangeWrote); where its change is the way back, the data file
// as it was kept is noted beside it (NoteTheKeptChangeWhereItCanBeTakenBack).
void KeepAsideBesideDamage(Db& db, const QString& path, const QString& finding, QString* error, QString* fileToRestore);
// The upkeep on the bills: blank pay flags for missing ones, no school amounts
// on non-taxable bills. It reads first whether there is anything to do, and
// does it in one transaction with the file to itself. False when it could not
// be done (another program reads or holds the file, waited for
// kStartupBusyWait; a read-only file or folder): it is left for the next start.
bool RunUpkeep(Db& db);
// The statement that asks it: one row of answers, 1 or 0, one for each
// upkeep statement (the six pay flags, then the non-taxable school), each an
// EXISTS answered from the partial index that holds just the rows that
// statement rewrites (schema.sql), so that start-up reads no bill when there
// is nothing to do.
QString UpkeepQuestion();
// What a run that was killed left half written, under the program's
// temporary names (PartName) and nothing else: in the print folder the PDF
// jobs, beside the database (and beside the file a data source's link leads
// to: RemoveAbandonedPartsBeside) the copies of a restore or a back-up, the safety
// copy and the data check's notes, on the desktop the back-up's copy, the
// returns workbook and the distribution file's copy (RemoveAbandonedParts,
// with the journals the engine left beside such copies). Each only when it
// is the program's own abandoned file (RemoveAbandonedPart): a file another
// desk is writing, another user's, a folder are left as they are, and so is
// every name of another shape. The database file is not touched.
void RemoveUnfinishedFiles(const QString& databasePath);
// What a subsystem has start-up look at once the file is attached and the
// unfinished files are removed (the data check's note of findings it was
// printing when it was stopped). Registered as the program is loaded; each
// check costs the start no more than a look at a file's name when it has
// nothing to do, and says itself what it has to say.
using StartupCheck = void (*)(Db& db);
bool RegisterStartupCheck(StartupCheck check);
void RunStartupChecks(Db& db);
// Tells, each in a message, what the database's file layer has to say of the
// journals beside the file that it took back or kept aside since it was last
// asked: at the start, and after each step of a window.
void TellJournalNotices();
// Asks the system's administrator, at root's desk, what is done with a
// journal the file layer would not write into the data file on its own
// judgement (JournalQuestion): its answer, or none where the administrator
// leaves the journal and the data file as they stand (the default, and
// Escape).
std::optional<JournalAnswer> AskTheAdministrator(const JournalQuestion& question);
// "Marrowdale County Tax Collector     Version 19.0.6".
QString VersionCaption();
// The full caption from the office's municipality row and the county settings
// row; the version caption when either cannot be read.
QString FullCaption(Db& db);
