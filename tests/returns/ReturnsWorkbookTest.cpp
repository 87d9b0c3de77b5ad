// The returns workbook: its columns per type, the unpaid values of a bill, the
// file on the desktop read back, and its failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <zip.h>

#include "adjustments/BillHistory.h"
#include "db/Db.h"
#include "platform/PartFiles.h"
#include "returns/ReturnedBills.h"
#include "returns/ReturnsFixture.h"
#include "returns/ReturnsProofPages.h"
#include "returns/ReturnsWorkbook.h"
#include "returns/frmRECreateReturnsFile.h"
#include "shell/TaskWindows.h"
#include "support/PlantedLinks.h"

namespace {

// Builds Money from a whole number of cents.
Money cents(qint64 c) { return Money::fromCents(c); }

// A worksheet read back from the file: each cell's text and number format.
struct SheetCell {
  // Always a string, also for numeric cells.
  QString value;   // the shared string, or the number as written
  // The number format code found through the cell's style.
  QString format;  // "@", "0", "$0.00"
  // False for shared, inline and formula-string cells.
  bool numeric = false;
};
struct Sheet {
  // Index 0 is spreadsheet row 1.
  std::vector<std::vector<SheetCell>> rows;
  // A row that was never read reports 0 columns.
  int columns(int row) const { return row < int(rows.size()) ? int(rows[size_t(row)].size()) : 0; }
  // No bounds check: callers confirm the size first.
  const SheetCell& at(int row, int column) const { return rows[size_t(row)][size_t(column)]; }
};

// Reads a whole zip entry; a missing or unopenable entry gives an empty array, so the XML reader
// finds no elements in it.
QByteArray entry(zip_t* z, const char* name) {
  zip_stat_t st;
  if (zip_stat(z, name, 0, &st) != 0) return {};
  QByteArray data(qsizetype(st.size), '\0');
  zip_file_t* f = zip_fopen(z, name, 0);
  if (!f) return {};
  zip_fread(f, data.data(), st.size);
  zip_fclose(f);
  return data;
}

// Turns the column letters of a cell reference into a 0-based index, as base 26 with A as 1: A1
// gives 0, Z gives 25, AA gives 26 + 1 - 1 = 26.
int columnIndex(const QString& ref) {
  int c = 0;
  for (QChar ch : ref) {
    if (!ch.isLetter()) break;
    c = c * 26 + (ch.toLatin1() - 'A' + 1);
  }
  return c - 1;
}

// If the zip cannot be opened the sheet comes back with no rows, so size checks fail instead of
// crashing.
Sheet ReadSheet(const QString& path) {
  Sheet sheet;
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z) return sheet;
  QStringList strings;
  QXmlStreamReader ss(entry(z, "xl/sharedStrings.xml"));
  while (!ss.atEnd())
    if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t") strings << ss.readElementText();
  // Number formats: the built-in ones used, then the workbook's own.
  QMap<int, QString> formats = {{0, "General"}, {1, "0"}, {49, "@"}};
  QList<int> cellFormats;
  QXmlStreamReader st(entry(z, "xl/styles.xml"));
  // Only the xf elements inside cellXfs are cell styles; the xf elements of cellStyleXfs would
  // shift the indexes.
  bool inCellXfs = false;
  while (!st.atEnd()) {
    const auto token = st.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (st.name() == u"numFmt")
        formats[st.attributes().value("numFmtId").toInt()] = st.attributes().value("formatCode").toString();
      if (st.name() == u"cellXfs") inCellXfs = true;
      if (st.name() == u"xf" && inCellXfs) cellFormats << st.attributes().value("numFmtId").toInt();
    } else if (token == QXmlStreamReader::EndElement && st.name() == u"cellXfs") {
      inCellXfs = false;
    }
  }
  QXmlStreamReader x(entry(z, "xl/worksheets/sheet1.xml"));
  SheetCell* cell = nullptr;
  bool shared = false;
  while (!x.atEnd()) {
    const auto token = x.readNext();
    if (token != QXmlStreamReader::StartElement) continue;
    if (x.name() == u"row") {
      // Row r is 1-based, so resizing to r makes it the last element; skipped rows stay empty.
      sheet.rows.resize(size_t(x.attributes().value("r").toInt()));
    } else if (x.name() == u"c") {
      // A cell belongs to the most recent row.
      auto& row = sheet.rows.back();
      const int column = columnIndex(x.attributes().value("r").toString());
      if (int(row.size()) <= column) row.resize(size_t(column) + 1);
      cell = &row[size_t(column)];
      const int style = x.attributes().value("s").toInt();
      // The s attribute indexes cellXfs; without it the cell reads as style 0.
      cell->format = formats.value(cellFormats.value(style));
      const auto type = x.attributes().value("t");
      cell->numeric = type != u"s" && type != u"inlineStr" && type != u"str";
      shared = type == u"s";
    } else if (x.name() == u"v" && cell) {
      const QString v = x.readElementText();
      // For a shared string the value is an index into the list read first.
      cell->value = shared ? strings.value(v.toInt()) : v;
    } else if (x.name() == u"t" && cell) {
      cell->value = x.readElementText();  // an inline string
    }
  }
  zip_close(z);
  return sheet;
}

