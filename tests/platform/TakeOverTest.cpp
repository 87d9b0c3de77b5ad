// The copy a desk takes of a journal whose maker the data file does not let
// write it now, to judge it and take it back from (TakenOver, the file
// layer's own): tried on files of this user's, so that any user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "db/Db.h"
#include "platform/JournalLayerInternal.h"
#include "platform/JournalQuestion.h"
#include "platform/PartFiles.h"

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(nothing there)");
}

// What a file holds, in a line: its size and its first bytes.
std::string Told(const QByteArray& bytes) {
  return std::to_string(bytes.size()) + " bytes: \"" + bytes.left(24).toStdString() + "\"...";
}

// The names in `folder` but the data file and the journal.
QStringList OtherNames(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  names.removeIf([](const QString& name) { return !name.contains(QStringLiteral(".taxcoll-part-")); });
  return names;
}

// A data file with a journal beside it, the journal open to be taken back
// as the layer found it: more pages than one read of the copy takes.
class TakeOver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteBytes(database, QByteArray("the district's data")));
    for (int i = 0; pages.size() < (3 << 16) + 11; ++i) pages += QByteArray::number(i) + ' ';
    making = MakingBeside(QFile::encodeName(database).constData());
    ASSERT_TRUE(making.has_value());
  }
  void TearDown() override { close(); }
  // The journal written anew and opened, as the layer finds it.
  bool standAnew() {
    close();
    if (!WriteBytes(journal, pages)) return false;
    fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    found = Look(name.constData(), fd);
    return fd >= 0 && found.exists;
  }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  QTemporaryDir dir;
  const QString database = dir.filePath("MC-Taxcoll-250.db");
  const QString journal = database + "-journal";
  const QByteArray name = QFile::encodeName(journal);
  QByteArray pages;
  int fd = -1;
  Standing found;
  std::optional<Making> making;
};

}  // namespace

