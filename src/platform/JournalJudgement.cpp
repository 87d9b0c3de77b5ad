#include "platform/JournalJudgement.h"

#include <optional>

#include "platform/JournalView.h"

namespace {

// The least of a page a disk writes whole: a power cut tears a page's write
// at a sector's end.
constexpr qsizetype kTornSector = 512;

}  // namespace

JournalVerdict JudgeJournal(const JournalPlayback& playback, const QByteArray& fileHead, qint64 fileSize) {
  if (!playback.holdsChange) return {};
  const qint64 pageSize = playback.pageSize;
  const std::optional<quint32> fileCount = ChangeCounterOf(fileHead);
  const bool fileHasHead = fileCount.has_value();
  const quint32 fileCounter = fileCount.value_or(0);
  if (playback.firstPage) {
    const QByteArray& kept = *playback.firstPage;
    const quint32 keptCounter = ChangeCounterOf(kept).value_or(0);
    if (fileHasHead && fileCounter == keptCounter + 1) return {};
    if (fileHasHead && fileCounter == keptCounter && fileHead == kept) return {};
    // A torn first page: a power cut in the middle of its write left its
    // start (a sector at least, the counter in it) as it was and its end
    // written. The engine's check holds the journal's pages over the file
    // against another file's whose first sector is alike.
    if (fileHasHead && fileCounter == keptCounter && fileHead.size() >= kTornSector &&
        fileHead.left(kTornSector) == kept.left(kTornSector))
      return {};
    if (fileHasHead && fileCounter == keptCounter)
      return {false, QStringLiteral("its copy of the file's first page is not this file's, though both bear change "
                                    "number %1")
                         .arg(fileCounter)};
    if (!fileHasHead)
      return {false, QStringLiteral("it holds a copy of the first page of a database, and the file holds none")};
    return {false, QStringLiteral("its copy of the file's first page bears change number %1, and the file bears "
                                  "change number %2: the change it records was not made to this file")
                       .arg(keptCounter)
                       .arg(fileCounter)};
  }
  if (playback.pagesBefore == 0) {
    // A change begun on an empty file keeps no page: taken back, it empties
    // the file. While it runs, the engine writes into the file only the
    // pages beyond its cache; as it commits, the file's pages in order, the
    // first (the head, which names the page size) first, each of the
    // journal's size; the change counter it stamps is the one it read at the
    // start, plus one, whatever the file held then, and tells nothing. So the
    // file is its own while it holds nothing, nothing of a head yet (stopped
    // before its commit, or a power cut before the first page reached the
    // disk), or a head that names the journal's page size.
    const QByteArray start = fileHead.left(100);
    if (fileSize == 0 || start.count('\0') == start.size()) return {};
    const quint32 filePageSize = PageSizeNamed(fileHead);
    if (filePageSize == playback.pageSize) return {};
    if (filePageSize)
      return {false, QStringLiteral("it records a change begun on an empty file, with pages of %1 bytes, and this "
                                    "file holds a database of pages of %2 bytes, which it would empty")
                         .arg(pageSize)
                         .arg(filePageSize)};
    return {false, QStringLiteral("it records a change begun on an empty file, and this file holds no database "
                                  "such a change writes, which it would empty")};
  }
  const qint64 cutTo = qint64(playback.pagesBefore) * pageSize;
  if (cutTo < fileSize)
    return {false, QStringLiteral("it holds no copy of the file's first page, and taking it back would cut the file "
                                  "from %1 bytes to %2")
                       .arg(fileSize)
                       .arg(cutTo)};
  if (const quint32 filePageSize = PageSizeNamed(fileHead); filePageSize && filePageSize != playback.pageSize)
    return {false, QStringLiteral("its pages are of %1 bytes and the file's of %2").arg(pageSize).arg(filePageSize)};
  return {};
}