class ReturnsWorkbookTest : public ReturnsTest {
 protected:
  void SetUp() override {
    // HOME and the XDG config folder point into the temporary folder, and user-dirs.dirs names
    // home/Desktop, so the desktop the program finds is the test's folder.
    qputenv("HOME", QFile::encodeName(files.filePath("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(files.filePath("config")));
    desktop = files.filePath("home/Desktop");
    QDir().mkpath(desktop);
    QDir().mkpath(files.filePath("config"));
    QFile f(files.filePath("config/user-dirs.dirs"));
    f.open(QIODevice::WriteOnly);
    f.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
  }
  void TearDown() override {
    if (QWidget* w = ExistingTaskWindow("frmRECreateReturnsFile")) delete w;
    // oldHome was read when the fixture was built, before SetUp changed HOME.
    qputenv("HOME", oldHome);
    qunsetenv("XDG_CONFIG_HOME");
  }
  // The word names the type, and 25 and 2019 are the fixture's district and year.
  QString file(const char* word) const { return desktop + "/RETURNS-" + word + "-25-2019.xlsx"; }
  // Creates the file of a type through the window, as the collector does.
  void create(const char* option = "optAllTaxes") {
    ShowTaskWindow("frmRECreateReturnsFile");
    QWidget* w = ExistingTaskWindow("frmRECreateReturnsFile");
    ASSERT_TRUE(w);
    w->findChild<QRadioButton*>(option)->setChecked(true);
    w->findChild<QPushButton*>("cmdCreate")->click();
  }
  // Walks with the second argument true; if no bill matches, a default WalkedBill comes back, and
  // if several match the last one wins.
  WalkedBill walked(const QString& billNo) {
    WalkedBill found;
    WalkBills(db(), BillSelection::Returns, true, [&](const WalkedBill& b) {
      if (b.billNo == billNo) found = b;
      return true;
    });
    return found;
  }

  // Removed with everything in it when the fixture is destroyed.
  QTemporaryDir files;
  QString desktop;
  QByteArray oldHome = qgetenv("HOME");
};

// Column 17 is the first tax column of each type, and the last column tells where each type ends.
TEST_F(ReturnsWorkbookTest, ColumnsOfEachType) {
  struct Case {
    ReturnsType type;
    int columns;
    const char* col17;
    const char* last;
  } cases[] = {
      {ReturnsType::AllTaxes, 39, "County Face", "Homestead/Farmstead Accepted"},
      {ReturnsType::CountyTwp, 28, "County Face", "Special 3 Penalty"},
      {ReturnsType::County, 20, "County Face", "County Special Penalty"},
      {ReturnsType::Twp, 24, "Twp/Boro/City Face", "Special 3 Penalty"},
      {ReturnsType::School, 27, "School Face", "Homestead/Farmstead Accepted"},
  };
  for (const auto& c : cases) {
    const QStringList captions = ReturnsCaptions(c.type);
    EXPECT_EQ(captions.size(), c.columns);
    // The first 16 captions are the same for every type.
    EXPECT_EQ(captions.mid(0, 16).join(','),
              "District,Ward,Control #,Bill #,Map #,Name,Address 1,Address 2,City,State,Zip Code,Zip + 4,"
              "Description #1,Assessed Land,Assessed Bldg,Assessed Total");
    EXPECT_EQ(captions[16], c.col17);
    EXPECT_EQ(captions.last(), c.last);
  }
  EXPECT_EQ(ReturnsFileName(ReturnsType::County, "25", "2019"), "RETURNS-COUNTY-25-2019.xlsx");
}

TEST_F(ReturnsWorkbookTest, UnpaidValuesAndSelection) {
  // County is paid, so only Twp 200 and School 300 stay unpaid: 500 for all taxes, nothing for the
  // county type.
  bill("  101", {{"CPayFlag", "F"}, {"County", 100}, {"Twp", 200}, {"PTwp", 220}, {"School", 300}, {"PSchool", 330}});
  bill("  102", {{"Library", 50}, {"PLibrary", 55}, {"TPayFlag", "F"}, {"SPayFlag", "F"}});
  bill("  103", {{"CPayFlag", "F"},
                 {"TPayFlag", "F"},
                 {"SPayFlag", "I"},
                 {"Pay1Flag", "F"},
                 {"Pay2Flag", "F"},
                 {"School", 3000},
                 {"Payment1", 1000},
                 {"Payment2", 1000},
                 {"Payment3", 1000},
                 {"PenPayment3", 1100},
                 {"Sch1Face", 40}});
  // School and Sch1Face are both 0, so the open installment 1000 gives no school value.
  bill("  104", {{"CPayFlag", "F"},
                 {"TPayFlag", "F"},
                 {"SPayFlag", "I"},
                 {"School", 0},
                 {"Sch1Face", 0},
                 {"Payment1", 1000},
                 {"PenPayment2", 1100}});
  // PenPayment1 is 0, so the first installment's penalty comes from PenPayment2: 330.
  bill("  105", {{"CPayFlag", "F"},
                 {"TPayFlag", "F"},
                 {"SPayFlag", "I"},
                 {"Pay2Flag", "F"},
                 {"Pay3Flag", "F"},
                 {"School", 900},
                 {"Payment1", 300},
                 {"PenPayment1", 0},
                 {"PenPayment2", 330}});
  const UnpaidValues v1 = UnpaidValuesOf(walked("  101"));
  EXPECT_EQ(v1.unpaidFace(Item::County), Money());
  EXPECT_EQ(v1.unpaidPenalty(Item::Twp), cents(220));
  EXPECT_EQ(v1.unpaidFace(Item::School), cents(300));
  EXPECT_EQ(SelectionSum(v1, ReturnsType::County), Money());
  EXPECT_EQ(SelectionSum(v1, ReturnsType::AllTaxes), cents(500));
  // Library alone selects the bill for the county types; no column shows it.
  const UnpaidValues v2 = UnpaidValuesOf(walked("  102"));
  for (ReturnsType t : {ReturnsType::AllTaxes, ReturnsType::CountyTwp, ReturnsType::County})
    EXPECT_EQ(SelectionSum(v2, t), cents(50));
  EXPECT_EQ(SelectionSum(v2, ReturnsType::Twp), Money());
  // Only the third installment open.
  const UnpaidValues v3 = UnpaidValuesOf(walked("  103"));
  // Only the third installment is open, so the school face is its 1000 and the penalty its 1100.
  EXPECT_EQ(v3.installmentFace, (std::array<Money, 3>{Money(), Money(), cents(1000)}));
  EXPECT_EQ(v3.installmentPenalty[2], cents(1100));
  EXPECT_EQ(v3.unpaidFace(Item::School), cents(1000));
  EXPECT_EQ(v3.unpaidPenalty(Item::School), cents(1100));
  EXPECT_EQ(v3.unpaidFace(Item::SchoolDebt), Money());
  // School + Sch1Face 0: no school values.
  EXPECT_EQ(SelectionSum(UnpaidValuesOf(walked("  104")), ReturnsType::AllTaxes), Money());
  // The first installment's penalty from the second's column.
  EXPECT_EQ(UnpaidValuesOf(walked("  105")).installmentPenalty[0], cents(330));
}

TEST_F(ReturnsWorkbookTest, TheFileHoldsTextNumberAndMoneyCells) {
  // The bill row carries the flags, the adjustment the amounts and assessments, and the second
  // address row the owner and address.
  bill("  101", {{"Control", "000101"},
                 {"Map3", " 07"},
                 {"Map4", "A"},
                 {"Map5", "003"},
                 {"Name", "FIRST OWNER"},
                 {"CAddrFlag", "A"},
                 {"AdjFlag", "A"},
                 {"Desc1", "  LOT 4"},
                 {"HFFlag", "A"},
                 {"County", 1},
                 {"CPayFlag", "F"}});
  adjustment("  101", 1,
             {{"AssLand", 1000},
              {"AssImpr", 2000},
              {"AssTotal", 3000},
              {"County", 12345},
              {"PCounty", 13580},
              {"Twp", 5000},
              {"PTwp", 5500},
              {"School", 0}});
  address("  101", 1, {{"Name", "SECOND OWNER"}});
  address(
      "  101", 2,
      {{"Name", "THIRD OWNER"}, {"Addr1", "1 MAIN ST"}, {"City", "ALTOONA"}, {"State", "PA"}, {"ZipCode", "16601"}});
  bill("  102", {{"Library", 75}, {"TPayFlag", "F"}, {"SPayFlag", "F"}});  // library only
  create();
  EXPECT_EQ(prompter.texts(), QStringList({"Left For Collections File is created and on your desktop."}));
  EXPECT_EQ(prompter.titles(), QStringList({"Create Left For Collections File"}));
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Information);
  const Sheet sheet = ReadSheet(file("ALL"));
  ASSERT_EQ(sheet.rows.size(), 3u);
  EXPECT_EQ(sheet.columns(0), 39);
  EXPECT_EQ(sheet.at(0, 0).value, "District");
  EXPECT_EQ(sheet.at(0, 0).format, "@");
  // The adjusted, address-changed bill: the plain bill number, the last address, the last adjustment.
  const QStringList bill1 = [&] {
    QStringList l;
    for (int c = 0; c < 16; ++c) l << sheet.at(1, c).value;
    return l;
  }();
  // The workbook keeps the plain bill number without the adjustment suffix, and the leading blanks
  // of the map and description.
  EXPECT_EQ(bill1, QStringList({"25", "0", "000101", "  101", " 07-A-003", "THIRD OWNER", "1 MAIN ST", "", "ALTOONA",
                                "PA", "16601", "", "  LOT 4", "1000", "2000", "3000"}));
  // The assessments are numbers in format 0; the control number stays text, so its leading zeros
  // remain.
  EXPECT_EQ(sheet.at(1, 13).format, "0");
  EXPECT_TRUE(sheet.at(1, 13).numeric);
  EXPECT_FALSE(sheet.at(1, 2).numeric);
  // County paid on the bill: its county cells are 0; the municipal ones the last adjustment's.
  EXPECT_EQ(sheet.at(1, 16).value, "0");
  EXPECT_EQ(sheet.at(1, 16).format, "$0.00");
  // Twp 5000 cents is written as 50, the money format adding the decimals.
  EXPECT_EQ(sheet.at(1, 20).value, "50");
  EXPECT_EQ(sheet.at(1, 21).value, "55");
  // Column 39 is the last caption, Homestead/Farmstead Accepted, filled from HFFlag.
  EXPECT_EQ(sheet.at(1, 38).value, "A");
  EXPECT_EQ(sheet.at(2, 3).value, "  102");
  // The library-only bill is listed while its County Face cell is 0.
  EXPECT_EQ(sheet.at(2, 16).value, "0");
  // Nothing else was left beside the file.
  EXPECT_EQ(QDir(desktop).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"RETURNS-ALL-25-2019.xlsx"}));
}

