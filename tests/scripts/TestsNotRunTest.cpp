#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

// scripts/tests-not-run, which scripts/test runs after ctest, read on
// results planted in the shape ctest writes them (ctest --output-junit): it
// names every test that did not run, with the reason the test gave, and no
// other; it never fails the run.

namespace {

struct Told {
  int exitCode = -1;
  QString output;
};

// What the script tells of the results `xml` (none: ctest wrote none).
Told TellNotRun(const std::optional<QByteArray>& xml) {
  QTemporaryDir dir;
  const QString results = dir.filePath(QStringLiteral("results.xml"));
  QFile file(results);
  if (xml && (!file.open(QIODevice::WriteOnly) || file.write(*xml) != xml->size())) return {};
  file.close();
  QProcess script;
  script.setProcessChannelMode(QProcess::MergedChannels);
  script.start(QStringLiteral("bash"), {QStringLiteral(TAXCOLL_SOURCE_DIR "/scripts/tests-not-run"), results});
  Told told;
  if (!script.waitForFinished(-1) || script.exitStatus() != QProcess::NormalExit) return told;
  told.exitCode = script.exitCode();
  told.output = QString::fromUtf8(script.readAll());
  return told;
}

QByteArray Results(const QByteArray& testcases) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"(empty)\"\n\ttests=\"9\"\n\t>\n" + testcases +
         "</testsuite>\n";
}

// A test as ctest records it: its name, how it ended, and what it wrote.
QByteArray TestCase(const char* name, const char* status, const QByteArray& inside) {
  return QByteArray("\t<testcase name=\"") + name + "\" classname=\"" + name + "\" time=\"0.1\" status=\"" + status +
         "\">\n" + inside + "\t</testcase>\n";
}

// What GoogleTest writes of a test that skipped, after `before`.
QByteArray SkippedOutput(const char* name, const QByteArray& why, const QByteArray& before = "QStandardPaths: note\n") {
  return "\t\t<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>\n\t\t<system-out>" + before + "[ RUN      ] " +
         name + "\n/src/tests/platform/FileAccessTest.cpp:190: Skipped\n" + why + "[  SKIPPED ] " + name +
         " (0 ms)\n[  PASSED  ] 0 tests.\n</system-out>\n";
}

}  // namespace

// Every test that skipped is named with the first line of its reason (as
// the file wrote it, its XML marks read), one its program was missing for
// with ctest's words, a disabled one as such; a test that ran is not named,
// whatever it wrote, nor one that failed. In order of their names, after a
// count.
TEST(TestsNotRun, EachTestThatDidNotRunIsNamedWithItsReason) {
  const QByteArray xml = Results(
      TestCase("PartFiles.RootsStartRemovesTheCopyOfAJournalItsKilledRunLeft", "notrun",
               SkippedOutput("PartFiles.RootsStartRemovesTheCopyOfAJournalItsKilledRunLeft",
                             "a copy bearing another user, and root&apos;s desk, need root\n")) +
      TestCase("FileAccess.ADeskThatReadsTheUsersAndGroupsTellsWhoMayWrite", "notrun",
               SkippedOutput("FileAccess.ADeskThatReadsTheUsersAndGroupsTellsWhoMayWrite",
                             "no mount namespace (or not root) &amp; no &lt;passwd&gt; of the office&apos;s\n"
                             "a second line of the reason\n")) +
      TestCase("Startup.ABoxThatSaysNothing", "notrun", SkippedOutput("Startup.ABoxThatSaysNothing", "")) +
      TestCase("Startup.ItRan", "run",
               "\t\t<system-out>[ RUN      ] Startup.ItRan\nit wrote: Skipped\nand more\n[       OK ] "
               "Startup.ItRan\n</system-out>\n") +
      TestCase("Startup.ItFailed", "fail",
               "\t\t<failure message=\"\"/>\n\t\t<system-out>f.cpp:3: Skipped\nhalf way\n</system-out>\n") +
      TestCase("platform_on_a_network_folder", "notrun",
               "\t\t<skipped message=\"Unable to find executable\"/>\n\t\t<system-out>Unable to find executable: "
               "test_platform</system-out>\n") +
      TestCase("Printing.Disabled", "disabled", "\t\t<system-out>Disabled</system-out>\n"));
  const Told told = TellNotRun(xml);
  EXPECT_EQ(told.exitCode, 0);
  EXPECT_EQ(told.output.toStdString(),
            "\n5 of the tests did not run here:\n"
            "  FileAccess.ADeskThatReadsTheUsersAndGroupsTellsWhoMayWrite: no mount namespace (or not root) & no "
            "<passwd> of the office's\n"
            "  PartFiles.RootsStartRemovesTheCopyOfAJournalItsKilledRunLeft: a copy bearing another user, and root's "
            "desk, need root\n"
            "  Printing.Disabled: disabled\n"
            "  Startup.ABoxThatSaysNothing: (no reason given)\n"
            "  platform_on_a_network_folder: Unable to find executable\n");
}

// A run in which every test ran, or one whose results ctest did not write
// (it stopped before), is told nothing.
TEST(TestsNotRun, ARunInWhichEveryTestRanIsToldNothing) {
  const struct Case {
    const char* what;
    std::optional<QByteArray> xml;
  } cases[] = {
      {"every test ran",
       Results(TestCase("Startup.ItRan", "run", "\t\t<system-out>[       OK ] Startup.ItRan\n</system-out>\n"))},
      {"empty results", QByteArray()},
      {"no results", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Told told = TellNotRun(c.xml);
    EXPECT_EQ(told.exitCode, 0);
    EXPECT_EQ(told.output.toStdString(), "");
  }
}
