// A journal is judged by what the engine would write back from it and by
// what the engine always does while it changes a file: the tests build
// journals byte by byte, as the engine writes them, and hold them against
// files' first pages.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDateTime>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "db/InPlaceRestore.h"
#include "platform/JournalJudgement.h"
#include "platform/KeptJournals.h"

namespace {

constexpr int kPage = 1024;
constexpr int kSector = 512;

void PutBig(QByteArray& bytes, qsizetype at, quint32 value) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

// A first page of a database of `pages` pages that bears change number `counter`.
QByteArray FirstPage(quint32 counter, quint32 pages = 40, char fill = 'a') {
  QByteArray page(kPage, fill);
  std::memcpy(page.data(), "SQLite format 3", 16);
  page[16] = char(kPage >> 8);
  page[17] = char(kPage & 0xff);
  PutBig(page, 24, counter);
  PutBig(page, 28, pages);
  return page;
}

// The same head naming pages of `pageSize`.
QByteArray Naming(QByteArray head, int pageSize) {
  head[16] = char(pageSize >> 8 & 0xff);
  head[17] = char(pageSize & 0xff);
  return head;
}

// A journal beside a file's first bytes, and whether it is the file's.
struct JudgedCase {
  const char* what;
  QByteArray journal;
  QByteArray fileHead;
  qint64 fileSize;
  bool belongs;
};

struct Kept {
  quint32 number;
  QByteArray bytes;
  bool badCheck = false;
};

// A journal as the engine writes it: segments, each a head at a sector's
// start with its count of pages, then the pages with their checks.
QByteArray Journal(quint32 pagesBefore, const std::vector<std::vector<Kept>>& segments, bool countless = false) {
  QByteArray journal;
  const quint32 start = 0x1234567;
  for (size_t n = 0; n < segments.size(); ++n) {
    const qsizetype head = (journal.size() + kSector - 1) / kSector * kSector;
    journal.resize(head + kSector, '\0');
    std::memcpy(journal.data() + head, kJournalMagic, sizeof kJournalMagic);
    PutBig(journal, head + 8, countless ? 0xffffffffu : quint32(segments[n].size()));
    PutBig(journal, head + 12, start);
    PutBig(journal, head + 16, pagesBefore);
    if (n == 0) {
      PutBig(journal, head + 20, kSector);
      PutBig(journal, head + 24, kPage);
    }
    for (const Kept& page : segments[n]) {
      const qsizetype at = journal.size();
      PutBig(journal, at, page.number);
      journal += page.bytes;
      quint32 check = start;
      for (int i = kPage - 200; i > 0; i -= 200) check += quint32(static_cast<unsigned char>(page.bytes[i]));
      PutBig(journal, journal.size(), page.badCheck ? check + 1 : check);
    }
  }
  return journal;
}

JournalPlayback Played(const QByteArray& journal) {
  return ReadJournalPlayback(
      [&](qint64 at, char* into, int size) {
        if (at + size > journal.size()) return false;
        std::memcpy(into, journal.constData() + at, size_t(size));
        return true;
      },
      journal.size(), kPage);
}

void ExpectJudged(const std::vector<JudgedCase>& cases) {
  for (const JudgedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalVerdict verdict = JudgeJournal(Played(c.journal), c.fileHead, c.fileSize);
    EXPECT_EQ(verdict.belongs, c.belongs) << verdict.why.toStdString();
    EXPECT_EQ(verdict.why.isEmpty(), c.belongs);
  }
}

}  // namespace

