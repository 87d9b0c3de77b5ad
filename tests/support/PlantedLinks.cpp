/*
 * Plants symbolic links under names a program writes and checks afterwards that their targets kept
 * their bytes. LinksToPlant writes a second file so one link has content to lose, and names a
 * third target that does not exist. PlantedAt reads the target before planting; targetUnchanged
 * reads it again.
 */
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

namespace {
// What a file holds; nullopt when there is none (a link's target that must
// not come to be).
std::optional<QByteArray> BytesIfAny(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}
}  // namespace

PlantedAt::PlantedAt(const PlantedLink& link, const QString& name)
    : target_(link.target), name_(name), before_(BytesIfAny(link.target)) {
  // QFile::link does not overwrite an existing entry, so whatever stands under the name goes
  // first.
  QFile::remove(name);
  planted_ = QFile::link(link.target, name);
}

// A target that was missing must still be missing, since nullopt equals only nullopt.
bool PlantedAt::targetUnchanged() const { return BytesIfAny(target_) == before_; }

PlantedAt::~PlantedAt() {
  // Removed only while still a link: a regular file written in its place stays.
  if (QFileInfo(name_).isSymLink()) QFile::remove(name_);
}