TEST_F(ReturnsWorkbookTest, EachTypeSelectsItsBills) {
  bill("  101", {{"County", 100}, {"TPayFlag", "F"}, {"SPayFlag", "F"}});
  bill("  102", {{"Twp", 100}, {"CPayFlag", "F"}, {"SPayFlag", "F"}});
  bill("  103", {{"School", 100}, {"CPayFlag", "F"}, {"TPayFlag", "F"}});
  // Each window option, the word in its file name and the bills its file should list.
  const std::pair<const char*, std::pair<const char*, QStringList>> cases[] = {
      {"optCountyTwp", {"CMS", {"  101", "  102"}}},
      {"optCounty", {"COUNTY", {"  101"}}},
      {"optTwp", {"MUNI", {"  102"}}},
      {"optSchool", {"SCHOOL", {"  103"}}},
  };
  for (const auto& [option, expected] : cases) {
    create(option);
    const Sheet sheet = ReadSheet(file(expected.first));
    QStringList bills;
    // Row 0 holds the captions; column 3 is Bill #.
    for (size_t r = 1; r < sheet.rows.size(); ++r) bills << sheet.at(int(r), 3).value;
    EXPECT_EQ(bills, expected.second) << option;
  }
}

TEST_F(ReturnsWorkbookTest, NoBillSelectedGivesTheCaptionsAndTheMessage) {
  // No bill is open for school, so the file has the caption row only and the usual message.
  create("optSchool");
  const Sheet sheet = ReadSheet(file("SCHOOL"));
  ASSERT_EQ(sheet.rows.size(), 1u);
  EXPECT_EQ(sheet.columns(0), 27);
  EXPECT_EQ(sheet.at(0, 26).value, "Homestead/Farmstead Accepted");
  EXPECT_TRUE(prompter.asked("Left For Collections File is created and on your desktop."));
}