TEST(JournalJudgement, AJournalIsTheFilesOnlyWhereTheEnginesWayOfChangingItAllowsIt) {
  const QByteArray page7(kPage, 'x');
  const QByteArray before = FirstPage(500);
  const std::vector<JudgedCase> cases = {
      {"the file's change, its first page written", Journal(40, {{{1, before}, {7, page7}}}), FirstPage(501),
       40 * kPage, true},
      {"the file's change, its first page not yet written", Journal(40, {{{7, page7}, {1, before}}}), before,
       41 * kPage, true},
      {"the first page kept in a later segment of a long change",
       Journal(40, {{{7, page7}}, {{8, page7}}, {{1, before}}}), FirstPage(501), 45 * kPage, true},
      {"a change written without flushes (no count in its head)", Journal(40, {{{7, page7}, {1, before}}}, true),
       FirstPage(501), 40 * kPage, true},
      {"another file's change: its counter far from the file's", Journal(40, {{{1, before}}}), FirstPage(812),
       40 * kPage, false},
      {"the old file's change beside an earlier back-up", Journal(40, {{{1, before}}}), FirstPage(420), 40 * kPage,
       false},
      {"a file made alike: the same counter, another first page", Journal(40, {{{1, before}}}), FirstPage(500, 40, 'b'),
       40 * kPage, false},
      {"a torn first page: its first sector as it was, its end written", Journal(40, {{{1, before}}}),
       before.left(kSector) + FirstPage(501, 40, 'b').mid(kSector), 40 * kPage, true},
      {"a head that would cut the file to one page", Journal(1, {{}}), FirstPage(501), 400 * kPage, false},
      {"pages of a change that did not touch the first page", Journal(40, {{{7, page7}}}), FirstPage(501), 40 * kPage,
       true},
      {"a first page behind a page that fails its check is never reached",
       Journal(40, {{{7, page7, true}, {1, before}}}), FirstPage(812), 40 * kPage, true},
      {"a first page that fails its check, the file cut", Journal(2, {{{1, before, true}}}), FirstPage(812), 40 * kPage,
       false},
      {"a change begun on an empty file, its first page not written", Journal(0, {{}}), QByteArray(kPage, '\0'),
       12 * kPage, true},
      {"a change begun on an empty file, its first pages written", Journal(0, {{}}), FirstPage(501), 12 * kPage, true},
      {"a change begun on an empty file, nothing written yet", Journal(0, {{}}), QByteArray(), 0, true},
      {"a change begun on an empty file beside a database of other pages", Journal(0, {{}}),
       Naming(FirstPage(501), 4096), 40 * 4096, false},
      {"a change begun on an empty file beside a file of no database", Journal(0, {{}}), QByteArray(kPage, 'x'),
       40 * kPage, false},
      {"a head of no change at all", QByteArray(kSector, '\0'), FirstPage(501), 40 * kPage, true},
  };
  ExpectJudged(cases);
}

// The change counter the engine stamps into the file's first page is the one
// it read at the change's start, plus one (a 32-bit count that wraps): a
// journal whose kept first page bears any other counter than the file's less
// one, or the file's own with the page unwritten, is another file's, however
// near its counter. A journal that keeps no first page pairs only with a file
// whose pages are of its size: never with larger ones, nor smaller.
TEST(JournalJudgement, TheFilesCounterAndPageSizeAreTheOnesItsOwnChangeLeaves) {
  const QByteArray page7(kPage, 'x');
  const QByteArray before = FirstPage(500);
  const QByteArray keepsTheFirstPage = Journal(40, {{{1, before}, {7, page7}}});
  const QByteArray keepsNoFirstPage = Journal(40, {{{7, page7}}});
  const std::vector<JudgedCase> cases = {
      {"the counter one past the kept page's", keepsTheFirstPage, FirstPage(501), 40 * kPage, true},
      {"the kept page's counter, the page as kept", keepsTheFirstPage, before, 40 * kPage, true},
      {"the counter two past the kept page's", keepsTheFirstPage, FirstPage(502), 40 * kPage, false},
      {"the counter one behind the kept page's", keepsTheFirstPage, FirstPage(499), 40 * kPage, false},
      {"the counter wrapped past its last value", Journal(40, {{{1, FirstPage(0xffffffffu)}}}), FirstPage(0),
       40 * kPage, true},
      {"no first page kept, the file's pages of its size", keepsNoFirstPage, FirstPage(501), 40 * kPage, true},
      {"no first page kept, the file's pages larger", keepsNoFirstPage, Naming(FirstPage(501), 4096), 10 * 4096, false},
      {"no first page kept, the file's pages smaller", keepsNoFirstPage, Naming(FirstPage(501), 512), 80 * 512, false},
  };
  ExpectJudged(cases);
}

