#include <gtest/gtest.h>
#include <QPrinter>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>

#include "support/OtherUsers.h"
#include "platform/Clock.h"
#include "platform/PainterSurface.h"
#include "platform/PartFiles.h"
#include "platform/Printers.h"
#include "printing/PrintedLines.h"
#include "support/PdfFiles.h"
#include "support/PlantedLinks.h"
#include "support/ScriptedPrompter.h"

TEST(PdfPrinter, WritesEachJobAsANamedPdfWithoutTrailingBlankSheet) {
  PrintDir out;
  Clock::set(QDateTime(QDate(2019, 4, 15), QTime(10, 30, 5)));
  {
    auto job = OpenPrinterJob(kPdfPrinterName, "Receipt Report");
    job->setFont({"Courier New", 10});
    job->moveTo(1440, 1440);
    job->print("RECEIPTS FOR DEPOSIT");
    job->newPage();
    job->print("O'NEIL JAMES      $1,234.56");
    job->newPage();  // followed only by the end of the document
    job->endDoc();
  }
  {
    auto empty = OpenPrinterJob(kPdfPrinterName, "Nothing");  // nothing drawn: no file
    empty->endDoc();
  }
  {
    auto again = OpenPrinterJob(kPdfPrinterName, "Receipt Report");
    again->print("second job in the same second");
    again->endDoc();
  }
  Clock::set({});
  EXPECT_EQ(out.files(),
            QStringList({"Receipt Report 2019-04-15 10.30.05 (2).pdf", "Receipt Report 2019-04-15 10.30.05.pdf"}));

  auto text = PdfText(out.dir.filePath("Receipt Report 2019-04-15 10.30.05.pdf"));
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  const QStringList pages = text->split('\f');
  // Two pages and the empty tail after the last form feed: no blank third sheet.
  ASSERT_EQ(pages.size(), 3) << text->toStdString();
  EXPECT_TRUE(pages[0].contains("RECEIPTS FOR DEPOSIT"));
  EXPECT_TRUE(pages[1].contains("O'NEIL JAMES") && pages[1].contains("$1,234.56"));
  EXPECT_TRUE(pages[2].trimmed().isEmpty());
}

TEST(PdfPrinter, AnAbandonedJobLeavesNoFileAndDrawsNothingMore) {
  PrintDir out;
  auto job = OpenPrinterJob(kPdfPrinterName, "Distribution Report");
  job->print("first page of a report that then meets an error");
  job->newPage();
  job->print("second page");
  job->abortDoc();
  job->print("after the abort");
  job->endDoc();  // ending an abandoned job changes nothing
  EXPECT_TRUE(job->ended());
  EXPECT_EQ(out.files(), QStringList());

  RecordingSurface rec;
  rec.print("kept");
  rec.abortDoc();
  rec.print("dropped");
  rec.line(0, 0, 100, 100);
  EXPECT_TRUE(rec.aborted);
  EXPECT_FALSE(rec.finished);
  EXPECT_EQ(rec.allText(), "kept");
  EXPECT_TRUE(rec.lines.empty());
}

