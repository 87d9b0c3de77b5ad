#include <gtest/gtest.h>

#include "payments/PaymentPosting.h"
#include "payments/PaymentTestSupport.h"
#include "payments/PdfSurface.h"
#include "payments/ReceiptPrint.h"
#include "platform/PrintJobs.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"
#include "support/SheetCheck.h"

namespace {

ReceiptParties Parties() {
  ReceiptParties p;
  p.payor = "SMITH ROBERT E";
  p.pAddr1 = "418 COLLEGE AVE";
  p.pCity = "MOUNT PLEASANT  ";
  p.pState = "PA";
  p.pZipCode = "15666";
  p.pZipCode2 = "    ";
  p.checknum = "CHECK # 2231";
  p.name = "ANDERSON JOHN R & MARY L";
  p.addr1 = "112 BRIDGEPORT ST";
  p.city = "MOUNT PLEASANT";
  p.state = "PA";
  p.zipCode = "15666";
  p.zipCode2 = "1021";
  p.control = "000101";
  p.map3 = "25-01";
  p.map4 = "001";
  p.map5 = "00010";
  p.desc1 = "112 BRIDGEPORT ST";
  p.desc2 = "LOT 10 BRIDGEPORT PLAN";
  p.assLand = "0";
  p.assImpr = "38500";
  return p;
}

// Bill 1 paid whole at discount on 04/15/2019: receipt 201904150003.
Row PostBillOne(Db& db) {
  const DeskBill b = LoadDeskBill(db, "    1", QDate(2019, 4, 15));
  const Ticks t{true, true, true, {}};
  ReceiptRecord r = ReceiptFor(b, t, false, "SMITH ROBERT E", "CHECK # 2231");
  PostPayment(db, r, {"    1", "000101", b.current.text("Name"), "25-01", "001", "00010", QDate(2019, 4, 15)},
              b.version, t, false, QDate(2019, 4, 15));
  return *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = ?", {r.recnum});
}

// The receipt settings of the test office's municipality.
ReceiptSettings OfficeReceiptSettings(Db& db) {
  return *ReadReceiptSettings(db, *db.queryOne("SELECT * FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'"));
}

QStringList Trimmed(const RecordingSurface& s) {
  QStringList out;
  for (const auto& t : s.texts) out << t.text.trimmed();
  return out;
}

}  // namespace