TEST(JournalJudgement, AKeptJournalsNameSaysWhatItIs) {
  const QDateTime when(QDate(2026, 12, 15), QTime(14, 5, 9));
  const QString journal = QStringLiteral("Taxcoll 2019.db-journal");
  EXPECT_EQ(KeptJournalName(journal, when), "Taxcoll 2019.db-journal (not its own, 2026-12-15 02-05-09 PM)");
  EXPECT_EQ(KeptJournalName(journal, when, 3), "Taxcoll 2019.db-journal (not its own, 2026-12-15 02-05-09 PM, 3)");
  EXPECT_TRUE(IsKeptJournalName(KeptJournalName(journal, when, 3), journal));
  EXPECT_FALSE(IsKeptJournalName(KeptJournalName(journal, when), QStringLiteral("Other.db-journal")));
  EXPECT_FALSE(IsKeptJournalName(journal + QStringLiteral(" (not its own)"), journal));
  // The file's own, kept by the program's rule or at the administrator's
  // word, is named as what it is, and known as kept.
  EXPECT_EQ(KeptJournalName(journal, when, 1, AsideWords::Kept::ItsOwn),
            "Taxcoll 2019.db-journal (kept aside, 2026-12-15 02-05-09 PM)");
  EXPECT_EQ(KeptJournalName(journal, when, 2, AsideWords::Kept::AtTheAdministratorsWord),
            "Taxcoll 2019.db-journal (kept at the administrator's word, 2026-12-15 02-05-09 PM, 2)");
  for (const auto kept : {AsideWords::Kept::ItsOwn, AsideWords::Kept::AtTheAdministratorsWord})
    EXPECT_TRUE(IsKeptJournalName(KeptJournalName(journal, when, 1, kept), journal));
  // The copy of what a file held before a change taken back emptied it.
  EXPECT_EQ(EmptiedFileCopyName(QStringLiteral("Taxcoll 2019.db"), when),
            "Taxcoll 2019.db (before it was emptied, 2026-12-15 02-05-09 PM)");
  EXPECT_TRUE(IsEmptiedFileCopyName(EmptiedFileCopyName(QStringLiteral("Taxcoll 2019.db"), when, 3),
                                    QStringLiteral("Taxcoll 2019.db")));
  EXPECT_FALSE(
      IsEmptiedFileCopyName(EmptiedFileCopyName(QStringLiteral("Taxcoll 2019.db"), when), QStringLiteral("Other.db")));
}

namespace {

// A small database of pages of kPage bytes: a table of bills and an index on
// their numbers. Its bytes, and the first page of the table and of the index.
struct SmallDatabase {
  QByteArray bytes;
  int tablePage = 0, indexPage = 0;
};

SmallDatabase MakeSmallDatabase() {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, "memdb"),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "PRAGMA page_size = 1024; CREATE TABLE bills(no TEXT, amount INTEGER); "
                         "CREATE INDEX byNo ON bills(no); "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                         "INSERT INTO bills SELECT printf('B%03d', i), i * 100 FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  SmallDatabase made;
  sqlite3_stmt* roots = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, rootpage FROM sqlite_master", -1, &roots, nullptr);
  while (sqlite3_step(roots) == SQLITE_ROW)
    (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(roots, 0)), "bills") == 0 ? made.tablePage
                                                                                         : made.indexPage) =
        sqlite3_column_int(roots, 1);
  sqlite3_finalize(roots);
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
  made.bytes = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
  sqlite3_free(bytes);
  sqlite3_close(db);
  return made;
}

QByteArray PageOf(const QByteArray& file, int number) { return file.mid(qsizetype(number - 1) * kPage, kPage); }

QByteArray WithPage(QByteArray file, int number, const QByteArray& page) {
  file.replace(qsizetype(number - 1) * kPage, kPage, page);
  return file;
}

JournalRead Reads(const QByteArray& bytes) {
  return [bytes](qint64 at, char* into, int size) {
    if (at < 0 || at + size > bytes.size()) return false;
    std::memcpy(into, bytes.constData() + at, size_t(size));
    return true;
  };
}

}  // namespace

