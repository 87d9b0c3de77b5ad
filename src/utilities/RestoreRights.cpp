#include "utilities/RestoreRights.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "platform/FileAccess.h"

namespace {

// A user and a group nobody has: the desks judged by their groups alone, and
// the group of a restorer the system does not know.
constexpr uid_t kAnyDesk = uid_t(0x7ffffff0);
constexpr gid_t kUnknownGroup = gid_t(0x7ffffff1);
// More groups than this are not mixed (a list naming so many is not met).
constexpr size_t kMixedGroups = 10;
// How many users the search for one who may restore looks at.
constexpr int kUsersLookedAt = 20000;

bool Has(const std::vector<gid_t>& groups, gid_t gid) {
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

QString UserName(uid_t uid) {
  const passwd* p = ::getpwuid(uid);
  return p && p->pw_name ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

QString GroupName(gid_t gid) {
  const group* g = ::getgrgid(gid);
  return g && g->gr_name ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

Restorer RestorerOf(uid_t uid) {
  const passwd* p = ::getpwuid(uid);
  return Restorer{uid, GroupsOf(uid), p ? p->pw_gid : kUnknownGroup};
}

// What a desk may do, in the words of a sentence ("which may write it").
QString Doing(const Rights& lost) {
  if (lost.write) return QStringLiteral("write it");
  if (lost.read) return QStringLiteral("read it");
  return QStringLiteral("read and write it at once, as posting does");
}

std::optional<Rights> Lost(const Rights& before, const Rights& after) {
  const Rights lost{before.read && !after.read, before.write && !after.write,
                    before.readAndWrite && !after.readAndWrite};
  if (lost.read || lost.write || lost.readAndWrite) return lost;
  return std::nullopt;
}

// The district file, its folder, and how a restore by one user would leave it.
class Judgement {
 public:
  explicit Judgement(const QString& file) {
    access_ = AccessOf(file);
    const QString folder = QFileInfo(file).absolutePath();
    folder_ = AccessOf(folder);
    folderShown_ = QDir::toNativeSeparators(folder);
  }
  bool known() const { return access_ && folder_; }

  // Whether `who` may write the file and put another in its place, as the
  // system would judge it (a folder that keeps each user's files lets only
  // the file's owner and the folder's replace it).
  bool mayReplace(const Restorer& who) const {
    return MayOpen(*access_, who.uid, who.groups, 02) && MayOpen(*folder_, who.uid, who.groups, 03) && !keepsOut(who);
  }
  bool keepsOut(const Restorer& who) const {
    return (folder_->mode & S_ISVTX) && who.uid != 0 && who.uid != access_->owner && who.uid != folder_->owner;
  }

  // The file as `who` would leave it.
  FileAccess after(const Restorer& who) const {
    FileAccess left = *access_;
    if (who.uid == 0) return left;
    left.owner = who.uid;
    if (!groupKept(who)) left.group = (folder_->mode & S_ISGID) ? folder_->group : who.ownGroup;
    return left;
  }
  bool groupKept(const Restorer& who) const { return who.uid == 0 || Has(who.groups, access_->group); }

  // The first desk `who` would shut out, in words; empty when none.
  QString refusal(const Restorer& who, const QString& shownAs) const;

  const FileAccess& before() const { return *access_; }

 private:
  std::optional<Rights> lostBy(uid_t uid, const std::vector<gid_t>& groups, const FileAccess& after) const {
    return Lost(RightsOf(*access_, uid, groups), RightsOf(after, uid, groups));
  }
  QString folderShown_;
  std::optional<FileAccess> access_, folder_;
};

QString Judgement::refusal(const Restorer& who, const QString& shownAs) const {
  const FileAccess& was = *access_;
  const QString me = UserName(who.uid);
  if (keepsOut(who))
    return QStringLiteral(
               "The tax collector data file %1 belongs to %2, and its folder %3 lets each user replace only their "
               "own files: you (%4) could not put the restored file in its place. Nothing was restored.")
        .arg(shownAs, UserName(was.owner), folderShown_, me);
  if (who.uid == 0) return {};
  const FileAccess now = after(who);
  // Desks of the file's group alone lose what the group gave them, where the
  // restored file could not keep that group.
  if (now.group != was.group)
    if (const auto lost = lostBy(kAnyDesk, {was.group}, now))
      return QStringLiteral(
                 "The tax collector data file %1 is shared with the desks of the group %2, which may %3, and you (%4) "
                 "are not in that group: a restored file could not keep it, and those desks could no longer %3. "
                 "Nothing was restored.")
          .arg(shownAs, GroupName(was.group), Doing(*lost), me);
  // The restored file is this user's: the owner before is judged as any
  // other user (by its entry in the list, its groups' or the other bits),
  // and this user by the owner's bits.
  if (was.owner != who.uid)
    if (const auto lost = lostBy(was.owner, GroupsOf(was.owner), now))
      return QStringLiteral(
                 "The tax collector data file %1 belongs to %2, who may %3; a restored file would be yours (%4), and "
                 "%2 could no longer %3. Nothing was restored.")
          .arg(shownAs, UserName(was.owner), Doing(*lost), me);
  if (const auto lost = lostBy(who.uid, who.groups, now))
    return QStringLiteral(
               "The tax collector data file %1 belongs to %2, and its owner's permissions are narrower than yours: a "
               "restored file would be yours (%3), and you could no longer %4. Nothing was restored.")
        .arg(shownAs, UserName(was.owner), me, Doing(*lost));
  // Desks that reached the file by its other bits, or another group's entry,
  // and would be judged by the group's entry of the group it would take.
  std::vector<gid_t> counted{was.group};
  if (now.group != was.group) counted.push_back(now.group);
  for (gid_t g : NamedGroups(was))
    if (!Has(counted, g) && counted.size() < kMixedGroups) counted.push_back(g);
  for (size_t mix = 1; mix < (size_t(1) << counted.size()); ++mix) {
    std::vector<gid_t> in;
    for (size_t i = 0; i < counted.size(); ++i)
      if (mix & (size_t(1) << i)) in.push_back(counted[i]);
    const auto lost = lostBy(kAnyDesk, in, now);
    if (!lost) continue;
    if (in.size() == 1 && in.front() == now.group && now.group != was.group)
      return QStringLiteral(
                 "The tax collector data file %1 lets the desks of the group %2 %3 by the permissions it gives "
                 "others; a restored file would be of that group, since you (%4) are not in the group %5, and the "
                 "group's permissions are narrower: those desks could no longer %3. Nothing was restored.")
          .arg(shownAs, GroupName(now.group), Doing(*lost), me, GroupName(was.group));
    QStringList names;
    for (gid_t g : in) names << GroupName(g);
    return QStringLiteral(
               "The tax collector data file %1 lets the desks of the groups %2 %3; a restored file would be yours "
               "(%4), of the group %5, and those desks could no longer %3. Nothing was restored.")
        .arg(shownAs, names.join(QStringLiteral(", ")), Doing(*lost), me, GroupName(now.group));
  }
  for (uid_t named : NamedUsers(was))
    if (named != who.uid && named != was.owner)
      if (const auto lost = lostBy(named, GroupsOf(named), now))
        return QStringLiteral(
                   "The tax collector data file %1 lets %2 %3; a restored file would be yours (%4), and %2 could no "
                   "longer %3. Nothing was restored.")
            .arg(shownAs, UserName(named), Doing(*lost), me);
  return {};
}

// The users who may be asked to restore the file, those most likely to
// first: its owner, the users of its group, the users and the users of the
// groups its list names.
std::vector<uid_t> Candidates(const FileAccess& access) {
  std::vector<uid_t> users{access.owner};
  auto add = [&](uid_t uid) {
    if (std::find(users.begin(), users.end(), uid) == users.end()) users.push_back(uid);
  };
  std::vector<gid_t> groups{access.group};
  for (gid_t g : NamedGroups(access)) groups.push_back(g);
  for (gid_t gid : groups) {
    if (const group* g = ::getgrgid(gid); g && g->gr_mem)
      for (char** member = g->gr_mem; *member; ++member)
        if (const passwd* p = ::getpwnam(*member)) add(p->pw_uid);
    if (gid == access.group) {
      ::setpwent();
      int looked = 0;
      while (const passwd* p = ::getpwent()) {
        if (++looked > kUsersLookedAt) break;
        if (p->pw_gid == gid) add(p->pw_uid);
      }
      ::endpwent();
      for (uid_t named : NamedUsers(access)) add(named);
    }
  }
  return users;
}

}  // namespace

Restorer ThisRestorer() { return Restorer{::geteuid(), ProcessGroups(), ::getegid()}; }

QString DeskRefusal(const QString& file, const QString& shownAs, const Restorer& who) {
  const Judgement judged(file);
  if (!judged.known()) return {};  // what cannot be looked at, the copy tells
  const QString refused = judged.refusal(who, shownAs);
  if (refused.isEmpty()) return {};
  for (uid_t uid : Candidates(judged.before())) {
    if (uid == who.uid || uid == 0) continue;
    const Restorer other = RestorerOf(uid);
    if (judged.mayReplace(other) && judged.refusal(other, QString()).isEmpty())
      return refused + QStringLiteral(" Please restore as %1.").arg(UserName(uid));
  }
  return refused + QStringLiteral(
                       " Only the system's administrator (root) can restore it so that every desk keeps its rights: "
                       "please ask them to.");
}
