// The keeping of a journal aside at the administrator's word beside a
// damaged file: it is moved under the one name that keeps the district
// closed, a plain file, or it is not kept at all; nothing standing there is
// ever lost. The note of the data file as it was kept goes when it ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "platform/KeptJournals.h"
#include "support/District.h"

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

}  // namespace

TEST(KeptJournals, AJournalKeptBesideADamagedFileStandsUnderTheNameThatKeepsItClosedOrIsNotKept) {
  const struct Case {
    const char* what;
    // What stands under the name before; the path it was made under.
    std::function<void(const QString& name)> before;
    bool kept;
    bool underTheName;  // kept under the name (else under a dated one)
  } cases[] = {
      {"nothing", [](const QString&) {}, true, true},
      {"an earlier version's link naming a kept journal",
       [](const QString& name) {
         ASSERT_EQ(::symlink("Taxcoll.db-journal (kept at the administrator's word beside a damaged file, "
                             "2026-12-01 09-00-00 AM)",
                             Encoded(name).constData()),
                   0);
       },
       true, true},
      {"another journal kept closing", [](const QString& name) { WriteFileBytes(name, "older"); }, true, false},
      {"a folder", [](const QString& name) { ASSERT_TRUE(QDir().mkdir(name)); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/Taxcoll.db", journal = file + "-journal", name = KeptClosing(file);
    const QByteArray data = "the damaged data file", change = "the change a desk was making";
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(file, data));
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(journal, change));
    ASSERT_NO_FATAL_FAILURE(c.before(name));
    struct stat judged {
    }, there{};
    ASSERT_EQ(::lstat(Encoded(journal).constData(), &judged), 0);
    const bool older = ::lstat(Encoded(name).constData(), &there) == 0 && S_ISREG(there.st_mode);
    AsideWords words;
    words.was = "It stood there.";
    words.kept = AsideWords::Kept::BesideDamage;
    words.fileUsed = false;
    QString refusal;
    EXPECT_EQ(MoveJournalAside(Encoded(journal), judged, words, &refusal), c.kept);
    TakeJournalNotices();
    EXPECT_EQ(QFileInfo::exists(journal), !c.kept);
    if (!c.kept) {
      EXPECT_FALSE(refusal.isEmpty());
      EXPECT_EQ(FileBytes(journal), change);
      continue;
    }
    ASSERT_EQ(::lstat(Encoded(name).constData(), &there), 0);
    EXPECT_TRUE(S_ISREG(there.st_mode));
    EXPECT_EQ(KeptUnderItsName(file), name);
    if (older) {
      // The one standing there untouched, the new one under a dated name.
      EXPECT_EQ(FileBytes(name), "older");
      const QStringList kept = KeptBesideDamage(file);
      ASSERT_EQ(kept.size(), 2);
      EXPECT_EQ(kept.front(), name);
      EXPECT_EQ(FileBytes(kept.back()), change);
      continue;
    }
    EXPECT_EQ(FileBytes(name), change);
    // The data file as it was kept, noted where its change is the way back.
    EXPECT_FALSE(KeptNoteStands(file));
    ASSERT_TRUE(NoteTheFileAsKept(name, file));
    const std::optional<KeptNote> note = ReadKeptNote(file);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->fileSize, data.size());
    EXPECT_EQ(note->fileDigest, QCryptographicHash::hash(data, QCryptographicHash::Sha256));
    EXPECT_EQ(note->journalDigest, QCryptographicHash::hash(change, QCryptographicHash::Sha256));
    // Ended, it takes a dated name and the note goes.
    ASSERT_TRUE(EndKeptBesideDamage(name));
    EXPECT_TRUE(KeptUnderItsName(file).isEmpty());
    EXPECT_FALSE(KeptNoteStands(file));
    EXPECT_TRUE(KeptBesideDamage(file).isEmpty());
  }
}

// The note of the data file as it was kept holds the kept journal's digest,
// the data file's size and digest, and the path of the data file it was
// written beside, read back as it was whatever the folder's name holds (a
// space, a percent sign, a line's end); a note an earlier version wrote,
// without the path, is read as well; one that is not such a note is not.
TEST(KeptJournals, TheNoteOfTheFileAsKeptIsReadAsThisVersionOrAnEarlierOneWroteIt) {
  const QByteArray data = "the damaged data file", change = "the change a desk was making";
  const QByteArray dataDigest = QCryptographicHash::hash(data, QCryptographicHash::Sha256),
                   changeDigest = QCryptographicHash::hash(change, QCryptographicHash::Sha256);
  const struct Case {
    const char* what;
    const char* folder;
    const char* earlierNote;  // the note as an earlier version wrote it, or nullptr: this version's
    bool read;
    bool withPath;
  } cases[] = {
      {"this version's", "district", nullptr, true, true},
      {"this version's, the folder's name holding a space, a percent sign and a line's end", "dis%20trict 2\nb",
       nullptr, true, true},
      {"an earlier version's, without the path", "district", "", true, false},
      {"not such a note", "district", "journal 00\nsize 21\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + '/' + QString::fromUtf8(c.folder);
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString file = folder + "/Taxcoll.db", kept = KeptClosing(file);
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(file, data));
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(kept, change));
    if (!c.earlierNote) {
      ASSERT_TRUE(NoteTheFileAsKept(kept, file));
    } else {
      const QByteArray earlier = *c.earlierNote
                                     ? QByteArray(c.earlierNote)
                                     : "journal " + changeDigest.toHex() + "\nsize " + QByteArray::number(data.size()) +
                                           "\nfile " + dataDigest.toHex() + "\n";
      ASSERT_NO_FATAL_FAILURE(
          WriteFileBytes(folder + '/' + KeptNoteName(QFileInfo(file).fileName() + "-journal"), earlier));
    }
    const std::optional<KeptNote> note = ReadKeptNote(file);
    ASSERT_EQ(note.has_value(), c.read);
    if (!note) continue;
    EXPECT_EQ(note->journalDigest, changeDigest);
    EXPECT_EQ(note->fileSize, data.size());
    EXPECT_EQ(note->fileDigest, dataDigest);
    EXPECT_EQ(note->path, c.withPath ? QFileInfo(file).canonicalFilePath() : QString());
  }
}
