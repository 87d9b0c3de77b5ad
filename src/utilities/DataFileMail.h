#pragma once
#include <QString>
#include <optional>

class Db;

// The district's database file, zipped and mailed to the support mailbox.

inline const char* const kDataFileArchiveName = "Taxcoll.zip";
inline const char* const kDataFileMailTitle = "Zip And E-Mail Data File";
// The support mailbox; $TAXCOLL_SUPPORT_MAIL names another.
inline const char* const kSupportMailbox = "support@marrowdale-taxcollector.example";

QString SupportMailbox();

// "Marrowdale County Tax Collector Data File - District 25-0", the subject and
// the text of the mail; nullopt when the district table has no row.
std::optional<QString> DataFileMailText(Db& db);

// Where the archive is made: "Taxcoll.zip" where a back-up is made
// (BackupLocation: beside the database file, or beside the file the data
// source's link leads to where only that folder may be written).
QString DataFileArchivePath(const QString& databasePath);

// Makes the archive afresh: one entry, named as the database file, holding a
// consistent snapshot of the open database. Both the snapshot
// (PartName("Taxcoll.zip.snapshot")) and the archive (PartName("Taxcoll.zip"))
// are made new beside the archive, held while they are written (OwnFile), and the
// archive takes the place of whatever stands under its name only once it is
// whole (a link there is replaced, never written through); the snapshot is
// removed, with any journal the engine left beside it. So a run that is
// killed leaves nothing outside the archive's folder, and there only files
// the next zip or the next start removes; one that fails leaves nothing. What
// an earlier run left is removed first (RemoveAbandonedZipFiles). False with
// the reason when no archive was made; an earlier archive is then left as it
// was. A full disk, whether the snapshot or the archive found no room, is
// told in one sentence: "<archive> could not be made: the disk is full."
bool ZipDataFile(Db& db, const QString& archivePath, QString* error);

// Removes what a zip that was stopped midway left, except what another copy
// of the program is still writing (RemoveAbandonedPart): beside the archive
// the program's abandoned files under temporary names (RemoveAbandonedParts:
// the unfinished archive and snapshot, with the snapshot's journal); in
// the temporary folder an earlier version's snapshot folders (named as the
// program's temporary folders, "<program>-XXXXXX"), each removed only when it
// is this user's, holds nothing but this user's copy of the database file
// and its journal (never the open database file itself), and nothing in it
// was written in the last kKeptSnapshotMinutes (a run of the earlier version
// on the same machine may still be writing it). Anything else is left as it
// is. Run at every zip and, as a start-up check, at every start. The number
// of files and folders removed.
int RemoveAbandonedZipFiles(const QString& archivePath, const QString& databasePath);
inline constexpr int kKeptSnapshotMinutes = 10;

// Mails the archive as the one attachment to the support mailbox.
bool MailDataFile(const QString& archivePath, const QString& mailText, QString* error);
