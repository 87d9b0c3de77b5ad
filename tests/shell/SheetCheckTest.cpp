#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/Printers.h"
#include "support/SheetCheck.h"

// The sheet checks the report tests rely on find what they are for and
// nothing else.
TEST(SheetCheckTest, FindsTextsPastTheSheetAndTextsOverEachOther) {
  RecordingSurface s;
  s.setFont({QStringLiteral("Arial"), 10});
  s.moveTo(0, 0);
  s.printKeep(QStringLiteral("SCHROCK CHARLES G & JENNIFER B"));
  s.moveTo(1000, 0);
  s.print(QStringLiteral("109 SPRING ST"));  // runs into the name
  s.moveTo(6000, 0);
  s.print(QStringLiteral("      4"));  // padding is not ink
  s.moveTo(5000, 0);
  s.print(QStringLiteral("Count:"));
  s.moveTo(0, s.pageHeight() - 100);
  s.print(QStringLiteral("***  Totals  ***"));  // below the printable area
  s.moveTo(0, 400);
  s.print(QStringLiteral("one line"));
  s.moveTo(0, 400 + s.textHeight() - 20);  // set a little close: passes
  s.print(QStringLiteral("next line"));
  s.endDoc();

  const QStringList past = TextsPastPrintableArea(s);
  ASSERT_EQ(past.size(), 1);
  EXPECT_TRUE(past[0].contains("***  Totals  ***")) << past[0].toStdString();

  const QStringList over = OverlappingTexts(s);
  ASSERT_EQ(over.size(), 1) << over.join('\n').toStdString();
  EXPECT_TRUE(over[0].contains("109 SPRING ST"));
  EXPECT_TRUE(OverlappingTexts(s, [](const auto& a, const auto&) { return a.text.startsWith("SCHROCK"); }).isEmpty());
}

// Figures of neighbouring columns stand at least a blank of their font apart;
// the words of one text are its own affair.
TEST(SheetCheckTest, FindsFiguresLessThanABlankApart) {
  RecordingSurface s;
  s.setFont({QStringLiteral("Arial"), 8, true});
  const double blank = s.textWidth(QStringLiteral(" "));
  s.moveTo(9000 - s.textWidth(QStringLiteral("229,191.89")), 0);
  s.printKeep(QStringLiteral("229,191.89"));
  s.moveTo(9000 + blank / 2, 0);  // half a blank after it
  s.print(QStringLiteral("2,521,055.50"));
  s.moveTo(9000 - s.textWidth(QStringLiteral("1,000.00")), 1000);
  s.printKeep(QStringLiteral("1,000.00"));
  s.moveTo(9000 + blank, 1000);  // a blank after it
  s.print(QStringLiteral("2,000.00"));
  s.moveTo(500, 2000);
  s.print(QStringLiteral("County R/E 1 2"));
  s.endDoc();
  const QStringList close = WordsCloserThanABlank(s);
  ASSERT_EQ(close.size(), 1) << close.join('\n').toStdString();
  EXPECT_TRUE(close[0].contains("\"229,191.89\"") && close[0].contains("\"2,521,055.50\"")) << close[0].toStdString();
}

// The same checks read back from a PDF file the "PDF" printer wrote.
TEST(SheetCheckTest, ReadsThePrintedPdfWordByWord) {
  QTemporaryDir dir;
  qputenv("TAXCOLL_PRINT_DIR", dir.path().toUtf8());
  {
    auto job = OpenPrinterJob(QString::fromLatin1(kPdfPrinterName), QStringLiteral("Sheet check"));
    ASSERT_TRUE(job);
    job->setFont({QStringLiteral("Arial"), 10});
    job->moveTo(500, 500);
    job->printKeep(QStringLiteral("SCHROCK CHARLES"));
    job->moveTo(1000, 500);
    job->print(QStringLiteral("SPRING"));  // over the name
    job->moveTo(500, 1500);
    job->print(QStringLiteral("on its sheet"));
    job->moveTo(500, job->pageHeight() - 60);
    job->print(QStringLiteral("Totals"));  // past the foot of the printable area
    job->endDoc();
  }
  qunsetenv("TAXCOLL_PRINT_DIR");
  const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  const auto faults = PdfSheetFaults(dir.filePath(files[0]));
  if (!faults) GTEST_SKIP() << "pdftotext is not installed";
  ASSERT_EQ(faults->size(), 3) << faults->join('\n').toStdString();
  EXPECT_TRUE(faults->filter("overlap").join("").contains("SPRING")) << faults->join('\n').toStdString();
  EXPECT_TRUE(faults->filter("printable area").join("").contains("Totals")) << faults->join('\n').toStdString();
}