// The copy is what takes the journal's place: its maker writing over the
// journal after it was copied (and judged) changes nothing that is taken
// back. It takes the place only of the journal it copied: where another file
// stands under the name, or none, nothing is put there (the name is looked
// at again); no copy is left beside the file either way.
TEST_F(TakeOver, TheCopyTakesOnlyThePlaceOfTheJournalItCopied) {
  const QByteArray another("another file, put under the journal's name since");
  const QString put = dir.filePath("put");
  const struct Case {
    const char* what;
    std::function<bool()> meanwhile;  // done to the journal once it is copied
    bool takesItsPlace;
    QByteArray after;  // under the journal's name once the copy was put, or not
  } cases[] = {
      {"its maker writes over it", [&] { return ::pwrite(fd, "written over", 12, 0) == 12; }, true, pages},
      {"another file is put in its place",
       [&] { return WriteBytes(put, another) && ::rename(QFile::encodeName(put).constData(), name.constData()) == 0; },
       false, another},
      {"it is removed", [&] { return ::unlink(name.constData()) == 0; }, false, "(nothing there)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(standAnew());
    {
      TakenOver copy(*making, name.constData(), fd, O_RDWR);
      ASSERT_GE(copy.fd(), 0) << copy.failure().toStdString();
      ASSERT_TRUE(c.meanwhile());
      const int taken = copy.take(name.constData(), found);
      if (c.takesItsPlace) {
        EXPECT_GE(taken, 0) << copy.failure().toStdString();
        if (taken >= 0) ::close(taken);
      } else {
        EXPECT_EQ(taken, -1);
        EXPECT_EQ(errno, EAGAIN);
      }
    }
    EXPECT_EQ(Told(ReadBytes(journal)), Told(c.after));
    EXPECT_EQ(OtherNames(dir.path()), QStringList());
    EXPECT_EQ(ReadBytes(database), QByteArray("the district's data"));
  }
}

// While a desk holds its copy, a start's clean-up beside the file leaves it
// (its lock tells that a running copy writes it), and the copy still takes
// the journal's place; a copy a killed run of this user's left goes.
TEST_F(TakeOver, AStartsCleanUpLeavesTheCopyADeskHoldsAndTakesTheOneAKillLeft) {
  ASSERT_TRUE(standAnew());
  const QString killed = TakeOverCopyName(journal, ::geteuid(), 4242);
  ASSERT_TRUE(WriteBytes(killed, "a killed run's copy"));
  TakenOver copy(*making, name.constData(), fd, O_RDWR);
  ASSERT_GE(copy.fd(), 0) << copy.failure().toStdString();
  const QString held = TakeOverCopyName(journal, ::geteuid(), ::getpid());
  ASSERT_TRUE(QFile::exists(held));

  EXPECT_EQ(RemoveAbandonedPartsBeside(database), 1);
  EXPECT_FALSE(QFile::exists(killed));
  EXPECT_TRUE(QFile::exists(held));
  const int taken = copy.take(name.constData(), found);
  EXPECT_GE(taken, 0) << copy.failure().toStdString();
  if (taken >= 0) ::close(taken);
  EXPECT_EQ(Told(ReadBytes(journal)), Told(pages));
  EXPECT_EQ(OtherNames(dir.path()), QStringList());
}

// Opened to be taken back, a journal whose maker the file does not let write
// it now (as the layer found it: here made by another user, the file this
// desk's own, 0600) is taken back only at the administrator's word, and then
// from the desk's own copy, made once the word is given and put in its
// place, never from the journal that user may still change: the engine is
// handed the copy. Without the word nothing is copied or handed on. A
// journal changed since it was asked about (rewritten in place with its
// times set back, or another file put under its name) is not taken back:
// it is to be looked at, and asked about, again. Nor is one whose bytes its
// maker changed through a shared mapping, its times as they were: the word
// holds for the bytes asked about, and the copy's are not those. Here the
// file is not open in this process, so the engine's own rule stands for
// what is taken back.
TEST_F(TakeOver, AChangeOfAMakerWhoMayNotWriteTheFileIsTakenBackOnlyAtTheWordFromTheDesksOwnCopy) {
  enum class Outcome { Handed, LookedAgain, Refused };
  // The journal mapped by its maker, written through once already: a write
  // through it now changes no time of the journal's.
  char* mapped = nullptr;
  const struct Case {
    const char* what;
    bool answered;
    std::function<bool(const QString& journal, const struct stat& asked)> meanwhile;
    Outcome outcome;
    bool throughAMapping = false;
  } cases[] = {
      {"no word given", false, [](const QString&, const struct stat&) { return true; }, Outcome::Refused},
      {"the word given for the journal as it stands", true, [](const QString&, const struct stat&) { return true; },
       Outcome::Handed},
      {"rewritten in place after the word, its times set back", true,
       [](const QString& journal, const struct stat& asked) {
         QFile file(journal);
         if (!file.open(QIODevice::ReadWrite) || file.write("forged") != 6) return false;
         file.close();
         const timespec times[2] = {asked.st_atim, asked.st_mtim};
         return ::utimensat(AT_FDCWD, QFile::encodeName(journal).constData(), times, 0) == 0;
       },
       Outcome::LookedAgain},
      {"another file put under its name after the word", true,
       [](const QString& journal, const struct stat&) {
         const QString other = journal + QStringLiteral(".other");
         return WriteBytes(other, "another file") &&
                ::rename(QFile::encodeName(other).constData(), QFile::encodeName(journal).constData()) == 0;
       },
       Outcome::LookedAgain},
      {"written through its maker's mapping after the word", true,
       [&](const QString&, const struct stat&) {
         std::memcpy(mapped + 100, "forged", 6);
         return true;
       },
       Outcome::Refused, true},
  };
  ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0600), 0);
  making = MakingBeside(QFile::encodeName(database).constData());
  ASSERT_TRUE(making.has_value());
  QStringList notTried;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(standAnew());
    if (c.throughAMapping) {
      void* map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      ASSERT_NE(map, MAP_FAILED);
      mapped = static_cast<char*>(map);
      volatile char* const written = mapped;
      written[100] = written[100];
      found = Look(name.constData(), fd);
    }
    Standing byAnother = found;
    byAnother.st.st_uid = ::geteuid() == 1 ? 2 : 1;
    ASSERT_EQ(MakersRight(*making, byAnother.st).answer, WriteRight::Answer::MayNot);
    const ino_t journalItself = found.st.st_ino;
    if (c.answered) {
      JournalQuestion asked;
      asked.judged = byAnother.st;
      asked.digest = DigestOf(fd);
      AnswerJournalQuestion(asked, JournalAnswer::TakeBack);
    }
    ASSERT_TRUE(c.meanwhile(journal, found.st));
    const QByteArray standing = ReadBytes(journal);
    if (c.throughAMapping) {
      ::munmap(mapped, 4096);
      ASSERT_NE(standing, pages);
      if (!SameJournal(Look(name.constData(), -1).st, found.st)) {
        notTried << QString::fromLatin1(c.what);
        continue;
      }
    }

    errno = 0;
    const int handed = OpenToTakeBack(*making, name.constData(), fd, byAnother, O_RDWR | O_CLOEXEC);
    const int error = errno;
    fd = -1;  // closed, or handed on
    EXPECT_EQ(ReadBytes(journal), standing);
    EXPECT_EQ(OtherNames(dir.path()), QStringList());
    if (c.outcome != Outcome::Handed) {
      EXPECT_EQ(handed, -1);
      if (c.outcome == Outcome::LookedAgain)
        EXPECT_EQ(error, EAGAIN);
      else
        EXPECT_TRUE(EngineFileRefusal().contains(QStringLiteral("for the system's administrator (root) to decide")))
            << EngineFileRefusal().toStdString();
      if (handed >= 0) ::close(handed);
      continue;
    }
    ASSERT_GE(handed, 0) << EngineFileRefusal().toStdString();
    struct stat given {
    }, named{};
    EXPECT_EQ(::fstat(handed, &given), 0);
    EXPECT_EQ(::lstat(name.constData(), &named), 0);
    ::close(handed);
    EXPECT_NE(given.st_ino, journalItself);
    EXPECT_EQ(given.st_ino, named.st_ino);
    EXPECT_EQ(Told(ReadBytes(journal)), Told(pages));
  }
  if (!notTried.isEmpty())
    GTEST_SKIP() << "a write through a mapping set the journal's times here: not tried: "
                 << notTried.join(", ").toStdString();
}