TEST(Receipt, HeadingPayorBlockTaxTableAndFooter) {
  TestDistrict district;
  Db& db = district.db();
  const Row receipt = PostBillOne(db);
  const ReceiptSettings settings = OfficeReceiptSettings(db);
  RecordingSurface s;
  DrawReceipt(s, Parties(), receipt, settings, QDate(2019, 4, 16), false);
  const QStringList texts = Trimmed(s);

  // Heading, centred, the municipality line in bold.
  const QStringList heading = {"JANE Q. COLLECTOR, TAX COLLECTOR", "MOUNT PLEASANT TWP Tax Collector",
                               "316 CHURCH STREET", "MOUNT PLEASANT PA 15666"};
  EXPECT_EQ(texts.mid(0, 4), heading);
  EXPECT_TRUE(s.find("MOUNT PLEASANT TWP Tax Collector")->font.bold);
  EXPECT_EQ(s.find("MOUNT PLEASANT TWP Tax Collector")->font.size, 14);

  // Payor and owner: one address line gives a blank line above the name only;
  // the city loses its trailing blanks, a blank ZIP extension adds no "-".
  for (const char* line : {"Payor:",
                           "SMITH ROBERT E",
                           "418 COLLEGE AVE",
                           "MOUNT PLEASANT, PA.  15666",
                           "Owner:",
                           "ANDERSON JOHN R & MARY L",
                           "MOUNT PLEASANT, PA.  15666-1021",
                           "Check #/Cash: CHECK # 2231",
                           "Receipt #: 2019-04-15-0003",
                           "Payment For Tax Year 2019",
                           "DATE:",
                           "04/16/2019",
                           "Control #: 25-0-000101",
                           "Bill #:     1",
                           "Map #: 25-01-001-00010",
                           "MOUNT PLEASANT TWP",
                           "LOT 10 BRIDGEPORT PLAN",
                           "Land:",
                           "38,500",
                           "Total:"})
    EXPECT_TRUE(texts.contains(line)) << line;
  EXPECT_EQ(s.find("Payor:")->font.size, 10);
  EXPECT_EQ(s.find("SMITH ROBERT E")->x, 1200);
  // Assessed land 0 prints blanks; the total still adds up.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "38,500"), 2);
  RecordingSurface twelve;
  twelve.setFontSize(12);
  EXPECT_DOUBLE_EQ(s.find("Bill #:     1")->x + twelve.textWidth("Bill #:     1"), 10550);

  // Tax table: county (with library) and township and school at discount, then
  // the total payment of every column of the receipt, county debt included.
  // (Empty cells draw nothing.)
  const QString table = texts.join('|');
  EXPECT_TRUE(table.contains("REAL ESTATE TAX PAYMENT - TAX YEAR 2019"));
  // The county debt has its row under the county's, so the rows' totals add up
  // to the total payment (272.20 + 22.28 + 86.61 + 816.59 + 47.02).
  EXPECT_TRUE(
      table.contains("2019|COUNTY|5.500|$277.75|-$5.55|$272.20|2019|LIBRARY|2019|CO DEBT|.450|$22.73|-$.45|"
                     "$22.28|2019|TOWNSHIP"))
      << table.toStdString();
  EXPECT_TRUE(table.contains("2019|TOWNSHIP|1.750|$88.38|-$1.77|$86.61"));
  EXPECT_TRUE(table.contains("2019|SCHOOL|16.500|$833.25|-$16.66|$816.59|2019|SCH DEBT|.950|$47.98|-$.96|$47.02"));
  EXPECT_TRUE(table.contains("TOTAL|PAYMENT:|$1,244.70"));
  EXPECT_FALSE(table.contains("HYDRANT"));  // no special tax on this bill

  // Footer.
  const auto* credited = s.find("Your payment was credited on", true);
  ASSERT_NE(credited, nullptr);
  EXPECT_EQ(credited->text,
            "Your payment was credited on 04/15/19. (County paid at Discount. Township paid at "
            "Discount. School paid at Discount.)");
  EXPECT_TRUE(credited->font.bold);
  EXPECT_EQ(credited->font.size, 9);
  EXPECT_EQ(s.find("DUPLICATE RECEIPT"), nullptr);
  EXPECT_EQ(s.find("VOIDED", true), nullptr);
  EXPECT_TRUE(texts.contains("Received Payment: " + QString(46, '_')));
  EXPECT_TRUE(s.find("Tax Collector")->font.bold);  // no signature name in this office
  EXPECT_TRUE(s.find("Thank you for your payment!")->font.italic);
  EXPECT_EQ(s.rects.back().x1, 500);
  EXPECT_EQ(s.rects.back().x2, 11050);
}

