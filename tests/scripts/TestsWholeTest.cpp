#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

// scripts/tests-whole, which scripts/test runs after ctest, on a build folder
// of planted test programs (small shell scripts that write what GoogleTest
// writes, and keep the arguments they were started with): every program is
// run whole, shuffled, with the seed its line names; a program that fails or
// crashes fails the run, told with what failed and the command that runs it
// again in the same order; nothing else in the folder is run.

namespace {

// A planted build folder.
class PlantedBuild {
 public:
  // A test program that writes `output` and ends with `ending` (a shell
  // command: "exit 1", "kill -SEGV $$").
  void program(const QString& name, const QByteArray& output, const QByteArray& ending = "exit 0") {
    write(name,
          "#!/bin/sh\nprintf '%s\\n' \"$*\" \"$QT_QPA_PLATFORM\" > \"$0.started\"\ncat <<'END'\n" + output + "END\n" +
              ending + "\n",
          true);
  }
  void write(const QString& name, const QByteArray& bytes, bool executable = false) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    if (executable) {
      ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }
  }
  // The arguments the program was started with and its QT_QPA_PLATFORM;
  // empty when it was not started.
  QStringList started(const QString& name) const {
    QFile file(dir_.filePath(name + QStringLiteral(".started")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

struct Told {
  int exitCode = -1;
  QString output;
};

Told RunWhole(const PlantedBuild& build) {
  QProcess script;
  script.setProcessChannelMode(QProcess::MergedChannels);
  script.start(QStringLiteral("bash"), {QStringLiteral(TAXCOLL_SOURCE_DIR "/scripts/tests-whole"), build.path()});
  Told told;
  if (!script.waitForFinished(-1) || script.exitStatus() != QProcess::NormalExit) return told;
  told.exitCode = script.exitCode();
  told.output = QString::fromUtf8(script.readAll());
  return told;
}

// Each program's line: how it ended ("passed", "failed", ...) and the seed
// it names, by program.
struct Line {
  QString verdict, seed;
};
std::map<QString, Line> LinesTold(const QString& output) {
  std::map<QString, Line> lines;
  static const QRegularExpression line(
      QStringLiteral("^  (test_\\S+) +(passed|failed|did not end)[^\\n]*\\(seed (\\d+),"),
      QRegularExpression::MultilineOption);
  for (auto match = line.globalMatch(output); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    lines[m.captured(1)] = {m.captured(2), m.captured(3)};
  }
  return lines;
}

const QByteArray kPassing =
    "[ RUN      ] Area.Passes\n"
    "said by a test that passed\n"
    "[       OK ] Area.Passes (1 ms)\n";

}  // namespace

// Each program is started once, whole (no filter), shuffled, with the seed
// its line names and the offscreen platform; what else stands in the build
// folder under a test program's name (ctest's files, a folder, a file that is
// no program) is not run. A run in which every program passed passes.
TEST(TestsWhole, EachProgramRunsWholeInTheOrderOfTheSeedItsLineNames) {
  PlantedBuild build;
  ASSERT_NO_FATAL_FAILURE(build.program(QStringLiteral("test_one"), kPassing));
  ASSERT_NO_FATAL_FAILURE(build.program(QStringLiteral("test_two"), kPassing));
  ASSERT_NO_FATAL_FAILURE(build.write(QStringLiteral("test_one[1]_include.cmake"), "include(x)\n"));
  ASSERT_NO_FATAL_FAILURE(build.write(QStringLiteral("test_notes"), "#!/bin/sh\nexit 1\n"));
  ASSERT_TRUE(QDir(build.path()).mkdir(QStringLiteral("test_one_autogen")));
  const Told told = RunWhole(build);
  EXPECT_EQ(told.exitCode, 0) << told.output.toStdString();
  const std::map<QString, Line> lines = LinesTold(told.output);
  ASSERT_EQ(lines.size(), 2u) << told.output.toStdString();
  for (const auto& [program, line] : lines) {
    SCOPED_TRACE(program.toStdString());
    EXPECT_EQ(line.verdict.toStdString(), "passed");
    EXPECT_EQ(build.started(program), (QStringList{QStringLiteral("--gtest_shuffle --gtest_random_seed=") + line.seed,
                                                   QStringLiteral("offscreen")}));
  }
  EXPECT_TRUE(build.started(QStringLiteral("test_notes")).isEmpty());
  EXPECT_FALSE(told.output.contains(QStringLiteral("said by a test")));
}

// A program with failed tests, or one that crashes, fails the run. Each is
// told with the command that runs it again in the order it ran in, and what
// failed: each failed test from its start to its verdict (never what a test
// that passed said), or, where no test is told failed, its last lines. A
// program that passed beside them is told as passed.
TEST(TestsWhole, AProgramThatFailsOrCrashesFailsTheRunSayingWhatFailedAndHowToRunItAgain) {
  PlantedBuild build;
  ASSERT_NO_FATAL_FAILURE(build.program(QStringLiteral("test_good"), kPassing));
  ASSERT_NO_FATAL_FAILURE(build.program(QStringLiteral("test_failing"),
                                        kPassing + "[ RUN      ] Area.Fails\n"
                                                   "a.cpp:3: Failure\n"
                                                   "Expected: the notice of this test alone\n"
                                                   "[  FAILED  ] Area.Fails (5 ms)\n"
                                                   "[ RUN      ] Cases/Area.FailsToo/1\n"
                                                   "b.cpp:9: Failure\n"
                                                   "[  FAILED  ] Cases/Area.FailsToo/1, where GetParam() = 2 (1 ms)\n"
                                                   "[  FAILED  ] 2 tests, listed below:\n"
                                                   "[  FAILED  ] Area.Fails\n",
                                        "exit 1"));
  ASSERT_NO_FATAL_FAILURE(
      build.program(QStringLiteral("test_crashing"), "[ RUN      ] Area.Crashes\nlast words\n", "kill -SEGV $$"));
  const Told told = RunWhole(build);
  EXPECT_EQ(told.exitCode, 1) << told.output.toStdString();
  const std::map<QString, Line> lines = LinesTold(told.output);
  ASSERT_EQ(lines.size(), 3u) << told.output.toStdString();
  for (const auto& [program, line] : lines) {
    SCOPED_TRACE(program.toStdString());
    const bool good = program == QLatin1String("test_good");
    EXPECT_EQ(line.verdict.toStdString(), good ? "passed" : "failed");
    EXPECT_EQ(build.started(program).value(0), QStringLiteral("--gtest_shuffle --gtest_random_seed=") + line.seed);
    const QString again =
        QStringLiteral("      QT_QPA_PLATFORM=offscreen %1/%2 --gtest_shuffle --gtest_random_seed=%3\n")
            .arg(build.path(), program, line.seed);
    EXPECT_EQ(told.output.contains(again), !good) << told.output.toStdString();
  }
  EXPECT_TRUE(
      told.output.contains(QStringLiteral("      [ RUN      ] Area.Fails\n"
                                          "      a.cpp:3: Failure\n"
                                          "      Expected: the notice of this test alone\n"
                                          "      [  FAILED  ] Area.Fails (5 ms)\n"
                                          "      [ RUN      ] Cases/Area.FailsToo/1\n"
                                          "      b.cpp:9: Failure\n"
                                          "      [  FAILED  ] Cases/Area.FailsToo/1, where GetParam() = 2 "
                                          "(1 ms)\n")))
      << told.output.toStdString();
  EXPECT_TRUE(told.output.contains(QStringLiteral("      [ RUN      ] Area.Crashes\n      last words\n")))
      << told.output.toStdString();
  EXPECT_FALSE(told.output.contains(QStringLiteral("said by a test"))) << told.output.toStdString();
}
