#pragma once
#include <QString>

class Db;

// The non-window half of start-up: the data-source name from the command line,
// the connection, the upkeep statements, the caption and the tax year.

inline constexpr int kVersionMajor = TAXCOLL_VERSION_MAJOR;
inline constexpr int kVersionMinor = TAXCOLL_VERSION_MINOR;
inline constexpr int kVersionRevision = TAXCOLL_VERSION_PATCH;

inline const char* const kSystemTitle = "Marrowdale County Tax Collector System";
inline const char* const kDatabaseNotAvailable = "Tax Collector Database Not Available";

// "DSN=Marr-Taxcoll-2019" and its variants for the command-line argument.
QString ConnectionString(const QString& commandLineArgument);
// Looks the data source up and attaches its database file (never creating it;
// AttachDistrictFile).
bool OpenDataSource(Db& db, const QString& connectString, QString* error = nullptr);
// The upkeep statements on the bills, each on its own, failures ignored.
void RunUpkeep(Db& db);
// What a run that was killed left half written: the print folder's unfinished
// PDF jobs and the partial copies of a restore or back-up beside the database.
// The database file is not touched.
void RemoveUnfinishedFiles(const QString& databasePath);
// "Marrowdale County Tax Collector     Version 19.0.6".
QString VersionCaption();
// The full caption from the office's municipality row and the county settings
// row; the version caption when either cannot be read.
QString FullCaption(Db& db);
