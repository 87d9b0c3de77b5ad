#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BalanceLines.h"
#include "BalanceRows.h"
#include "platform/PrintJobs.h"
#include "platform/Printers.h"
#include "reports/BalanceSummary.h"
#include "reports/frmREPrintSummaryReport.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/frmPrintPreview.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

const QDate kToday(2019, 4, 15);

// Every print job the report opens, kept as the lines of each page.
struct PrintedPages {
  std::vector<QStringList> pages;
  int jobs = 0;
  PrintedPages() {
    setPrintJobFactory([this](PrinterRole role, const QString& name) -> std::unique_ptr<Surface> {
      EXPECT_EQ(role, PrinterRole::Letter);
      EXPECT_EQ(name, "Print Tax Summary Report");
      ++jobs;
      struct Kept : RecordingSurface {
        PrintedPages* owner = nullptr;
        ~Kept() override { owner->pages = PagesOf(*this); }
      };
      auto s = std::make_unique<Kept>();
      s->owner = this;
      return s;
    });
  }
  ~PrintedPages() { setPrintJobFactory({}); }

  static std::vector<QStringList> PagesOf(const RecordingSurface& s) {
    std::vector<QStringList> out(size_t(s.pages));
    for (const auto& t : s.texts) out[size_t(t.page - 1)] << t.text;
    return out;
  }
};

// The page as drawn: its non-empty lines (a recording keeps no empty line).
QStringList Drawn(const QStringList& lines) {
  QStringList out;
  for (const QString& l : lines)
    if (!l.isEmpty()) out << l;
  return out;
}

frmPrintPreview* Preview() { return qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview")); }
QWidget* Report() { return ExistingTaskWindow("frmREPrintSummaryReport"); }
void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void Press(const char* button) {
  QWidget* report = ShowTaskWindow("frmREPrintSummaryReport");
  auto* b = report->findChild<QPushButton*>(button);
  ASSERT_NE(b, nullptr) << button;
  b->click();
}

TEST(BalanceSummaryPagesTest, PagesFollowTheNamesEachTestedByItself) {
  BalanceFigures f;
  f.MunicipalityWord = "BOROUGH ";
  f.CountySpecialName = "          ";
  f.MunicipalSpecialName = {"          ", "  LIGHTS  ", "HYDRANT   "};
  f.SchoolSpecialName = "SCH DEBT  ";
  std::vector<std::pair<Item, QString>> got;
  for (const BalancePageSpec& p : BalanceSummaryPages(f)) {
    got.push_back({p.item, p.title});
    EXPECT_EQ(p.installments == InstallmentLines::Folded, p.item == Item::School);
  }
  const std::vector<std::pair<Item, QString>> expected = {
      {Item::County, "COUNTY    "},   {Item::Twp, "BOROUGH   "},    {Item::Special2, "  LIGHTS  "},
      {Item::Special3, "HYDRANT   "}, {Item::School, "SCHOOL    "}, {Item::SchoolDebt, "SCH DEBT  "}};
  EXPECT_EQ(got, expected);
}

class BalanceSummaryReportTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (auto* p = Preview()) p->cmdClose_Click();
    if (auto* r = Report()) r->close();
    Settle();
  }
  Db& db() { return district_.db(); }
  TestDistrict district_;
  ScriptedPrompter prompts_;
};