TEST(Receipt, DuplicateVoidedSignatureAndInstallments) {
  TestDistrict district;
  Db& db = district.db();
  PostBillOne(db);
  db.exec("UPDATE TCReceipt SET VDate = '2019-04-20' WHERE Recnum = '201904150003'");
  db.exec("UPDATE Millfile SET Line1 = 'Dana Merriwether, Tax Collector' WHERE District = '25'");
  db.exec("UPDATE tbl_Twpboro SET BTFlag = 'B' WHERE District = '25' AND Ward = '0'");
  const Row twp = *db.queryOne("SELECT * FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'");
  const ReceiptSettings settings = *ReadReceiptSettings(db, twp);
  RecordingSurface s;
  DrawReceipt(s, Parties(), *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'"), settings,
              QDate(2019, 5, 1), true);
  EXPECT_EQ(s.find("DUPLICATE RECEIPT")->font.size, 16);
  EXPECT_EQ(s.find("VOIDED 04/20/2019")->font.size, 48);
  EXPECT_TRUE(s.find("Borough paid at Discount.", true));
  EXPECT_TRUE(s.find("BOROUGH"));
  // The collector's name over the rule in the cursive font; the rule then in regular type.
  std::vector<const RecordingSurface::Text*> names;
  for (const auto& t : s.texts)
    if (t.text == "Dana Merriwether, Tax Collector") names.push_back(&t);
  // The heading of each sheet (this signed, voided reprint takes two) and the signature.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(s.pages, 2);
  EXPECT_EQ(names.back()->font.name, "Script MT Bold");
  EXPECT_EQ(Surface::familyFor(names.back()->font.name), "Z003");
  EXPECT_EQ(TextsPastPrintableArea(s), QStringList());
  EXPECT_FALSE(s.find("Tax Collector")->font.bold);

  // School by installments, one with penalty: the school row shows PSchool as
  // penalty, the sentence names no school.
  db.exec(
      "UPDATE TCReceipt SET SPayFlag = 'I', Pay2Flag = 'P', School = 26611, PSchool = 2661, DSchool = 0, "
      "Sch1Face = 0, DSch1Face = 0, CPayFlag = ' ', TPayFlag = ' ', VDate = NULL");
  RecordingSurface inst;
  DrawReceipt(inst, Parties(), *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'"), settings,
              QDate(2019, 5, 1), false);
  const QString table = Trimmed(inst).join('|');
  EXPECT_TRUE(table.contains("2019|SCHOOL|16.500|$266.11|$26.61|$292.72|TOTAL")) << table.toStdString();
  const auto* penalty = inst.find("$26.61", true);
  RecordingSurface ten;
  EXPECT_DOUBLE_EQ(penalty->x + ten.textWidth(penalty->text), 9460);  // the PENALTY column
  EXPECT_FALSE(table.contains("COUNTY"));
  // No body named: the sentence ends at the date, with no empty parentheses.
  EXPECT_EQ(inst.find("Your payment was credited on", true)->text, "Your payment was credited on 04/15/19.");
}