// A file under a job's name is always whole: a job dropped half way leaves no
// file, one killed half way only its hidden temporary file, which the next
// start removes.
TEST(PdfPrinter, AJobAppearsUnderItsNameOnlyWhenItEnds) {
  PrintDir out;
  Clock::set(QDateTime(QDate(2019, 4, 15), QTime(10, 30, 5)));
  auto everything = [&] { return QDir(out.dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
  auto halfWay = [] {
    auto job = OpenPrinterJob(kPdfPrinterName, "Tax Bills");
    job->print("first bill");
    job->newPage();
    job->print("second bill");
    return job;
  };
  halfWay();  // dropped without being ended
  EXPECT_EQ(everything(), QStringList());

  auto killedHalfWay = [&] {
    auto job = halfWay();
    std::raise(SIGKILL);
  };
  EXPECT_EXIT(killedHalfWay(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(everything(), QStringList{PartName("Tax Bills 2019-04-15 10.30.05.pdf", PartShown::Hidden)});
  EXPECT_EQ(out.files(), QStringList());
  EXPECT_EQ(RemoveUnfinishedPdfJobs(), 1);
  EXPECT_EQ(everything(), QStringList());

  halfWay()->endDoc();
  Clock::set({});
  EXPECT_EQ(everything(), QStringList{"Tax Bills 2019-04-15 10.30.05.pdf"});
}

// A job written to a file that is already there replaces it whole, as a
// printout written straight to the file did.
TEST(PdfPrinter, AJobReplacesTheFileOfItsName) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Receipt Report.pdf");
  for (const char* text : {"first run", "second run"}) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    PrinterSurface job(std::move(printer));
    job.print(text);
    job.endDoc();
    EXPECT_TRUE(job.ok()) << text;
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Receipt Report.pdf"});
  auto text = PdfText(path);
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_TRUE(text->contains("second run")) << text->toStdString();
}

// A job writes only into a file it made itself: a link under its hidden
// temporary name is never written through, whether it stood there before the
// job's name was chosen or was planted after, and a job of another desk keeps
// its own. The job takes the next name; a link's target is neither changed
// nor made.
TEST(PdfPrinter, AJobWritesOnlyIntoAFileItMadeItself) {
  PrintDir out;
  QTemporaryDir elsewhere;
  const QString district = elsewhere.filePath("MC-Taxcoll-250.db");
  QFile file(district);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("the district's data");
  file.close();
  Clock::set(QDateTime(QDate(2019, 4, 15), QTime(10, 30, 5)));
  const QString first = out.path("Verify Data 2019-04-15 10.30.05.pdf");
  for (const PlantedLink& link : LinksToPlant(district, elsewhere.path())) {
    for (const bool beforeTheJob : {true, false}) {
      SCOPED_TRACE(std::string(link.what) + (beforeTheJob ? ", before the job" : ", after its name was chosen"));
      ScriptedPrompter prompts;
      std::optional<PlantedAt> planted;
      if (beforeTheJob) planted.emplace(link, PdfJobPartName(first));
      auto job = OpenPrinterJob(kPdfPrinterName, "Verify Data");
      if (!beforeTheJob) planted.emplace(link, PdfJobPartName(first));
      ASSERT_TRUE(planted->planted());
      job->print("Bill #     1 has an incomplete ADJUSTMENT.");
      job->endDoc();
      EXPECT_TRUE(job->ok());
      EXPECT_EQ(prompts.texts(), QStringList());
      EXPECT_EQ(out.files(), QStringList{"Verify Data 2019-04-15 10.30.05 (2).pdf"});
      EXPECT_TRUE(planted->targetUnchanged());
      QFile::remove(out.path(out.files().value(0)));
    }
  }
  // A job of another desk begun in the same second holds the name.
  auto job = OpenPrinterJob(kPdfPrinterName, "Verify Data");
  QFile otherDesk(PdfJobPartName(first));
  ASSERT_TRUE(otherDesk.open(QIODevice::WriteOnly));
  ASSERT_EQ(::flock(otherDesk.handle(), LOCK_EX | LOCK_NB), 0);
  job->print("Bill #     1 has an incomplete ADJUSTMENT.");
  job->endDoc();
  EXPECT_TRUE(job->ok());
  EXPECT_EQ(out.files(), QStringList{"Verify Data 2019-04-15 10.30.05 (2).pdf"});
  otherDesk.remove();
  Clock::set({});
}

// On a full disk Qt's PDF writer ends without complaint and leaves an empty or
// cut-off file: the job fails, says so once, and leaves no file under its name.
TEST(PdfPrinter, AJobOnAFullDiskFailsAndLeavesNoFile) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("Second Notices.pdf");
  auto job = FullDiskPdfJob(pdf);
  if (!job) GTEST_SKIP() << "the machine has no /dev/full";
  ScriptedPrompter prompts;
  job->print("page one");
  job->newPage();
  job->print("page two");
  job->endDoc();
  EXPECT_FALSE(job->ok());
  EXPECT_EQ(prompts.texts(), QStringList{"Printing failed: " + pdf +
                                         " could not be written whole (the disk may be full); nothing was printed."});
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// What a writer that lost some of its writes leaves is never taken for whole.
TEST(PdfPrinter, AFileIsWholeOnlyWithItsTrailerAndTableInPlace) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.pdf");
  {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(good);
    PrinterSurface job(std::move(printer));
    for (int page = 1; page <= 3; ++page) {
      job.print(QStringLiteral("page %1").arg(page));
      job.newPage();
    }
    job.endDoc();
    ASSERT_TRUE(job.ok());
  }
  QFile f(good);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray whole = f.readAll();
  const qsizetype n = whole.size();
  struct Case {
    const char* what;
    QByteArray bytes;
    bool whole;
  } cases[] = {
      {"as written", whole, true},
      {"empty", QByteArray(), false},
      {"first half", whole.left(n / 2), false},
      {"without its last line", whole.left(whole.lastIndexOf("%%EOF")), false},
      {"a run of writes lost in the middle", whole.left(n / 3) + whole.mid(n / 3 + 200), false},
      {"no PDF", QByteArray("%%EOF\n").repeated(20), false},
      {"a table without its trailer", QByteArray(whole).replace("trailer", "xxxxxxx"), false},
      {"a table entry cut short", QByteArray(whole).replace(" 00000 n", " 0000 n"), false},
  };
  for (const Case& c : cases) {
    const QString file = dir.filePath("case.pdf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.bytes);
    out.close();
    EXPECT_EQ(PdfFileIsWhole(file), c.whole) << c.what;
  }
}

TEST(PdfPrinter, AJobThatCannotBeWrittenSaysSoOnce) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("TAXCOLL_PRINT_DIR", blocker.fileName().toUtf8() + "/out");
  ScriptedPrompter prompts;
  auto job = OpenPrinterJob(kPdfPrinterName, "Refunds");
  job->print("page one");
  job->newPage();
  job->print("page two");
  job->endDoc();
  qunsetenv("TAXCOLL_PRINT_DIR");
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_TRUE(prompts.texts()[0].startsWith("Printing failed: "));
  EXPECT_EQ(prompts.titles()[0], "Printer Error");
}

// A job whose file cannot be made or put in place says why, after the words
// it has always said: a print folder that is read-only (from the start, or
// made so while the job was drawn) or not there at all. A folder put under
// the paper's name while the job was drawn is a name taken: the paper takes
// the next free name, and the folder is left as it is.
TEST(PdfPrinter, AJobThatCannotBeWrittenSaysWhyAndAFolderAtItsNameIsANameTaken) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  const QString print = dir.filePath("print");
  ASSERT_TRUE(QDir().mkdir(print));
  const QByteArray printName = QFile::encodeName(print);
  // The clerk's folder, whose owner may make it read-only.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(printName.constData(), AsUser::kNobody, AsUser::kNobody), 0);
  }
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Clock::set(QDateTime(QDate(2019, 4, 15), QTime(10, 30, 5)));
  const QString paper = QStringLiteral("/Refunds 2019-04-15 10.30.05.pdf");
  struct Case {
    const char* what;
    QString folder;
    std::function<void()> beforeTheJob, whileDrawn;
    QString said;  // empty: the job ends well
  } cases[] = {
      {"a read-only print folder",
       print,
       [&] { ::chmod(printName.constData(), 0555); },
       {},
       "Printing failed: " + print + paper + " could not be opened: its folder " + print + " is read-only."},
      {"a print folder made read-only while the job was drawn",
       print,
       {},
       [&] { ::chmod(printName.constData(), 0555); },
       "Printing failed: " + print + paper + " could not be finished: its folder " + print + " is read-only."},
      {"a print folder that cannot be made",
       blocker.fileName() + "/out",
       {},
       {},
       "Printing failed: " + blocker.fileName() + "/out" + paper + " could not be opened: its folder " +
           blocker.fileName() + "/out does not exist."},
      {"a folder put under the paper's name", print, {}, [&] { QDir().mkdir(print + paper); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qputenv("TAXCOLL_PRINT_DIR", QFile::encodeName(c.folder));
    ScriptedPrompter prompts;
    bool ok = false;
    {
      AsOrdinaryUser user;
      ASSERT_TRUE(user.ok());
      if (c.beforeTheJob) c.beforeTheJob();
      auto job = OpenPrinterJob(kPdfPrinterName, "Refunds");
      job->print("page one");
      if (c.whileDrawn) c.whileDrawn();
      job->newPage();
      job->print("page two");
      job->endDoc();
      ok = job->ok();
      ::chmod(printName.constData(), 0755);
    }
    qunsetenv("TAXCOLL_PRINT_DIR");
    EXPECT_EQ(ok, c.said.isEmpty());
    EXPECT_EQ(prompts.texts(), c.said.isEmpty() ? QStringList() : QStringList{c.said});
    if (c.said.isEmpty()) {
      EXPECT_TRUE(QFileInfo(print + paper).isDir());
      EXPECT_TRUE(QFileInfo(print + "/Refunds 2019-04-15 10.30.05 (2).pdf").isFile());
    }
    QDir(print).removeRecursively();
    ASSERT_TRUE(QDir().mkdir(print));
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(printName.constData(), AsUser::kNobody, AsUser::kNobody), 0);
    }
  }
  Clock::set({});
}