TEST_F(ReturnsWorkbookTest, RowsMatchTheProofsReturnsAndCountyTotal) {
  // Twenty-five bills with every third paying by installment and every fourth with County paid, so
  // the file and the proof are compared over mixed bills.
  for (int n = 1; n <= 25; ++n) {
    QVariantMap c = {{"County", 1000 + n}, {"PCounty", 1100 + n}, {"Twp", 300},      {"School", 2000},
                     {"Payment1", 700},    {"Payment2", 700},     {"Payment3", 600}, {"PenPayment2", 770}};
    if (n % 3 == 0) c.insert({{"SPayFlag", "I"}, {"Pay1Flag", "F"}});
    if (n % 4 == 0) c.insert({{"CPayFlag", "F"}});
    bill(QString::number(100 + n).rightJustified(5), c);
  }
  create();
  const Sheet sheet = ReadSheet(file("ALL"));
  ReturnTotals totals;
  RecordingSurface s;
  DrawReturnsProof(db(), s, *ReadReturnsOffice(db(), nullptr), false, "04/15/2019", {}, &totals);
  // One row per returned bill, besides the captions.
  EXPECT_EQ(int(sheet.rows.size()) - 1, totals.billCount);
  Money county;
  // Column 16 is County Face, written as a plain amount that Money::parse reads.
  for (size_t r = 1; r < sheet.rows.size(); ++r) county += *Money::parse(sheet.at(int(r), 16).value);
  EXPECT_EQ(county, totals.tot(Item::County));
}

