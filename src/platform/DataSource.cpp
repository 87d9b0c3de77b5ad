/*
 * Resolves a data source name to its database file. OdbcIniPath picks which odbc.ini-format file
 * to read, LookupDataSource scans that file section by section for the named section's Database
 * key, and DataSourceNameOf takes the name out of a connection string so the two can be chained.
 */
#include "platform/DataSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

QString OdbcIniPath() {
  QString env = qEnvironmentVariable("ODBCINI");
  // An unset or empty ODBCINI falls through; /etc/odbc.ini is returned even when it does not
  // exist, leaving the failed open to LookupDataSource.
  if (!env.isEmpty()) return env;
  QString home = QDir::homePath() + QStringLiteral("/.odbc.ini");
  if (QFileInfo::exists(home)) return home;
  return QStringLiteral("/etc/odbc.ini");
}

std::optional<QString> LookupDataSource(const QString& name, const QString& iniPath) {
  QFile f(iniPath);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream in(&f);
  bool inSection = false;
  while (!in.atEnd()) {
    QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      // Section names compare without regard to case, as the driver manager does.
      inSection = line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    // The first Database key in any section of that name is returned; later keys and sections are
    // not read.
    if (line.left(eq).trimmed().compare(QStringLiteral("Database"), Qt::CaseInsensitive) == 0) {
      QString value = line.mid(eq + 1).trimmed();
      if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
      // "~/tax.db" becomes the home folder plus "/tax.db"; a relative "data/tax.db" in
      // /etc/odbc.ini becomes "/etc/data/tax.db".
      if (value.startsWith(QStringLiteral("~/"))) value = QDir::homePath() + value.mid(1);
      if (!value.isEmpty() && QFileInfo(value).isRelative()) value = QFileInfo(iniPath).absoluteDir().filePath(value);
      // A value that is empty, or only a pair of quotes, gives nullopt.
      return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
  }
  return std::nullopt;
}

QString DataSourceNameOf(const QString& connectString) {
  for (const QString& part : connectString.split(';')) {
    QString p = part.trimmed();
    // "DSN=Tax; UID=x" gives "Tax"; a string with no DSN part is taken to be the name itself.
    if (p.startsWith(QStringLiteral("DSN="), Qt::CaseInsensitive)) return p.mid(4);
  }
  return connectString;
}