// The layouts place columns by the widths of "Arial" and "Courier New"; on paper
// the text must start where it was placed and be as wide as measured.
TEST(PdfPrinter, TextLandsWhereItWasMeasured) {
  PrintDir out;
  struct Case {
    SurfaceFont font;
    QString word;
  } cases[] = {
      {{"Arial", 10}, "Marrowdale"}, {{"Arial", 14, true}, "DISTRIBUTION"}, {{"Courier New", 8, true}, "1234567890"}};
  {
    auto job = OpenPrinterJob(kPdfPrinterName, "Widths");
    double y = 2000;
    for (const Case& c : cases) {
      job->setFont(c.font);
      job->moveTo(1440, y);
      job->print(c.word);
      y += 1000;
    }
    job->endDoc();
  }
  ASSERT_EQ(out.files().size(), 1);
  auto html = PdfText(out.dir.filePath(out.files().first()), {"-bbox"});
  if (!html) GTEST_SKIP() << "pdftotext is not installed";
  RecordingSurface measure;
  for (const Case& c : cases) {
    measure.setFont(c.font);
    // Twice twenty twips a point, plus the quarter-inch margin of 18 points.
    QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>%1</word>").arg(c.word));
    auto m = word.match(*html);
    ASSERT_TRUE(m.hasMatch()) << c.word.toStdString();
    const double left = m.captured(1).toDouble();
    const double width = m.captured(2).toDouble() - left;
    EXPECT_NEAR(left, 18 + 1440 / 20.0, 0.5) << c.word.toStdString();
    EXPECT_NEAR(width, measure.textWidth(c.word) / 20.0, 0.5) << c.word.toStdString();
  }
  // The advances the layouts count on: Courier New is fixed pitch at 0.6 of
  // the size a character; Arial's digits are 1139/2048 of the size wide.
  measure.setFont({"Courier New", 8, true});
  EXPECT_NEAR(measure.textWidth("1234567890"), 10 * 0.6 * 8 * 20, 1);
  measure.setFont({"Arial", 10});
  EXPECT_NEAR(measure.textWidth("1234567890"), 10 * 1139.0 / 2048 * 10 * 20, 1);
  EXPECT_EQ(Surface::qtFont({"Arial", 10}).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(Surface::qtFont({"Courier New", 8})).family(), "Liberation Mono");
}

