#include "support/PlantedLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::vector<PlantedLink> LinksToPlant(const QString& districtFile, const QString& scratchFolder) {
  const QString other = QDir(scratchFolder).filePath(QStringLiteral("another file.txt"));
  QFile file(other);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write("a file of the clerk's\n");
  return {{"a link to the district file", districtFile},
          {"a link to another file", other},
          {"a link to nowhere", QDir(scratchFolder).filePath(QStringLiteral("not yet there.pdf"))}};
}

std::optional<QByteArray> FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

PlantedAt::PlantedAt(const PlantedLink& link, const QString& name)
    : target_(link.target), name_(name), before_(FileBytes(link.target)) {
  QFile::remove(name);
  planted_ = QFile::link(link.target, name);
}

PlantedAt::~PlantedAt() {
  if (QFileInfo(name_).isSymLink()) QFile::remove(name_);
}