// The largest receipt there is: every item paid (county with library and
// county debt, the municipality with three special taxes, school and school
// debt), an overage and a refund, both parties with every line, reprinted and
// signed. Every text and frame stays on its sheet, each text inside a frame,
// and the receipt ends with its footer and the frame's bottom edge. Rows that
// do not fit go on to a second sheet under the heading, the receipt's number
// and the table's heading again.
TEST(Receipt, EveryItemFitsItsSheetAndFrame) {
  TestDistrict district;
  Db& db = district.db();
  PostBillOne(db);
  db.exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'FIRE PROTECTION', 0.75)");
  db.exec(
      "UPDATE TCReceipt SET S1Face = 1104, DS1Face = -22, S2Face = 2209, DS2Face = -44, S3Face = 3313, "
      "DS3Face = -66, Overage = 500, Refund = 250");
  db.exec("UPDATE Millfile SET Line1 = 'Dana Merriwether, Tax Collector' WHERE District = '25'");
  const Row valid = *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'");
  db.exec("UPDATE TCReceipt SET VDate = '2019-04-20'");
  const Row voided = *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'");
  const ReceiptSettings settings = OfficeReceiptSettings(db);
  ReceiptParties p = Parties();
  p.pAddr2 = "SUITE 200";
  p.coOwner = "ANDERSON MARY L";
  p.addr2 = "APT 4";
  p.desc3 = "CORNER LOT";

  // A valid receipt fits one letter sheet, leaving out the blank line kept
  // for the VOIDED mark; a voided one needs that line and a second sheet.
  struct Case {
    double sheetHeight;
    const Row* receipt;
    int sheets;
  } cases[] = {{15120, &valid, 1}, {15120, &voided, 2}, {11000, &voided, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sheetHeight << (c.receipt == &voided ? " voided" : " valid"));
    RecordingSurface s(11520, c.sheetHeight);
    DrawReceipt(s, p, *c.receipt, settings, QDate(2019, 5, 1), true);
    EXPECT_EQ(s.pages, c.sheets);
    EXPECT_EQ(TextsPastPrintableArea(s), QStringList());
    EXPECT_EQ(OverlappingTexts(s, UnderscoreRule), QStringList());
    for (const auto& r : s.rects) {
      EXPECT_GE(r.y1, 0);
      EXPECT_LE(r.y2, c.sheetHeight) << "a frame on page " << r.page << " ends at " << r.y2;
    }
    for (const auto& t : s.texts) {
      if (t.text.trimmed().isEmpty()) continue;
      const QRectF box = TextBox(t);
      const bool framed = std::any_of(s.rects.begin(), s.rects.end(), [&](const RecordingSurface::Rect& r) {
        return r.page == t.page && r.x1 <= box.left() && box.right() <= r.x2 && r.y1 <= box.top() &&
               box.bottom() <= r.y2;
      });
      EXPECT_TRUE(framed) << t.text.toStdString() << " on page " << t.page << " stands in no frame";
    }

    // Every row, in order, and the total of all 27 columns (the overage and
    // the refund are no items).
    const QStringList texts = Trimmed(s);
    QStringList descriptions;
    for (const char* d :
         {"COUNTY", "LIBRARY", "CO DEBT", "TOWNSHIP", "HYDRANT", "ST LIGHT", "FIRE PROTECTION", "SCHOOL", "SCH DEBT"})
      descriptions << d;
    QStringList printed;
    for (const QString& t : texts)
      if (descriptions.contains(t)) printed << t;
    EXPECT_EQ(printed, descriptions);
    EXPECT_TRUE(texts.join('|').contains("TOTAL|PAYMENT:|$1,309.64")) << texts.join('|').toStdString();

    // The footer closes the last sheet: the thank-you line is its last text,
    // the footer's frame the last frame, below it.
    const auto& last = s.texts.back();
    EXPECT_EQ(last.text, "Thank you for your payment!");
    EXPECT_EQ(last.page, c.sheets);
    EXPECT_EQ(s.rects.back().page, c.sheets);
    EXPECT_GT(s.rects.back().y2, TextBox(last).bottom());
    EXPECT_EQ(s.find("VOIDED 04/20/2019") != nullptr, c.receipt == &voided);
  }
  // The second sheet is known for this receipt's.
  RecordingSurface shortSheet(11520, 11000);
  DrawReceipt(shortSheet, p, voided, settings, QDate(2019, 5, 1), true);
  EXPECT_TRUE(shortSheet.pageText(2).contains("Receipt #: 2019-04-15-0003 (continued)"));
  EXPECT_TRUE(shortSheet.pageText(2).contains("REAL ESTATE TAX PAYMENT - TAX YEAR 2019"));
}

// A payor or owner without an address prints no stray ", ." where the city
// line would stand; a missing state or ZIP takes its punctuation along.
TEST(Receipt, EmptyAddressPartsLeaveNoPunctuation) {
  struct Case {
    const char *city, *state, *zip, *zip2, *line;
  } cases[] = {
      {"MOUNT PLEASANT  ", "PA", "15666", "1021", "MOUNT PLEASANT, PA.  15666-1021"},
      {"MOUNT PLEASANT", "PA", "15666", "    ", "MOUNT PLEASANT, PA.  15666"},
      {"MOUNT PLEASANT", "", "15666", "", "MOUNT PLEASANT  15666"},
      {"", "PA", "15666", "", "PA.  15666"},
      {"MOUNT PLEASANT", "PA", "", "1021", "MOUNT PLEASANT, PA."},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PostalCityLine(c.city, c.state, c.zip, c.zip2), c.line) << c.line;

  TestDistrict district;
  Db& db = district.db();
  const Row receipt = PostBillOne(db);
  const ReceiptSettings settings = OfficeReceiptSettings(db);
  ReceiptParties p = Parties();
  p.pAddr1 = p.pCity = p.pState = p.pZipCode = p.pZipCode2 = "";
  RecordingSurface s;
  DrawReceipt(s, p, receipt, settings, QDate(2019, 4, 16), false);
  for (const auto& t : s.texts) {
    const QString text = t.text.trimmed();
    EXPECT_FALSE(text == "," || text == "." || text.startsWith(", ") || text.contains("()")) << text.toStdString();
  }
  EXPECT_NE(s.find("SMITH ROBERT E"), nullptr);
}