TEST(PrintedLines, LeftMiddleAndRightPartsOfOneLine) {
  RecordingSurface s;  // 11520 twips wide
  s.setFont({"Arial", 10});
  s.setCurrentY(1000);
  PrintLMRLine(s, "  Date: 04/15/2019 ", " Comments ", "Page 1  ", 0);
  const auto* left = s.find("Date: 04/15/2019");
  const auto* middle = s.find("Comments");
  const auto* right = s.find("Page 1");
  ASSERT_TRUE(left && middle && right);
  EXPECT_EQ(left->x, 0);
  EXPECT_EQ(left->y, 1000);
  EXPECT_EQ(left->font.size, 10);
  EXPECT_FALSE(left->font.bold);
  RecordingSurface m;
  m.setFont({"Arial", 10});
  EXPECT_DOUBLE_EQ(right->x, 11520 - m.textWidth("Page 1"));
  EXPECT_EQ(right->y, 1000);
  m.setFont({"Arial", 14, true});
  EXPECT_DOUBLE_EQ(middle->x, 11520 / 2.0 - m.textWidth("Comments") / 2);
  EXPECT_EQ(middle->y, 1000);
  EXPECT_TRUE(middle->font.bold);
  EXPECT_EQ(middle->font.size, 14);
  // The line ends by one line of the heading font; the caller's font is back, bold off.
  EXPECT_DOUBLE_EQ(s.currentY(), 1000 + m.textHeight());
  EXPECT_EQ(s.currentX(), 0);
  EXPECT_EQ(s.font().size, 10);
  EXPECT_FALSE(s.font().bold);

  // An empty middle text still ends the line; a heading size of 10 is used as given.
  s.setBold(true);
  const double y = s.currentY();
  PrintLMRLine(s, "L", "", "R", 10);
  m.setFont({"Arial", 10, true});
  EXPECT_DOUBLE_EQ(s.currentY(), y + m.textHeight());
  EXPECT_FALSE(s.font().bold);
}