TEST_F(ReturnsWorkbookTest, AnEarlierFileIsReplacedWhole) {
  bill("  101", {{"County", 100}});
  QFile old(file("ALL"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older file");
  old.close();
  create();
  // The older content is replaced, leaving the captions and one bill.
  EXPECT_EQ(ReadSheet(file("ALL")).rows.size(), 2u);
}

TEST_F(ReturnsWorkbookTest, FailuresLeaveNothingHalfWrittenAndSaySo) {
  bill("  101", {{"County", 100}});
  QFile old(file("ALL"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older file");
  old.close();
  // The save cannot write its file: a folder stands where it would go.
  QDir().mkpath(PartName(file("ALL"), PartShown::Hidden));
  create();
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_TRUE(prompter.texts()[0].startsWith("The Left For Collections File could not be created."));
  EXPECT_TRUE(prompter.texts()[0].contains(file("ALL")));
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Critical);
  EXPECT_EQ(prompter.titles()[0], "Create Left For Collections File");
  QFile kept(file("ALL"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The earlier file keeps its content.
  EXPECT_EQ(kept.readAll(), "an older file");

  // A desktop that is no folder.
  prompter.clear();
  // The desktop folder is replaced by an empty file with the same path.
  QDir(desktop).removeRecursively();
  QFile plain(desktop);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  create();
  EXPECT_EQ(prompter.texts(), QStringList({"There is no desktop folder to create the Left For Collections File on."}));
}

// The workbook is written only into a file the program made itself: a link
// under its temporary name is left as it is, its target neither changed nor
// made, and the message names the file in the way.
TEST_F(ReturnsWorkbookTest, ALinkUnderTheTemporaryNameIsNeverWrittenThrough) {
  // No earlier file exists, so any file at the final name would have come from this run.
  bill("  101", {{"County", 100}});
  const QString part = PartName(file("ALL"), PartShown::Hidden);
  // One kind of link at a time is planted at the temporary name.
  for (const PlantedLink& link : LinksToPlant(db().path(), files.path())) {
    SCOPED_TRACE(link.what);
    PlantedAt planted(link, part);
    prompter.clear();
    create();
    ASSERT_EQ(prompter.texts().size(), 1);
    // The message gives the final file, then the link in the way.
    EXPECT_EQ(prompter.texts()[0], "The Left For Collections File could not be created.\n\n" + file("ALL") + "\n" +
                                       part +
                                       " is a link to another file, not a file of the program's; it was left as it "
                                       "is and nothing was written through it.");
    EXPECT_TRUE(planted.targetUnchanged());
    EXPECT_FALSE(QFileInfo::exists(file("ALL")));
  }
}

TEST_F(ReturnsWorkbookTest, AFolderThatCannotBeWrittenLeavesNoTemporaryFile) {
  bill("  101", {{"County", 100}});
  // Called directly with a folder that does not exist.
  const ReturnsFileRun run = CreateReturnsFile(db(), ReturnsType::AllTaxes, desktop + "/missing/folder");
  EXPECT_EQ(run.end, ReturnsFileRun::End::WriteFailed);
  EXPECT_FALSE(run.reason.isEmpty());
  // The missing folders are not made.
  EXPECT_FALSE(QDir(desktop + "/missing").exists());
}

TEST_F(ReturnsWorkbookTest, IntegrityStopsComeAddressFirstAndWriteNothing) {
  bill("  101", {{"County", 100}});
  // Bill 102 lacks both its address rows and its adjustment rows.
  bill("  102", {{"CAddrFlag", "A"}, {"AdjFlag", "A"}});
  create();
  // The address change is checked before the adjustment.
  EXPECT_EQ(prompter.texts(), QStringList({kIncompleteAddressChangeText}));
  EXPECT_EQ(prompter.titles(), QStringList({"Database Integrity Error"}));
  // With the address row present, the next run stops at the adjustment.
  address("  102", 1, {{"Name", "NEW"}});
  prompter.clear();
  create();
  EXPECT_EQ(prompter.texts(), QStringList({kIncompleteAdjustmentText}));
  // Neither stop leaves a file or a temporary file on the desktop.
  EXPECT_TRUE(QDir(desktop).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  const ReturnsFileRun run = CreateReturnsFile(db(), ReturnsType::AllTaxes, desktop);
  // billsRead counts both bills read, the stopped one included.
  EXPECT_EQ(run.billsRead, 2);  // the stopped bill counted
}

}  // namespace
