#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// scripts/check-layers run on a tree planted in a temporary folder, of the
// shape of src/: the lawful tree passes, and each include the layering
// forbids, planted into it, is refused, named by its file and header.

namespace {

struct Planted {
  const char* file;
  const char* text;
};

// Includes the layering lets through, each of a kind a rule too broad would
// refuse: a folder's own headers, windows included; a folder below; another
// subsystem's plain functions and its window base not named "frm"; shell's
// windows from a subsystem; Qt Widgets above db/; a quoted header name in a
// comment that is no include; the program's start using any folder. And the
// rooms of the engine's file layer in platform/, each including its own
// header and those of rooms below it, a room's header one below it, a room
// including platform headers that are no room, the header that gathers the
// rooms including them all, and another folder using the rooms.
const Planted kLawful[] = {
    {"core/Money.h", "#pragma once\n#include <QString>\n#include \"core/Decimal.h\"\n"},
    {"core/Decimal.h", "#pragma once\n#include <QtGlobal>\n"},
    {"db/Db.cpp",
     "#include \"db/Db.h\"\n#include \"core/Money.h\"  // cents, as \"shell/Globals.h\" hands them round\n"},
    {"platform/Prompter.cpp", "#include <QMessageBox>\n#include \"platform/Prompter.h\"\n#include \"db/Db.h\"\n"},
    {"printing/LineReport.cpp", "#include \"platform/Surface.h\"\n  #include \"core/Money.h\"\n"},
    {"shell/frmTaxCollector.cpp", "#include \"shell/frmPrintPreview.h\"\n#include \"printing/LineReport.h\"\n"},
    {"payments/frmREReceivePayment.cpp",
     "#include \"payments/frmREReceivePayment.h\"\n#include \"payments/AmountsDue.h\"\n"
     "#include \"shell/frmPrintPreview.h\"\n"},
    {"corrections/frmREVoidReceipt.cpp", "#include \"payments/PaymentPosting.h\"\n#include \"shell/TaskWindows.h\"\n"},
    {"distribution/frmREDistribution.cpp", "#include \"distribution/LastDistributionWindow.h\"\n"},
    {"reports/ReceiptsReport.cpp",
     "#include \"distribution/LastDistributionWindow.h\"\n#include \"payments/AmountsDue.h\"\n"},
    {"app/main.cpp", "#include \"shell/Program.h\"\n#include \"payments/frmREReceivePayment.h\"\n"},
    {"platform/JournalFiles.cpp",
     "#include \"platform/JournalFiles.h\"\n#include \"platform/FileAccess.h\"\n#include \"db/Db.h\"\n"},
    {"platform/JournalWords.cpp", "#include \"platform/JournalWords.h\"\n#include \"platform/JournalFiles.h\"\n"},
    {"platform/KeptJournals.h", "#pragma once\n#include \"platform/JournalWords.h\"\n"},
    {"platform/StandingJournal.h", "#pragma once\n#include \"platform/JournalFiles.h\"\n"},
    {"platform/StandingJournal.cpp",
     "#include \"platform/StandingJournal.h\"\n#include \"platform/JournalQuestion.h\"\n"
     "#include \"platform/KeptJournals.h\"\n#include \"platform/PartFiles.h\"\n"},
    {"platform/JournalOpening.cpp",
     "#include \"platform/JournalOpening.h\"\n#include \"platform/StandingJournal.h\"\n"
     "#include \"platform/JournalWords.h\"\n#include \"platform/JournalFiles.h\"\n"},
    {"platform/JournalAccess.cpp",
     "#include \"platform/JournalAccess.h\"\n#include \"platform/JournalOpening.h\"\n"
     "#include \"platform/StandingJournal.h\"\n#include \"platform/JournalFiles.h\"\n"},
    {"platform/JournalLayerInternal.h",
     "#pragma once\n#include \"platform/JournalFiles.h\"\n#include \"platform/JournalOpening.h\"\n"
     "#include \"platform/StandingJournal.h\"\n"},
    {"utilities/BackupRestore.cpp", "#include \"platform/JournalWords.h\"\n#include \"platform/KeptJournals.h\"\n"},
};

struct Judgement {
  int exitCode = -1;
  QString output;
};

// A tree of the shape of src/ in a temporary folder, the lawful files in it.
class PlantedTree {
 public:
  PlantedTree() {
    for (const Planted& p : kLawful) plant(p);
  }
  bool valid() const { return dir_.isValid() && planted_; }
  void plant(const Planted& p) {
    const QString path = dir_.filePath(QString::fromUtf8(p.file));
    QFile file(path);
    planted_ = planted_ && QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::Append) &&
               file.write(p.text) == qint64(qstrlen(p.text));
  }
  // The script's judgement of the tree: its exit code, and what it wrote.
  Judgement check() const {
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(TAXCOLL_SOURCE_DIR "/scripts/check-layers"), dir_.path()});
    Judgement run;
    if (!script.waitForFinished(-1) || script.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = script.exitCode();
    run.output = QString::fromUtf8(script.readAll());
    return run;
  }

 private:
  QTemporaryDir dir_;
  bool planted_ = true;
};

}  // namespace