TEST(PrintedLines, RaisedSidesAndRule) {
  RecordingSurface m;
  for (double sideSize : {8.0, 20.0}) {  // smaller and larger than the heading: raised both times
    RecordingSurface s;
    s.setFont({"Arial", sideSize});
    s.setCurrentY(3000);
    PrintLMRLineRaised(s, "Left", "Heading", "Right", 12);
    m.setFont({"Arial", sideSize});
    const double h1 = m.textHeight("H");
    m.setFont({"Arial", 12});
    const double h2 = m.textHeight("H");
    ASSERT_NE(h1, h2);
    EXPECT_DOUBLE_EQ(s.find("Left")->y, 3000 - std::abs(h2 - h1)) << sideSize;
    EXPECT_DOUBLE_EQ(s.find("Right")->y, 3000 - std::abs(h2 - h1));
    EXPECT_EQ(s.find("Heading")->y, 3000);
    EXPECT_EQ(s.find("Heading")->font.size, 12);
    EXPECT_EQ(s.font().size, sideSize);
  }

  RecordingSurface s;
  s.setFont({"Courier New", 9});
  s.setCurrentY(500.4);
  const double line = s.textHeight();
  PrintRuleLine(s);
  ASSERT_EQ(s.lines.size(), 1u);
  const auto& rule = s.lines[0];
  EXPECT_EQ(rule.x1, 0);
  EXPECT_EQ(rule.x2, s.pageWidth());
  EXPECT_EQ(rule.y1, std::nearbyint(500.4 + line));
  EXPECT_EQ(rule.y1, rule.y2);
  EXPECT_EQ(rule.width, 5);
  EXPECT_EQ(s.drawWidth(), 5);
  EXPECT_DOUBLE_EQ(s.currentY(), rule.y1 + line);
}

TEST(SurfaceOrigin, AMovedOriginShiftsEveryDrawingCallButNotThePrintPosition) {
  RecordingSurface s;
  s.setScaleOrigin(-250, 100);  // a left margin of 250, a top margin of -100
  s.moveTo(500, 1000);
  s.printKeep("A");
  EXPECT_DOUBLE_EQ(s.currentY(), 1000);  // positions stay in the moved coordinates
  s.moveTo(500, 1200);
  s.print("B");
  s.line(500, 1500, 3500, 1500);
  EXPECT_DOUBLE_EQ(s.currentX(), 3500);
  s.box(600, 1600, 700, 1700);
  s.fillBox(500, 600, 11050, 950, Qt::black);
  s.picture(QImage(10, 10, QImage::Format_RGB32), 100, 200, 50, 50);
  ASSERT_EQ(s.texts.size(), 2u);
  EXPECT_DOUBLE_EQ(s.texts[0].x, 750);
  EXPECT_DOUBLE_EQ(s.texts[0].y, 900);
  EXPECT_DOUBLE_EQ(s.texts[1].x, 750);
  EXPECT_DOUBLE_EQ(s.texts[1].y, 1100);
  EXPECT_DOUBLE_EQ(s.lines[0].x1, 750);
  EXPECT_DOUBLE_EQ(s.lines[0].y1, 1400);
  EXPECT_DOUBLE_EQ(s.lines[0].x2, 3750);
  EXPECT_DOUBLE_EQ(s.rects[0].x1, 850);
  EXPECT_DOUBLE_EQ(s.rects[0].y2, 1600);
  EXPECT_DOUBLE_EQ(s.rects[1].x2, 11300);
  EXPECT_DOUBLE_EQ(s.rects[1].y1, 500);
  EXPECT_DOUBLE_EQ(s.images[0].x, 350);
  EXPECT_DOUBLE_EQ(s.images[0].y, 100);

  s.setScaleOrigin(0, 0);
  s.moveTo(500, 1000);
  s.print("C");
  EXPECT_DOUBLE_EQ(s.texts[2].x, 500);
  EXPECT_DOUBLE_EQ(s.texts[2].y, 1000);
}

