#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The links someone who may create files in a shared folder can plant under a
// name the program writes: one to the district file, one to another file,
// and one that leads nowhere yet (whose target must not come to be).
struct PlantedLink {
  const char* what;
  QString target;
};
std::vector<PlantedLink> LinksToPlant(const QString& districtFile, const QString& scratchFolder);

// A link planted under a name while it lives; the target's bytes are taken
// when it is planted, to be compared after (targetUnchanged).
class PlantedAt {
 public:
  PlantedAt(const PlantedLink& link, const QString& name);
  ~PlantedAt();
  PlantedAt(const PlantedAt&) = delete;
  PlantedAt& operator=(const PlantedAt&) = delete;
  bool planted() const { return planted_; }
  bool targetUnchanged() const;

 private:
  QString target_, name_;
  std::optional<QByteArray> before_;
  bool planted_ = false;
};
