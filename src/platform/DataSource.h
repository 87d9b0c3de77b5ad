#pragma once
#include <QString>
#include <optional>

// Data sources as Linux ODBC users define them: an odbc.ini-format file (the one
// named by $ODBCINI, else ~/.odbc.ini, else /etc/odbc.ini), one section per data
// source name, key "Database" = the database file.
QString OdbcIniPath();
// The database file of a data source name; nullopt when no entry names one.
std::optional<QString> LookupDataSource(const QString& name, const QString& iniPath = OdbcIniPath());
// The name in a connection string "DSN=name".
QString DataSourceNameOf(const QString& connectString);