// The surface keeps the metrics of its last few fonts: every measurement is
// the one a surface new to the font makes, whatever was measured before, for
// each field of the font and with more fonts in turn than are kept.
TEST(SurfaceFonts, MeasuresEveryFontAsASurfaceNewToItWould) {
  const std::vector<SurfaceFont> fonts = {
      {"Arial", 8},      {"Arial", 8, true}, {"Arial", 8, false, true}, {"Arial", 8, false, false, true}, {"Arial", 9},
      {"ARIAL BOLD", 8}, {"Courier New", 8}, {"Courier New", 8, true},  {"Times New Roman", 12}};
  const QString text = "Marrowdale 1,234.56 WWW iii";
  auto fresh = [&](const SurfaceFont& f) {
    RecordingSurface s;
    s.setFont(f);
    return std::pair(s.textWidth(text), s.textHeight());
  };
  RecordingSurface s;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < fonts.size(); ++i) {
      const SurfaceFont& f = fonts[(i * 5 + size_t(round)) % fonts.size()];
      s.setFont(f);
      EXPECT_EQ(std::pair(s.textWidth(text), s.textHeight()), fresh(f)) << f.name.toStdString() << ' ' << f.size;
      s.setFont(fonts[0]);  // back and forth between two fonts as a report line does
      EXPECT_EQ(s.textWidth(text), fresh(fonts[0]).first);
    }
  }
  // One field at a time through the setters.
  s.setFont({"Arial", 8});
  const double plain = s.textWidth(text);
  s.setBold(true);
  EXPECT_GT(s.textWidth(text), plain);
  s.setBold(false);
  EXPECT_EQ(s.textWidth(text), plain);
  s.setFontSize(16);
  EXPECT_NEAR(s.textWidth(text), 2 * plain, plain * 0.02);
  EXPECT_EQ(s.textHeight(), fresh({"Arial", 16}).second);
  s.setFontName("Courier New");
  EXPECT_NEAR(s.textWidth(text), text.size() * 0.6 * 16 * 20, 1);
  // A copy of a surface measures as the surface does.
  const RecordingSurface copy = s;
  EXPECT_EQ(copy.textWidth(text), s.textWidth(text));
}

// Amounts, dates and counts are measured from their characters' advances: the
// width is exactly the one the font gives the whole text.
TEST(SurfaceFonts, FiguresMeasureAsTheWholeText) {
  const QStringList texts = {"0.00",       "1,234,567.89", "-11.11",     "$ 10,101.01",    "(4,747.47)",
                             "12/31/2019", "  1 / 7 ",     "0123456789", "-$1,000,000.00", "77 - 11"};
  for (const SurfaceFont& f : std::vector<SurfaceFont>{
           {"Arial", 8}, {"Arial", 9, true}, {"Courier New", 10}, {"Times New Roman", 12}, {"Arial", 8, false, true}}) {
    RecordingSurface s;
    s.setFont(f);
    const QFontMetricsF whole(Surface::qtFont(f));
    for (const QString& text : texts)
      EXPECT_EQ(s.textWidth(text), whole.horizontalAdvance(text)) << f.name.toStdString() << ' ' << text.toStdString();
  }
}

TEST(SurfaceFonts, ArialBoldIsArialDrawnBold) {
  EXPECT_EQ(Surface::familyFor("ARIAL BOLD"), Surface::familyFor("Arial"));
  const QFont named = Surface::qtFont({"ARIAL BOLD", 9});
  EXPECT_TRUE(named.bold());
  EXPECT_EQ(named.family(), Surface::qtFont({"ARIAL", 9, true}).family());
  RecordingSurface s;
  s.setFont({"ARIAL", 9, true});
  const double boldWidth = s.textWidth("PIN #: 25-01-00010");
  s.setFont({"ARIAL BOLD", 9, false});
  EXPECT_DOUBLE_EQ(s.textWidth("PIN #: 25-01-00010"), boldWidth);
}