// The test district names every special tax: seven pages, numbered without gaps;
// every page but School is the balance page of its item, the School page folds
// its installments in.
TEST_F(BalanceSummaryReportTest, PrintPrintsEveryPageAndCloses) {
  PrintedPages printed;
  Press("cmdPrint");
  Settle();
  EXPECT_EQ(prompts_.texts(), QStringList{"Printing Complete."});
  EXPECT_EQ(prompts_.titles(), QStringList{"Print Receipt Report"});
  EXPECT_EQ(prompts_.log[0].request.icon, MsgIcon::None);
  EXPECT_EQ(Report(), nullptr);
  ASSERT_EQ(printed.jobs, 1);
  ASSERT_EQ(printed.pages.size(), 7u);

  const BalanceFigures f = ComputeBalanceFigures(db());
  const auto pages = BalanceSummaryPages(f);
  ASSERT_EQ(pages.size(), 7u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i].title.toStdString());
    const QStringList lines =
        BalancePageLines(f, pages[i].item, pages[i].title, kToday, int(i) + 1, pages[i].installments);
    EXPECT_EQ(printed.pages[i], Drawn(lines));
    EXPECT_TRUE(printed.pages[i][0].endsWith("Page: " + QString::number(i + 1)));
    ExpectPageIdentities(lines, pages[i].item == Item::School);
    if (pages[i].item != Item::School) {
      EXPECT_EQ(lines, BalancePageLines(f, pages[i].item, pages[i].title, kToday, int(i) + 1));
    }
  }
  EXPECT_EQ(printed.pages[5][0].mid(92, 10), "SCHOOL    ");
}

TEST_F(BalanceSummaryReportTest, WithoutALetterPrinterNothingIsComputedOrPrinted) {
  PrintedPages printed;
  db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  Press("cmdPrint");
  Settle();
  EXPECT_EQ(prompts_.texts(), QStringList{"There is currently no LETTER size printer assigned."});
  EXPECT_EQ(prompts_.titles(), QStringList{"Printer Error"});
  EXPECT_EQ(printed.jobs, 0);
  EXPECT_EQ(Report(), nullptr);
}

TEST_F(BalanceSummaryReportTest, AFailingFigurePassPrintsAndPreviewsNothing) {
  PrintedPages printed;
  db().exec("DELETE FROM TCMaster WHERE BillNo = '  145'");  // an adjusted bill loses its duplicate row
  const QString message =
      "The Tax Summary Report cannot be made. Nothing was printed.\n\n"
      "Bill 145 has adjustments (TCAdjust) but no row in the tax duplicate (TCMaster).";
  Press("cmdPrintPreview");
  EXPECT_EQ(prompts_.texts(), QStringList{message});
  EXPECT_EQ(prompts_.log[0].request.icon, MsgIcon::Critical);
  EXPECT_EQ(Preview(), nullptr);
  ASSERT_NE(Report(), nullptr);  // the window stays for another try

  prompts_.clear();
  Press("cmdPrint");
  Settle();
  EXPECT_EQ(prompts_.texts(), QStringList{message});
  EXPECT_EQ(printed.jobs, 0);
  EXPECT_EQ(Report(), nullptr);
}

// Preview: the whole report on the wide preview surface; previewing twice
// gives the same pages; the preview's Print runs the print run.
TEST_F(BalanceSummaryReportTest, PreviewShowsThePagesAndItsPrintPrintsThem) {
  PrintedPages printed;
  Press("cmdPrintPreview");
  frmPrintPreview* preview = Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->lblCallerCaption->text(), " ***  Print Tax Summary Report  *** ");
  EXPECT_EQ(gPreviewCaller, Report());
  EXPECT_EQ(preview->surface()->pageCount(), 7);
  EXPECT_EQ(gPageNumber, 7);
  EXPECT_NEAR(preview->surface()->surfaceSize().width(), 15120 * 1.4, 0.5);  // the wide preview
  EXPECT_EQ(preview->surface()->surfaceSize().height(), 7 * 11520);
  EXPECT_TRUE(prompts_.log.empty());

  Press("cmdPrintPreview");
  EXPECT_EQ(Preview(), preview);
  EXPECT_EQ(preview->surface()->pageCount(), 7);
  EXPECT_EQ(gPageNumber, 7);

  preview->cmdPrint_Click();
  Settle();
  EXPECT_EQ(prompts_.texts(), QStringList{"Printing Complete."});
  EXPECT_EQ(printed.jobs, 1);
  EXPECT_EQ(printed.pages.size(), 7u);
  EXPECT_EQ(Report(), nullptr);
  EXPECT_EQ(Preview(), nullptr);
}