// What is done with a journal that holds a change, by every decision: the
// maker may write the file or not, at root's desk or another, the file whole
// or damaged as it stands, the journal's pages giving it back whole or not by
// the engine's full check (an index that disagrees with its table is found
// by that check alone), changing nothing, or a change begun on an empty file.
// Judged on real databases of the engine's, built in memory.
TEST(JournalJudgement, EveryDecisionOnAJournalThatHoldsAChange) {
  const SmallDatabase sound = MakeSmallDatabase();
  ASSERT_GT(sound.tablePage, 1);
  ASSERT_GT(sound.indexPage, 1);
  const int pages = int(sound.bytes.size() / kPage);
  const QByteArray garbage(kPage, char(0x5A));
  // One bill's number changed in the table, not in the index: the engine's
  // quick check finds the file whole, its full check finds the index wrong.
  QByteArray renumbered = PageOf(sound.bytes, sound.tablePage);
  const qsizetype no = renumbered.lastIndexOf("B020");
  ASSERT_GT(no, 0);
  renumbered[no + 3] = '9';
  const QByteArray disagrees = WithPage(sound.bytes, sound.tablePage, renumbered);
  const QByteArray spoilt = WithPage(sound.bytes, sound.indexPage, garbage);
  const QByteArray spoiltDisagreeing = WithPage(disagrees, sound.indexPage, garbage);
  const QByteArray backTheIndex =
      Journal(quint32(pages), {{{quint32(sound.indexPage), PageOf(sound.bytes, sound.indexPage)}}});
  const QByteArray backTheTable =
      Journal(quint32(pages), {{{quint32(sound.tablePage), PageOf(sound.bytes, sound.tablePage)}}});
  const QByteArray beganOnEmpty = Journal(0, {{}});
  // The index's page given back with a first page whose change number no
  // change of this file left: a rule says it is not the file's.
  QByteArray alien = PageOf(sound.bytes, 1);
  PutBig(alien, 24, 7 + quint32(uchar(alien[27])));
  const QByteArray ruledOut =
      Journal(quint32(pages), {{{1, alien}, {quint32(sound.indexPage), PageOf(sound.bytes, sound.indexPage)}}});
  using D = JournalDecision;
  const struct Case {
    const char* what;
    QByteArray file;
    QByteArray journal;
    bool makerMayWrite;
    bool atRootsDesk;
    D decision;
    bool damaged = false;  // the full check's finding among the facts, where its maker may not write
  } cases[] = {
      {"the file's, its maker may write it", spoilt, backTheIndex, true, false, D::TakeBack},
      {"the way back: a rule says no, damaged, given back whole", spoilt, ruledOut, true, false, D::TakeBackTheWayBack},
      {"no way back where an index given back disagrees with its table", spoiltDisagreeing, ruledOut, true, false,
       D::KeepAsideByRule},
      {"the way back is asked where its maker may not write, at root's desk", spoilt, ruledOut, false, true,
       D::AskAtRootsDesk, true},
      {"the same at a clerk's desk", spoilt, ruledOut, false, false, D::LeaveToRoot, true},
      {"a rule says no, its maker may not write, not given back whole", spoiltDisagreeing, ruledOut, false, true,
       D::KeepAsideByMaker, true},
      {"a journal of a maker who may not write beside a damaged file", spoilt, backTheIndex, false, true,
       D::AskAtRootsDesk, true},
      {"a maker who may not write, at a clerk's desk", disagrees, backTheTable, false, false, D::LeaveToRoot, true},
      {"a maker who may not write, at root's desk", disagrees, backTheTable, false, true, D::AskAtRootsDesk, true},
      {"a maker who may not write, nothing to take back", sound.bytes, backTheTable, false, true,
       D::KeepAsideChangesNothing},
      {"a maker who may not write, the file whole", sound.bytes, ruledOut, false, true, D::KeepAsideByMaker},
      {"a change begun on an empty file beside a whole file", sound.bytes, beganOnEmpty, true, false,
       D::KeepAsideBegunOnEmpty},
      {"the same, at root's desk, its maker kept out", sound.bytes, beganOnEmpty, false, true,
       D::KeepAsideBegunOnEmpty},
      {"a change begun on an empty file beside a damaged file, its maker may write it", spoilt, beganOnEmpty, true,
       false, D::TakeBack},
      {"never the way back that empties the file", spoilt, beganOnEmpty, false, false, D::LeaveToRoot, true},
      {"a change begun on an empty file beside a file of other pages", Naming(sound.bytes, 4096), beganOnEmpty, true,
       false, D::KeepAsideByRule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalPlayback playback = Played(c.journal);
    ASSERT_TRUE(playback.holdsChange);
    const JournalRuling ruling = RuleOnJournal(
        {playback, Reads(c.journal), Reads(c.file), c.file.size(), c.file.left(kPage), c.makerMayWrite, c.atRootsDesk});
    EXPECT_EQ(int(ruling.decision), int(c.decision)) << ruling.why.toStdString();
    EXPECT_EQ(!ruling.damage.isEmpty(), c.damaged) << ruling.damage.toStdString();
  }
}

// Root's start judges a journal whose maker may not write the file twice:
// for the administrator's question, and again as the answer is carried out.
// The second judgement uses the first's finding of the engine's full check
// of the file as it stands for the same file (as its look finds it: device,
// inode, size, and times of its last write and of its last change) beside
// the same journal (the digest of its bytes); anything of them changed, and
// the file is checked again. Here the file is damaged for the first
// judgement and whole for the second, so that the finding says which check
// was used; the file's looks are made up.
TEST(JournalJudgement, TheFullCheckOfTheFileIsUsedAgainOnlyForTheSameFileBesideTheSameJournal) {
  const SmallDatabase sound = MakeSmallDatabase();
  const int pages = int(sound.bytes.size() / kPage);
  QByteArray renumbered = PageOf(sound.bytes, sound.tablePage);
  const qsizetype no = renumbered.lastIndexOf("B020");
  ASSERT_GT(no, 0);
  renumbered[no + 3] = '9';
  const QByteArray disagrees = WithPage(sound.bytes, sound.tablePage, renumbered);
  const QByteArray journal =
      Journal(quint32(pages), {{{quint32(sound.tablePage), PageOf(sound.bytes, sound.tablePage)}}});
  const JournalPlayback playback = Played(journal);
  ASSERT_TRUE(playback.holdsChange);
  using Change = std::function<void(struct stat & look, QByteArray & digest)>;
  const struct Case {
    const char* what;
    Change since;
    bool used;  // the first finding used for the second judgement
  } cases[] = {
      {"the same file and journal, unchanged", [](struct stat&, QByteArray&) {}, true},
      {"written since, its time of last write set back", [](struct stat& f, QByteArray&) { ++f.st_ctim.tv_nsec; },
       false},
      {"written since within the same second", [](struct stat& f, QByteArray&) { ++f.st_mtim.tv_nsec; }, false},
      {"another file put under its name", [](struct stat& f, QByteArray&) { ++f.st_ino; }, false},
      {"a file of another device", [](struct stat& f, QByteArray&) { ++f.st_dev; }, false},
      {"a file of another size", [](struct stat& f, QByteArray&) { f.st_size += kPage; }, false},
      {"another journal's bytes", [](struct stat&, QByteArray& d) { d = "the digest of other bytes"; }, false},
  };
  ino_t inode = 4000;  // files of each case's own
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct stat look {};
    look.st_dev = 8;
    look.st_ino = inode += 10;
    look.st_size = disagrees.size();
    look.st_mtim = {1700000000, 100};
    look.st_ctim = {1700000000, 200};
    QByteArray digest = "the digest of the journal asked about";
    const auto judged = [&](const QByteArray& file) {
      const CheckedAgainst against{[look] { return std::optional<struct stat>(look); }, digest};
      return RuleOnJournal(
          {playback, Reads(journal), Reads(file), file.size(), file.left(kPage), false, true, &against});
    };
    const JournalRuling asked = judged(disagrees);
    ASSERT_EQ(int(asked.decision), int(JournalDecision::AskAtRootsDesk));
    ASSERT_FALSE(asked.damage.isEmpty());
    c.since(look, digest);
    const JournalRuling again = judged(sound.bytes);
    EXPECT_EQ(again.damage.toStdString(), c.used ? asked.damage.toStdString() : "");
  }
  // Nor where the file could not be looked at, or the journal's bytes were
  // not read.
  for (const bool looked : {false, true}) {
    SCOPED_TRACE(looked ? "no digest of the journal's bytes" : "the file not looked at");
    struct stat look {};
    look.st_ino = looked ? 5001 : 5000;
    look.st_size = sound.bytes.size();
    const CheckedAgainst against{[looked, look] { return looked ? std::optional<struct stat>(look) : std::nullopt; },
                                 looked ? QByteArray() : QByteArray("the digest of the journal asked about")};
    for (const QByteArray* file : {&disagrees, &sound.bytes}) {
      const JournalRuling ruling = RuleOnJournal(
          {playback, Reads(journal), Reads(*file), file->size(), file->left(kPage), false, true, &against});
      EXPECT_EQ(ruling.damage.isEmpty(), file == &sound.bytes) << ruling.damage.toStdString();
    }
  }
}