// Payor, owner and property lines as long as their columns hold: each ends
// inside its half of the frame (the halves meet at x 5745, the frame ends at
// 11050). A payor's, owner's or property line too long for its half even at
// the smallest size gives up its end where "..." shows it, a property line
// over the empty line under it.
TEST(Receipt, LongPartyLinesStayInsideTheirHalves) {
  TestDistrict district;
  Db& db = district.db();
  const Row receipt = PostBillOne(db);
  const ReceiptSettings settings = OfficeReceiptSettings(db);
  ReceiptParties p = Parties();
  p.payor = "FIRST NATIONAL MORTGAGE SERVICING CORPORATION OF A";
  p.pAddr1 = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  p.name = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
  p.desc2 = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  RecordingSurface s;
  DrawReceipt(s, p, receipt, settings, QDate(2019, 4, 16), false);
  for (const auto& t : s.texts) {
    const double end = TextBox(t).right();
    if (t.x == 1200) {
      EXPECT_LT(end, 5745) << t.text.toStdString();
    }
    EXPECT_LT(end, 11050) << t.text.toStdString();
  }
  const struct {
    QString whole, printed;
  } cut[] = {{p.payor, "FIRST NATIONAL MORTGAGE SERVICING CORPO..."},
             {p.pAddr1, QString(25, 'W') + "..."},
             {p.name, QString(28, 'M') + "..."}};
  for (const auto& c : cut) {
    const RecordingSurface::Text* t = s.find(c.printed);
    ASSERT_NE(t, nullptr) << c.printed.toStdString();
    EXPECT_EQ(t->font.size, 9);  // three quarters of the half's 12 points
    EXPECT_EQ(s.find(c.whole), nullptr);
  }
  QString property;  // the property line's beginning over its two lines, then the mark
  for (const auto& t : s.texts)
    if (t.x == 6250 && t.text.startsWith('W')) {
      property += t.text;
      EXPECT_EQ(t.font.size, 9);
    }
  EXPECT_TRUE(property.endsWith("...") && p.desc2.startsWith(property.chopped(3))) << property.toStdString();
  EXPECT_GT(property.size(), 30);
  EXPECT_EQ(OverlappingTexts(s), QStringList());
}

// A tax's description longer than its cell of the table (1300 to 3850) ends a
// blank before the cell's edge, with as many characters as the cell holds.
TEST(Receipt, ALongTaxDescriptionEndsInsideItsCell) {
  TestDistrict district;
  Db& db = district.db();
  PostBillOne(db);
  const QString name = "FIRE PROTECTION DISTRICT NUMBER FOUR OF MARROWDALE";
  db.exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', ?, 0.75)", {name});
  db.exec("UPDATE TCReceipt SET S3Face = 3313, DS3Face = -66");
  RecordingSurface s;
  DrawReceipt(s, Parties(), *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'"),
              OfficeReceiptSettings(db), QDate(2019, 5, 1), false);
  const auto* description = s.find("FIRE PROTECTION", true);
  ASSERT_TRUE(description);
  EXPECT_EQ(description->x, 1550);
  EXPECT_TRUE(name.startsWith(description->text));
  EXPECT_LT(description->text.size(), name.size());
  RecordingSurface probe;
  probe.setFont(description->font);
  EXPECT_LE(TextBox(*description).right() + probe.textWidth(" "), 3850);
  EXPECT_GT(description->x + probe.textWidth(name.left(description->text.size() + 1)) + probe.textWidth(" "), 3850);
  EXPECT_EQ(OverlappingTexts(s, UnderscoreRule), QStringList());
}