TEST(CheckLayers, TheLawfulTreePasses) {
  PlantedTree tree;
  ASSERT_TRUE(tree.valid());
  const Judgement run = tree.check();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, QString()) << run.output.toStdString();
}

// Each forbidden include, planted into the lawful tree, is refused, and it
// alone is named: one that points up the layering, one of another
// subsystem's window (from its plain functions or from a window), the
// header a line names last after a lawful one (in a comment), Qt Widgets
// in core/ or db/, and a room of the file layer that includes a room above
// it (a header as well as a source file, and the header that gathers the
// rooms, which is above them all).
TEST(CheckLayers, EachForbiddenIncludeIsRefused) {
  const struct Case {
    const char* what;
    Planted planted;
    const char* says;
  } cases[] = {
      {"core includes db", {"core/Dates.cpp", "#include \"db/Db.h\"\n"}, "layering: core/Dates.cpp includes db/Db.h\n"},
      {"db includes shell, within a condition",
       {"db/Receipts.cpp", "#include \"db/Receipts.h\"\n#ifndef NDEBUG\n  #include \"shell/Globals.h\"\n#endif\n"},
       "layering: db/Receipts.cpp includes shell/Globals.h\n"},
      {"printing includes shell",
       {"printing/PageNumbers.h", "#include \"shell/ReportWindow.h\"\n"},
       "layering: printing/PageNumbers.h includes shell/ReportWindow.h\n"},
      {"shell includes a subsystem",
       {"shell/Program.cpp", "#include \"payments/AmountsDue.h\"\n"},
       "layering: shell/Program.cpp includes payments/AmountsDue.h\n"},
      {"a subsystem's plain function includes another's window",
       {"corrections/Refunds.cpp", "#include \"payments/frmREReceivePayment.h\"\n"},
       "layering: corrections/Refunds.cpp uses another subsystem's window payments/frmREReceivePayment.h\n"},
      {"a window includes another subsystem's window",
       {"reports/frmReports.cpp",
        "#include \"reports/ReceiptsReport.h\"\n#include \"distribution/frmREDistribution.h\"\n"},
       "layering: reports/frmReports.cpp uses another subsystem's window distribution/frmREDistribution.h\n"},
      {"an upward include named in a comment after a lawful one",
       {"db/Office.cpp", "#include \"core/Money.h\"  // was #include \"shell/Globals.h\"\n"},
       "layering: db/Office.cpp includes shell/Globals.h\n"},
      {"another subsystem's window named in a comment after a lawful one",
       {"corrections/VoidPosting.cpp",
        "#include \"payments/AmountsDue.h\" /* #include \"payments/frmREReceivePayment.h\" */\n"},
       "layering: corrections/VoidPosting.cpp uses another subsystem's window payments/frmREReceivePayment.h\n"},
      {"Qt Widgets in core",
       {"core/Formatting.cpp", "#include <QLineEdit>\n"},
       "core/Formatting.cpp\nlayering: the files above use Qt Widgets in core/ or db/\n"},
      {"Qt Widgets in db",
       {"db/Office.h", "#include <QtWidgets/QWidget>\n"},
       "db/Office.h\nlayering: the files above use Qt Widgets in core/ or db/\n"},
      {"the words include what is done with a standing journal",
       {"platform/JournalWords.cpp", "#include \"platform/StandingJournal.h\"\n"},
       "layering: platform/JournalWords.cpp includes platform/StandingJournal.h, a room of the file layer above "
       "its own\n"},
      {"what is done with a standing journal includes the opening",
       {"platform/StandingJournal.cpp", "#include \"platform/JournalOpening.h\"\n"},
       "layering: platform/StandingJournal.cpp includes platform/JournalOpening.h, a room of the file layer above "
       "its own\n"},
      {"the opening includes the layer",
       {"platform/JournalOpening.cpp", "#include \"platform/JournalAccess.h\"\n"},
       "layering: platform/JournalOpening.cpp includes platform/JournalAccess.h, a room of the file layer above "
       "its own\n"},
      {"the bottom room's header includes the words",
       {"platform/JournalFiles.h", "#pragma once\n#include \"platform/JournalWords.h\"\n"},
       "layering: platform/JournalFiles.h includes platform/JournalWords.h, a room of the file layer above its "
       "own\n"},
      {"keeping aside includes the administrator's question",
       {"platform/KeptJournals.cpp", "#include \"platform/KeptJournals.h\"\n#include \"platform/JournalQuestion.h\"\n"},
       "layering: platform/KeptJournals.cpp includes platform/JournalQuestion.h, a room of the file layer above "
       "its own\n"},
      {"the layer includes the header that gathers the rooms",
       {"platform/JournalAccess.cpp", "#include \"platform/JournalLayerInternal.h\"\n"},
       "layering: platform/JournalAccess.cpp includes platform/JournalLayerInternal.h, a room of the file layer "
       "above its own\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlantedTree tree;
    tree.plant(c.planted);
    ASSERT_TRUE(tree.valid());
    const Judgement run = tree.check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, QString::fromUtf8(c.says)) << run.output.toStdString();
  }
}