// The drawing routine is the same on every surface: two runs record the same
// pages, each page one sheet, the lines one under the other from the top.
TEST_F(BalanceSummaryReportTest, TheReportDrawsTheSamePagesOnEverySurface) {
  const BalanceFigures f = ComputeBalanceFigures(db());
  RecordingSurface a, b;
  DrawBalanceSummary(a, f, kToday);
  DrawBalanceSummary(b, f, kToday);
  a.endDoc();
  EXPECT_EQ(PrintedPages::PagesOf(a), PrintedPages::PagesOf(b));
  EXPECT_EQ(a.orientation(), PageOrientation::Landscape);
  const auto& first = a.texts.front();
  EXPECT_EQ(first.font, (SurfaceFont{"Courier New", 9, true}));
  EXPECT_EQ(first.y, 0);
  double bottom = 0;
  for (const auto& t : a.texts) bottom = std::max(bottom, t.y + a.textHeight());
  EXPECT_LE(bottom, a.pageHeight());  // 49 lines fit one landscape sheet
  for (const auto& t : a.texts) EXPECT_LE(a.textWidth(t.text), a.pageWidth());
}

// Run once through the built-in PDF printer and read back: 49 lines on one
// sheet, the four figure columns ending in the same place on every line.
TEST_F(BalanceSummaryReportTest, ThePrintedPdfKeepsTheColumns) {
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  if (tool.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QTemporaryDir out;
  qputenv("TAXCOLL_PRINT_DIR", out.path().toUtf8());
  setPrintJobFactory([](PrinterRole, const QString& name) { return OpenPrinterJob(kPdfPrinterName, name); });
  Press("cmdPrint");
  setPrintJobFactory({});
  qunsetenv("TAXCOLL_PRINT_DIR");
  const QStringList files = QDir(out.path()).entryList({"*.pdf"});
  ASSERT_EQ(files.size(), 1);
  QProcess p;
  p.start(tool, {"-layout", out.filePath(files[0]), "-"});
  p.waitForFinished(-1);
  const QStringList sheets = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
  ASSERT_EQ(sheets.size(), 8);  // seven sheets and the tail after the last form feed
  // Every line of the first page is on the first sheet (its empty lines
  // aside, which the text extraction does not keep exactly).
  QStringList lines;
  for (const QString& l : sheets[0].split('\n'))
    if (!l.trimmed().isEmpty()) lines << l;
  ASSERT_EQ(lines.size(), 31) << sheets[0].toStdString();
  EXPECT_TRUE(lines.front().contains("Tax Collector Real Estate Balance Summary Report For COUNTY"));
  EXPECT_TRUE(lines.back().startsWith("Receipts Yet To Be Disbursed"));
  // The counts end under "Number", the amounts under "Taxes", "Discounts" and "Penalties".
  auto endOf = [&](const char* word) { return int(lines[2].indexOf(word)) + int(strlen(word)); };
  const int number = endOf("Number"), taxes = endOf("Taxes"), discounts = endOf("Discounts"),
            penalties = endOf("Penalties");
  EXPECT_EQ(lines[1].trimmed().length(), 132);
  EXPECT_EQ(penalties, lines[1].length());
  static const QRegularExpression figure("\\S+");
  int figureLines = 0;
  for (const QString& line : lines.mid(5)) {
    if (line.startsWith("---")) continue;
    ++figureLines;
    for (auto it = figure.globalMatch(line, 60); it.hasNext();) {
      const auto m = it.next();
      const int e = int(m.capturedEnd());
      if (m.captured().contains('$'))
        EXPECT_TRUE(e == taxes || e == discounts || e == penalties) << line.toStdString();
      else
        EXPECT_EQ(e, number) << line.toStdString();
    }
  }
  EXPECT_EQ(figureLines, 23);
}

}  // namespace