TEST(Receipt, CopiesAreOneJobAndAMissingPrinterPrintsNothing) {
  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompter;
  const Row receipt = PostBillOne(db);
  const Row twp = *db.queryOne("SELECT * FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'");
  int jobs = 0, pages = 0;
  bool finished = false;
  setPrintJobFactory([&](PrinterRole role, const QString&) -> std::unique_ptr<Surface> {
    EXPECT_EQ(role, PrinterRole::Receipt);
    ++jobs;
    struct Counting : RecordingSurface {
      int* pages;
      bool* finished;
      void finish() override {
        *pages = this->pages_();
        *finished = true;
      }
      int pages_() const { return RecordingSurface::pages; }
    };
    auto s = std::make_unique<Counting>();
    s->pages = &pages;
    s->finished = &finished;
    return s;
  });
  EXPECT_TRUE(PrintReceipt(db, Parties(), receipt, twp, 3, false));
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(pages, 3);
  EXPECT_TRUE(finished);

  db.exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Receipt'");
  EXPECT_FALSE(PrintReceipt(db, Parties(), receipt, twp, 1, false));
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(prompter.texts(), QStringList{"There is currently no receipt printer assigned."});
  EXPECT_EQ(prompter.log[0].request.title, "Printer Error");
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Critical);
  setPrintJobFactory({});
}

TEST(Receipt, CopiesQuestion) {
  struct Case {
    QStringList answers;
    std::optional<int> copies;
    QStringList messages;
  } cases[] = {
      {{"2"}, 2, {}},
      {{"0"}, 0, {}},
      {{"2.5"}, 2, {}},
      {{"abc", "10", "9.5", "1"},
       1,
       {"Number Of Receipts Must Be Numeric.", "Invalid Number Of Receipts. Number must be between 0 and 9.",
        "Invalid Number Of Receipts. Number must be between 0 and 9."}},
      {{"99999999999999999999", "3"}, 3, {"Invalid Number Of Receipts. Number must be between 0 and 9."}},
      {{"", "4"}, 4, {"Are you sure you want to cancel the printing of this receipt?"}},  // answered No
      {{""}, std::nullopt, {"Are you sure you want to cancel the printing of this receipt?", "Receipt NOT printed."}},
  };
  for (const auto& c : cases) {
    ScriptedPrompter prompter;
    for (const QString& a : c.answers) prompter.type(a);
    if (c.answers.size() == 2 && c.answers[0].isEmpty()) prompter.answer(MsgAnswer::No);
    EXPECT_EQ(AskReceiptCopies(), c.copies) << c.answers.join(",").toStdString();
    QStringList messages;
    for (const auto& a : prompter.log)
      if (!a.isInput) messages << a.request.text;
    EXPECT_EQ(messages, c.messages) << c.answers.join(",").toStdString();
    EXPECT_EQ(gCopiesAnswer, c.answers.back());
  }
}

// Writes the receipt of bill 1 as a PDF when TAXCOLL_RECEIPT_PDF names a file,
// for looking at the page (pdftoppm -png).
TEST(Receipt, RendersToPdf) {
  const QString path = qEnvironmentVariable("TAXCOLL_RECEIPT_PDF");
  if (path.isEmpty()) GTEST_SKIP() << "set TAXCOLL_RECEIPT_PDF to write the page";
  TestDistrict district;
  Db& db = district.db();
  const Row receipt = PostBillOne(db);
  if (qEnvironmentVariableIsSet("TAXCOLL_RECEIPT_SIGNED"))
    db.exec("UPDATE Millfile SET Line1 = 'Dana Merriwether, Tax Collector' WHERE District = '25'");
  // With TAXCOLL_RECEIPT_SPECIALS the receipt also pays three special taxes.
  if (qEnvironmentVariableIsSet("TAXCOLL_RECEIPT_SPECIALS")) {
    db.exec(
        "INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'FIRE PROTECTION', 0.75)");
    db.exec(
        "UPDATE TCReceipt SET S1Face = 1104, DS1Face = -22, S2Face = 2209, DS2Face = -44, S3Face = 3313, "
        "DS3Face = -66");
  }
  const Row twp = *db.queryOne("SELECT * FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'");
  PdfSurface pdf(path);
  DrawReceipt(pdf, Parties(), *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = ?", {receipt.text("Recnum")}),
              *ReadReceiptSettings(db, twp), QDate(2019, 4, 15), false);
  pdf.endDoc();
}
