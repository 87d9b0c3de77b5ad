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

// Makes the archive afresh (an archive left from before is removed first): one
// entry, named as the database file, holding a consistent snapshot of the open
// database. False with the reason when no archive was made.
bool ZipDataFile(Db& db, const QString& archivePath, QString* error);

// Mails the archive as the one attachment to the support mailbox.
bool MailDataFile(const QString& archivePath, const QString& mailText, QString* error);