namespace {

// Whether taking the journal back would leave the file as it is: every page
// it writes back is the file's byte for byte, and the file keeps its length.
bool ChangesNothing(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                    qint64 fileSize) {
  if (!playback.holdsChange) return true;
  if (qint64(playback.pagesBefore) * playback.pageSize != fileSize) return false;
  QByteArray kept(qsizetype(playback.pageSize), Qt::Uninitialized), there(kept.size(), Qt::Uninitialized);
  for (const auto& [number, at] : playback.pagesBack) {
    if (!journal(at, kept.data(), int(kept.size())) ||
        !file(qint64(number - 1) * playback.pageSize, there.data(), int(there.size())) || kept != there)
      return false;
  }
  return true;
}

// A journal that is the file's gives back the file as it was before the
// change: a sound database where it was one. So a journal after which the
// engine's check of the whole file (read with the journal's pages over it,
// nothing written) would find it damaged, while it finds the file sound as it
// stands, is not the file's: its pages are another file's. Where the file is
// damaged as it stands too, or the check finds the journal's file sound, it
// belongs as far as the check tells.
bool BelongsByTheCheck(const JournalCase& c) {
  if (CheckTakenBack(c.playback, c.journal, c.file, c.fileSize).isEmpty()) return true;
  // Damaged either way: the engine's rule stands.
  return !CheckAsItStands(c.file, c.fileSize, c.playback.pageSize, EngineCheck::Quick, c.against).isEmpty();
}

// Whether the change the journal records wrote a new restore mark into the
// file: the journal of a restore.
bool WroteARestoreMark(const JournalCase& c) {
  if (!c.playback.firstPage) return false;
  const std::optional<quint32> before = RestoreMarkOf(*c.playback.firstPage), now = RestoreMarkOf(c.fileHead);
  return before && now && *before != *now;
}

}  // namespace

JournalRuling RuleOnJournal(const JournalCase& c) {
  using D = JournalDecision;
  const quint32 pageSize = c.playback.pageSize;
  const JournalVerdict rules = JudgeJournal(c.playback, c.fileHead, c.fileSize);
  const bool emptiesTheFile = c.playback.pagesBefore == 0;
  // The file as it stands, by the engine's check (`depth`): a finding of the
  // same file and journal, unchanged since, holds.
  const auto asItStands = [&](EngineCheck depth) {
    return CheckAsItStands(c.file, c.fileSize, pageSize, depth, c.against);
  };
  if (rules.belongs && emptiesTheFile && PageSizeNamed(c.fileHead) && asItStands(EngineCheck::Quick).isEmpty())
    return {D::KeepAsideBegunOnEmpty, {}, {}};
  const auto wouldDamage = [&] { return WroteARestoreMark(c) ? D::KeepAsideRestoreWritten : D::KeepAsideWouldDamage; };
  const auto givesBackWhole = [&] {
    return !emptiesTheFile && CheckTakenBack(c.playback, c.journal, c.file, c.fileSize, EngineCheck::Full).isEmpty();
  };
  if (c.makerMayWrite) {
    if (rules.belongs) {
      if (BelongsByTheCheck(c)) return {D::TakeBack, {}, {}};
      return {wouldDamage(), {}, {}};
    }
    // A rule says no: the way back, where the file is damaged as it stands
    // and the journal gives it back whole.
    if (!asItStands(EngineCheck::Quick).isEmpty() && givesBackWhole()) return {D::TakeBackTheWayBack, {}, {}};
    return {D::KeepAsideByRule, rules.why, {}};
  }
  // Its maker may not write the file now: written into it only at the
  // administrator's word, whatever the file is as it stands.
  const QString damage = asItStands(EngineCheck::Full);
  const bool damaged = !damage.isEmpty();
  const D ask = c.atRootsDesk ? D::AskAtRootsDesk : D::LeaveToRoot;
  if (!rules.belongs) return {damaged && givesBackWhole() ? ask : D::KeepAsideByMaker, {}, damage};
  if (!damaged && !CheckTakenBack(c.playback, c.journal, c.file, c.fileSize).isEmpty())
    return {wouldDamage(), {}, damage};
  if (ChangesNothing(c.playback, c.journal, c.file, c.fileSize)) return {D::KeepAsideChangesNothing, {}, damage};
  return {ask, {}, damage};
}
