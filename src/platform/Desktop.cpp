/*
 * Chooses the folders for printed files and imports, each set by an environment variable first,
 * then the desktop folder, then home for printing.
 */
#include "platform/Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetDesktopFolder() {
  const QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (d.isEmpty() || QDir(d).isRoot() || !QFileInfo(d).isDir()) return QString();
  if (QDir(d) == QDir::home()) return QString();  // no desktop folder: Qt falls back to home
  return d;
}

QString PrintFolder() {
  QString d = qEnvironmentVariable("TAXCOLL_PRINT_DIR");
  if (!d.isEmpty()) {
    // The folder and any missing parents are created before it is returned.
    QDir().mkpath(d);
    return d;
  }
  d = GetDesktopFolder();
  return d.isEmpty() ? QDir::homePath() : d;
}

QString ImportFolder() {
  QString d = qEnvironmentVariable("TAXCOLL_IMPORT_DIR");
  // Unlike PrintFolder, this can return the empty text when neither the variable nor a desktop
  // folder exists.
  return d.isEmpty() ? GetDesktopFolder() : d;
}
