// Every paper the office prints, read back sheet by sheet, from a generated
// district and from the same district with every text as wide as its box or
// column allows: no text ends past the printable area and no two texts of a
// page cover each other. A new paper joins by one row of kPapers.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "bills/MunicipalBill.h"
#include "bills/SchoolBill.h"
#include "bills/TaxBillData.h"
#include "bills/TaxBillSupport.h"
#include "certification/CertificationPrint.h"
#include "corrections/ReceiptVoid.h"
#include "corrections/RefundPosting.h"
#include "core/PublicFunctions.h"
#include "db/Db.h"
#include "db/Office.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionReport.h"
#include "distribution/RefundDistributionReport.h"
#include "distribution/TwpDistributionReport.h"
#include "inquiry/Comments.h"
#include "notices/SecondNoticePrint.h"
#include "notices/SecondNotices.h"
#include "payments/ReceiptPrint.h"
#include "platform/Surface.h"
#include "platform/Printers.h"
#include "reports/AddressReport.h"
#include "reports/AdjustmentReportPages.h"
#include "reports/BalanceSummary.h"
#include "reports/ReceiptReport.h"
#include "reports/RefundReports.h"
#include "returns/LeftForCollectionPages.h"
#include "returns/ReturnsProofPages.h"
#include "state_reports/Act169LevyPage.h"
#include "state_reports/Act169PaymentsPage.h"
#include "state_reports/LatePayerPages.h"
#include "state_reports/LatePayers.h"
#include "support/Generator.h"
#include "support/PdfFiles.h"
#include "support/ReceiptBuilder.h"
#include "support/SheetCheck.h"
#include "support/Versions.h"
#include "support/WideDistrict.h"

namespace {

const QDate kToday(2019, 10, 15);
const QDate kYearStart(2019, 1, 1), kYearEnd(2019, 12, 31);

enum class DistrictKind { Generated, Wide };

// The documents of one paper, each drawn on a letter sheet of its own, and the
// faults of their pages.
class Sheets {
 public:
  void check(const QString& document, const std::function<void(Surface&)>& draw) {
    RecordingSurface s;
    draw(s);
    s.endDoc();
    ++documents;
    // For comparing the papers of two builds (scripts/compare-pdfs), the
    // document is also printed through the built-in "PDF" printer and kept.
    if (qEnvironmentVariableIsSet("TAXCOLL_KEEP_TEST_PDFS")) {
      PrintDir dir;
      auto job = OpenPrinterJob(QStringLiteral("PDF"), document);
      draw(*job);
      job->endDoc();
    }
    if (s.texts.empty()) faults << document + QStringLiteral(": nothing printed");
    // A rule of underscores under a date or a figure is printed over it on purpose.
    QStringList found = TextsPastPrintableArea(s) + OverlappingTexts(s, UnderscoreRule, 1.0, linesApart ? 0 : 0.2);
    if (boxBorders) found += TextsAcrossBoxes(s, 0);
    for (const QString& fault : found) faults << document + QStringLiteral(", ") + fault;
    for (const auto& t : s.texts) runs << t.text.trimmed();
  }
  int documents = 0;
  QStringList faults;
  // Every text printed, without its outer blanks, in drawing order.
  QStringList runs;
  // Whether a text that meets a drawn box by any part of its height is a
  // fault unless it stands inside it.
  bool boxBorders = false;
  // Whether texts that share any of their height (a line set on another with
  // no gap) are a fault, not only those that share more than a fifth of it.
  bool linesApart = false;
};

// The history the papers print besides the generated bills and receipts: two
// distributions of every body, the second with the voids of six receipts of
// the first; refunds of three overpayments, two payees each, distributed;
// refunds of two paid bills; six bills paid by school installments, the
// first only; comments on the first bill.
void AddHistory(Db& db) {
  QStringList toVoid;
  db.scan("SELECT Recnum FROM TCReceipt ORDER BY Recnum LIMIT 6", {},
          [&](const QSqlQuery& q) { toVoid << q.value(0).toString(); });
  for (Body body : kBodies)
    DistributeBody(db, {body, 1, QDate(2019, 6, 1), QDate(2019, 6, 2)}, ReadDistributionVersion(db, body));
  for (const QString& recnum : toVoid)
    VoidReceipt(db, {recnum, QDate(2019, 6, 10), "WRONG BILL"}, ReadVoidVersion(db, recnum), "2019", QDate(2019, 6, 10));
  for (Body body : kBodies)
    DistributeBody(db, {body, 2, QDate(2019, 7, 1), QDate(2019, 7, 2)}, ReadDistributionVersion(db, body));

  const Rows overpaid = db.query("SELECT * FROM TCReceipt WHERE VDate IS NULL ORDER BY Recnum DESC LIMIT 5");
  for (size_t i = 0; i < overpaid.size(); ++i) {
    const Row& r = overpaid[i];
    const RefundBill bill{r.text("Control"), r.text("BillNo"), r.text("Map3"), r.text("Map4"), r.text("Map5"), ""};
    const RefundPayee payee{
        "KOVALCHICK WILLIAM A & MARY", "1204 EAGLE ST", "PO BOX 71", "GREENSBURG", "PA", "15601", "2231"};
    ReceiptVersion receipt = ReadReceiptVersion(db, r.text("Recnum"));
    if (i < 3) {
      db.exec("UPDATE TCReceipt SET Overage = 2500, Refund = 2500 WHERE Recnum = ?", {r.value("Recnum")});
      for (int payees = 0; payees < 2; ++payees)
        WriteRefund(db, bill, r.text("Recnum"), payee, "PAID TWICE", Money::fromCents(1250), "2019", QDate(2019, 8, 1),
                    receipt);
    } else {
      std::array<Money, 27> parts{};
      parts[0] = Money::fromCents(1500);
      WriteRefundPaid(db, bill, r.text("Recnum"), payee, "ASSESSMENT APPEAL", Money::fromCents(1500), parts, "D",
                      "2019", QDate(2019, 8, 2), receipt, BillAsRead(db, r.text("BillNo")));
    }
  }
  // Six school installment payers who paid the first installment only: the
  // Act 1 list's late payers.
  const Rows payers = db.query(
      "SELECT * FROM TCMaster WHERE trim(SPayFlag) = '' AND School > 0 AND BillNo NOT LIKE 'X%' "
      "ORDER BY BillNo LIMIT 6");
  qint64 sequence = db.scalar("SELECT ReceiptNum FROM TCReceiptNum").toLongLong();
  for (const Row& bill : payers) {
    ReceiptBuilder(QString("20190815%1").arg(sequence++, 4, 10, QChar('0')))
        .bill(bill.value("Control"), bill.value("BillNo"))
        .received("2019-08-15")
        .set("Name", bill.value("Name"))
        .set("Map3", bill.value("Map3"))
        .set("Map4", bill.value("Map4"))
        .set("Map5", bill.value("Map5"))
        .set("Payment1", bill.value("Payment1"))
        .set("School", bill.value("Payment1"))
        .set("Payor", bill.value("Name"))
        .set("Checknum", "CHECK # 1001")
        .flags(" ", " ", "I")
        .installmentFlags("F", " ", " ")
        .undistributed()
        .insert(db);
    db.exec("UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = 'F' WHERE BillNo = ?", {bill.value("BillNo")});
  }
  db.exec("UPDATE TCReceiptNum SET ReceiptNum = ?", {sequence});

  RefundDistributionVersion distribution = ReadRefundDistributionVersion(db);
  for (const Row& refund : UndistributedRefunds(db))
    StampRefund(db, refund.text("RecNum"), refund.integer("RecNumID"), distribution);

  const Row first = *db.queryOne("SELECT * FROM TCMaster ORDER BY BillNo LIMIT 1");
  for (const char* comment : {"CALLED ABOUT THE DISCOUNT", "WILL PAY BY THE 30TH"})
    db.exec("INSERT INTO TCComments (Control, BillNo, DateCreated, Name, Comments) VALUES (?, ?, ?, ?, ?)",
            {first.value("Control"), first.value("BillNo"), "2019/05/02 10:15:00", "MARY", comment});
}

// The two districts, each built when a row first needs it (ctest runs every
// row in a program of its own), closed when the table ends, while the
// application still stands.
class Districts {
 public:
  Db& of(DistrictKind kind) {
    std::unique_ptr<Db>& db = db_[kind];
    if (!db) db = build(kind);
    return *db;
  }

 private:
  std::unique_ptr<Db> build(DistrictKind kind) {
    const QString path = dir_.filePath(kind == DistrictKind::Wide ? "wide.db" : "generated.db");
    GenerateDistrictFile(path, kind == DistrictKind::Wide ? 500 : 1000, 38);
    auto db = std::make_unique<Db>();
    if (!db->open(path)) throw std::runtime_error("cannot open " + path.toStdString());
    AddHistory(*db);
    if (kind == DistrictKind::Wide) WidenTexts(*db);
    return db;
  }
  QTemporaryDir dir_;
  std::map<DistrictKind, std::unique_ptr<Db>> db_;
};

QString BodyName(Body body) {
  return body == Body::County   ? QStringLiteral("county")
         : body == Body::School ? QStringLiteral("school")
                                : QStringLiteral("municipal");
}

// A few bills of every kind the bills print: the first ones, an adjusted, an
// address-changed and an added bill.
QStringList SampleBills(Db& db) {
  QStringList bills;
  for (const char* where : {"1 = 1", "1 = 1", "AdjFlag = 'A'", "CAddrFlag = 'A'", "BillNo LIKE 'A%'"})
    db.scan(QStringLiteral("SELECT BillNo FROM TCMaster WHERE %1 AND BillNo NOT IN ('%2') ORDER BY BillNo LIMIT 1")
                .arg(QString::fromLatin1(where), bills.join("', '")),
            {}, [&](const QSqlQuery& q) { bills << q.value(0).toString(); });
  return bills;
}

// ---------------------------------------------------------------------------
// The papers.

void ReceiptReports(Db& db, Sheets& sheets) {
  for (ReceiptOrder order : {ReceiptOrder::ReceiptNumber, ReceiptOrder::BillNumber}) {
    const ReceiptRange range = DateCreditedRange(kYearStart, kYearEnd);
    const ReceiptReportHeader h = ReadReceiptReportHeader(db, range, order, kToday);
    const ReceiptReportData d = ReadReceiptReport(db, range, order);
    EXPECT_GT(d.receipts.size(), 20u);
    sheets.check(ReceiptOrderCaption(order), [&](Surface& s) {
      SetUpReceiptReportSurface(s);
      DrawReceiptReport(s, h, d);
    });
  }
}

void AdjustmentReport(Db& db, Sheets& sheets) {
  const auto names = ReadAdjustmentReportNames(db, nullptr);
  ASSERT_TRUE(names);
  const AdjustmentReportData adjustments = ReadAdjustmentReport(db, kYearStart, kYearEnd, AdjustmentOrder::Name);
  sheets.check("adjustment report", [&](Surface& s) {
    s.setPaperSize(1);
    s.setOrientation(PageOrientation::Landscape);
    s.setFont({"Courier New", 7, true});
    DrawAdjustmentReport(s, *names, adjustments);
  });
}

void AddressReport(Db& db, Sheets& sheets) {
  AddressSelection sel;
  sel.start = kYearStart;
  sel.end = kYearEnd;
  sel.startText = "01/01/2019";
  sel.endText = "12/31/2019";
  sel.order = AddressOrder::Name;
  const auto changes = ReadAddressChanges(db, sel);
  ASSERT_FALSE(changes.empty());
  sheets.check("address report", [&](Surface& s) {
    SetUpAddressReportSurface(s);
    DrawAddressReport(s, ReadAddressReportHeader(db, sel, kToday), changes);
  });
}

void RefundsReport(Db& db, Sheets& sheets) {
  const auto refunds = ReadRefundsApplied(db, kYearStart, kYearEnd, RefundOrder::Payor);
  EXPECT_EQ(refunds.size(), 6u);
  sheets.check("refunds applied", [&](Surface& s) {
    SetUpRefundsAppliedSurface(s);
    DrawRefundsApplied(s, ReadRefundsAppliedHeader(db, kYearStart, kYearEnd), refunds);
  });
}

void PaidRefundsReport(Db& db, Sheets& sheets) {
  const auto paid = ReadPaidRefunds(db, kYearStart, kYearEnd);
  EXPECT_EQ(paid.size(), 2u);
  sheets.check("refunds of paid bills", [&](Surface& s) {
    SetUpPaidRefundsSurface(s);
    DrawPaidRefunds(s, ReadPaidRefundsHeader(db, "01/01/2019", "12/31/2019", kToday), paid);
  });
}

void BalanceSummary(Db& db, Sheets& sheets) {
  sheets.check("balance summary", [&](Surface& s) { DrawBalanceSummary(s, ComputeBalanceFigures(db), kToday); });
}

// Reprints of the district's first receipts, voided ones among them.
void Receipts(Db& db, Sheets& sheets) {
  for (const Row& receipt : db.query("SELECT * FROM TCReceipt ORDER BY Recnum LIMIT 25")) {
    const auto bill = db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {receipt.value("BillNo")});
    ASSERT_TRUE(bill);
    const auto twp = db.queryOne("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?",
                                 {bill->value("District"), bill->value("Ward")});
    ASSERT_TRUE(twp);
    const auto settings = ReadReceiptSettings(db, *twp);
    ASSERT_TRUE(settings);
    sheets.check("receipt " + receipt.text("Recnum"), [&](Surface& s) {
      DrawReceipt(s, ReceiptPartiesFromRows(receipt, *bill), receipt, *settings, kToday, false);
    });
  }
}

void CountyAndSchoolDistributionReports(Db& db, Sheets& sheets) {
  for (int number : {1, 2})
    for (Body body : {Body::County, Body::School})
      for (bool preview : {false, true}) {
        const DistributionReportData d = ReadDistributionReport(db, body, number);
        sheets.check(QString("%1 report %2%3").arg(BodyName(body)).arg(number).arg(preview ? " preview" : ""),
                     [&](Surface& s) {
                       SetUpDistributionReportPage(s);
                       DrawDistributionReport(s, d, kToday, preview);
                     });
      }
}

void MunicipalDistributionReports(Db& db, Sheets& sheets) {
  for (int number : {1, 2}) {
    const TwpReportData twp = ReadTwpDistributionReport(db, number);
    sheets.check(QString("report %1").arg(number), [&](Surface& s) {
      SetUpTwpReportPage(s);
      DrawTwpDistributionReport(s, twp, kToday);
    });
  }
}

void DistributedRefunds(Db& db, Sheets& sheets) {
  const RefundReportData d = ReadRefundReport(db, "01");
  sheets.check("distributed refunds", [&](Surface& s) {
    SetUpRefundReportPage(s);
    DrawRefundReport(s, d, kToday);
  });
}

void LeftForCollection(Db& db, Sheets& sheets) {
  const auto lfc = ReadLfcOffice(db, nullptr);
  ASSERT_TRUE(lfc);
  for (bool preview : {false, true})
    sheets.check(preview ? "preview" : "paper", [&](Surface& s) {
      if (preview) s.setOrientation(PageOrientation::Landscape);
      DrawLeftForCollectionReport(db, s, *lfc, LfcLayout{preview}, "10/15/2019");
    });
}

void ReturnsProof(Db& db, Sheets& sheets) {
  const auto returns = ReadReturnsOffice(db, nullptr);
  ASSERT_TRUE(returns);
  for (bool preview : {false, true})
    sheets.check(preview ? "preview" : "paper", [&](Surface& s) {
      s.setOrientation(PageOrientation::Landscape);
      DrawReturnsProof(db, s, *returns, preview, "10/15/2019");
    });
}

void IneligibleAct1List(Db& db, Sheets& sheets) {
  const LatePayerSettings late = ReadLatePayerSettings(db);
  ASSERT_TRUE(late.problem.isEmpty()) << late.problem.toStdString();
  const LatePayerRun run = GatherLatePayers(db, late.lastOnTime);
  for (bool preview : {false, true})
    sheets.check(preview ? "preview" : "paper",
                 [&](Surface& s) { DrawLatePayerReport(s, late.heading, run, preview); });
}

void Act169Report(Db& db, Sheets& sheets) {
  const Act169Figures figures = ComputeAct169Figures(db, QDate(2019, 6, 1), QDate(2019, 6, 30));
  const auto twpboro = OfficeTwpboro(db);
  ASSERT_TRUE(twpboro);
  Act169Heading heading = Act169OfficeHeading(*twpboro, OfficeSpecialTaxes(db));
  heading.monthText = "June";
  heading.reportYear = "2019";
  for (Body body : kBodies)
    for (bool preview : {false, true})
      sheets.check(QString("%1%2").arg(BodyName(body), preview ? " preview" : ""), [&](Surface& s) {
        s.setPaperSize(1);
        s.setOrientation(PageOrientation::Landscape);
        const Act169ColumnTotals totals = DrawLevyPage(s, body, figures, heading, preview);
        DrawPaymentsPage(s, body, figures, totals, preview);
        DrawPaymentsAddendum(s, body, figures, totals, preview);
      });
}

void MunicipalBills(Db& db, Sheets& sheets, bool addressPage) {
  const auto office = ReadMunicipalOffice(db, nullptr);
  ASSERT_TRUE(office);
  for (const QString& billNo : SampleBills(db)) {
    const TaxBillRead read = ReadMunicipalTaxBill(db, billNo, *office);
    sheets.check("bill " + billNo.trimmed(), [&](Surface& s) { PrintMunicipalBill(s, read.data, addressPage); });
  }
}

void SchoolBills(Db& db, Sheets& sheets, bool addressPage) {
  for (const QString& billNo : SampleBills(db)) {
    const TaxBillRead read = ReadSchoolTaxBill(db, billNo, "2019");
    sheets.check("bill " + billNo.trimmed(), [&](Surface& s) { PrintSchoolBill(s, read.data, addressPage, 0, 0); });
  }
}

void SecondNotices(Db& db, Sheets& sheets, NoticeKind kind) {
  const NoticeRun notices = GatherSecondNotices(db, {kind, QString(), 12});
  ASSERT_FALSE(notices.letters.empty());
  sheets.check("second notices", [&](Surface& s) {
    for (const NoticeLetter& letter : notices.letters) {
      PrintSecondNotice(s, kind, letter, kToday, "10/01/2019");
      s.newPage();
    }
  });
}

void Certifications(Db& db, Sheets& sheets) {
  const auto office = ReadCertificationOffice(db);
  ASSERT_TRUE(office);
  const QString company = db.scalar("SELECT Name FROM TCCompany ORDER BY Name LIMIT 1").toString();
  const QString check = db.scalar("SELECT Checknum FROM TCReceipt ORDER BY Recnum LIMIT 1").toString();
  for (const QString& billNo : SampleBills(db))
    sheets.check("certification of bill " + billNo.trimmed(), [&](Surface& s) {
      PrintCertificationPage(s, MakeCertificationPage(*office, LookUpCertificationBill(db, billNo),
                                                      {7, QDate(2019, 9, 3), Money::fromCents(1500),
                                                       Money::fromCents(1500), check, company}));
    });
}

void CommentList(Db& db, Sheets& sheets) {
  const Row bill = *db.queryOne("SELECT * FROM TCMaster ORDER BY BillNo LIMIT 1");
  const Rows comments = BillComments(db, bill.text("BillNo"));
  ASSERT_EQ(comments.size(), 2u);
  sheets.check("comment list", [&](Surface& s) { PrintCommentList(s, comments, bill, kToday); });
}

struct Paper {
  const char* name;
  std::function<void(Db&, Sheets&)> print;
};

const Paper kPapers[] = {
    {"ReceiptReport", ReceiptReports},
    {"AdjustmentReport", AdjustmentReport},
    {"AddressReport", AddressReport},
    {"RefundsReport", RefundsReport},
    {"PaidRefundsReport", PaidRefundsReport},
    {"BalanceSummary", BalanceSummary},
    {"Receipt", Receipts},
    {"CountyAndSchoolDistributionReports", CountyAndSchoolDistributionReports},
    {"MunicipalDistributionReports", MunicipalDistributionReports},
    {"RefundDistributionReport", DistributedRefunds},
    {"LeftForCollection", LeftForCollection},
    {"ReturnsProof", ReturnsProof},
    {"IneligibleAct1List", IneligibleAct1List},
    {"Act169Report", Act169Report},
    {"MunicipalBill", [](Db& db, Sheets& sheets) { MunicipalBills(db, sheets, false); }},
    {"MunicipalBillWithAddressPage", [](Db& db, Sheets& sheets) { MunicipalBills(db, sheets, true); }},
    {"SchoolBill", [](Db& db, Sheets& sheets) { SchoolBills(db, sheets, false); }},
    {"SchoolBillWithAddressPage", [](Db& db, Sheets& sheets) { SchoolBills(db, sheets, true); }},
    {"SchoolSecondNotices", [](Db& db, Sheets& sheets) { SecondNotices(db, sheets, NoticeKind::School); }},
    {"MunicipalSecondNotices", [](Db& db, Sheets& sheets) { SecondNotices(db, sheets, NoticeKind::Municipal); }},
    {"Certification", Certifications},
    {"CommentList", CommentList},
};

void PrintTo(const Paper& paper, std::ostream* os) { *os << paper.name; }
void PrintTo(DistrictKind kind, std::ostream* os) { *os << (kind == DistrictKind::Wide ? "wide" : "generated"); }

// A table whose rows each run on both districts, each district built once
// for the rows one program runs.
template <typename Row>
class OnBothDistricts : public ::testing::TestWithParam<std::tuple<DistrictKind, Row>> {
 protected:
  static void SetUpTestSuite() { districts_ = new Districts; }
  static void TearDownTestSuite() {
    delete districts_;
    districts_ = nullptr;
  }
  static inline Districts* districts_ = nullptr;
};

// The rows of a table on both districts, each named by its district and its
// own name ("WideReceipt").
template <typename Row, size_t N>
auto BothDistricts(const Row (&rows)[N]) {
  return ::testing::Combine(::testing::Values(DistrictKind::Generated, DistrictKind::Wide), ::testing::ValuesIn(rows));
}
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<std::tuple<DistrictKind, Row>>& info) {
  return std::string(std::get<0>(info.param) == DistrictKind::Wide ? "Wide" : "Generated") +
         std::get<1>(info.param).name;
}

class EverySheet : public OnBothDistricts<Paper> {};

TEST_P(EverySheet, StaysOnItsSheetWithNoTextOverAnother) {
  const auto& [kind, paper] = GetParam();
  Sheets sheets;
  paper.print(districts_->of(kind), sheets);
  EXPECT_GT(sheets.documents, 0);
  EXPECT_EQ(sheets.faults.join("\n").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Papers, EverySheet, BothDistricts(kPapers), RowName<Paper>);

// ---------------------------------------------------------------------------
// Texts of parts of different worth, set over the texts of either district:
// each row prints a paper whose texts are long for their room, and the parts
// a reader needs stand whole (a city with its ZIP code, office hours, a payee's
// street, a check number), with no text over another (not by any of its
// height: a line keeps its gap from the line above), past the edge or across a
// box's border.

struct NameLine {
  QString text;
  QString after;  // printed whole after it
  int count;
};

// How many times `line` reads in `read` (ReadOn) whole or cut where "..."
// shows it (MarkedCut: a blank before the mark after a digit).
qsizetype WholeOrMarked(const QString& read, const NameLine& line) {
  const QString text = line.text.simplified();
  const QString after = QRegularExpression::escape(QString(line.after).replace(QRegularExpression(" +"), " "));
  QStringList forms = {QRegularExpression::escape(text) + after};
  const qsizetype firstWord = text.contains(' ') ? text.indexOf(' ') : text.size();
  for (qsizetype kept = text.size() - 1; kept >= firstWord; --kept)
    forms << QRegularExpression::escape(text.left(kept).trimmed()) + " ?\\.\\.\\." + after;
  qsizetype found = 0;
  const QRegularExpression whole("\\b(?:" + forms.join('|') + ")");
  for (auto match = whole.globalMatch(read); match.hasNext(); match.next()) ++found;
  return found;
}

struct KeptWords {
  const char* name;
  std::function<void(Db&)> texts;  // the real-word texts, over the district's
  std::function<void(Db&, Sheets&)> print;
  // A pattern a printed text matches whole (its outer blanks left out), and
  // how many of the paper's texts match it.
  QList<std::pair<QString, int>> kept;
  // A text printed whole, on one line or going on over the next (as the
  // printed lines read one after another), and how many times.
  QList<std::pair<QString, int>> whole = {};
  // A text of which every character but the blanks prints in order, its
  // lines broken anywhere (a reference broken inside a word), and how many
  // times.
  QList<std::pair<QString, int>> characters = {};
  // A name or address line that prints whole (on its line or going on over
  // the next) or as a beginning of it, its first word at least, followed by
  // the "..." that marks the cut, then what follows it (a city's state and
  // ZIP code) whole; and how many times. A line cut without the mark is not
  // counted.
  QList<NameLine> named = {};
};

// The printed texts as they read one after another: a line that ends after
// a "/" goes straight on, any other with a blank; blanks run together.
QString ReadOn(const QStringList& runs) {
  QString text;
  for (const QString& run : runs) {
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('/'))) text += QLatin1Char(' ');
    text += run;
  }
  return text.simplified();
}

// A county whose Tax Claim Bureau has a long office and street address.
void TaxClaimBureauAddress(Db& db) {
  db.exec(
      "UPDATE tbl_County SET Addr1 = 'WESTMORELAND COUNTY TAX CLAIM BUREAU, ROOM 102', "
      "Addr2 = '2 NORTH MAIN STREET, SUITE 101, COURTHOUSE SQUARE', City = 'GREENSBURG', State = 'PA', "
      "ZipCode = '15601'");
  db.exec("UPDATE tbl_Twpboro SET CollectionAgency = 'T'");
}

// A county whose collection agency has a name of 25 characters and more and a
// long address.
void CollectionAgencyAddress(Db& db) {
  db.exec(
      "UPDATE tbl_County SET CollectionName = 'KEYSTONE MUNICIPAL COLLECTIONS', "
      "CollectionAddr1 = '546 WENDEL ROAD, SUITE 200, IRWIN BUSINESS PARK', "
      "CollectionCity = 'NORTH HUNTINGDON TOWNSHIP', CollectionState = 'PA', CollectionZipCode = '15642', "
      "CollectionZipCode2 = '7539', CollectionPhone = '(724) 978-0300'");
  db.exec("UPDATE tbl_Twpboro SET CollectionAgency = 'A'");
}

// An office whose collector line has 47 characters beside office hours of
// real words.
void LongCollectorLine(Db& db) {
  db.exec(
      "UPDATE Millfile SET Line1 = 'MARGARET ANN MCWILLIAMS-WOODWARD, TAX COLLECTOR', Line2 = 'PO BOX 142', "
      "Line3 = 'IRWIN PA  15642', Line4 = 'TUESDAY, WEDNESDAY & FRIDAY 9 AM TO 4 PM', "
      "Line5 = 'FIRST SATURDAY OF EACH MONTH 9 AM TO NOON', Line6 = 'MAILED PAYMENTS ARE DATED BY THE POSTMARK', "
      "Line7 = 'PHONE (724) 555-0142'");
  db.exec("UPDATE tbl_Twpboro SET TwpBoro = 'NORTH HUNTINGDON'");
}

// Payors and owners of long city names, checks of long numbers.
void LongCitiesAndCheckNumber(Db& db) {
  db.exec(
      "UPDATE TCReceipt SET PCity = 'NORTH HUNTINGDON TOWNSHIP', PState = 'PA', PZipCode = '15642', "
      "PZipCode2 = '7539', Checknum = 'ESCROW DISBURSEMENT 004417'");
  db.exec("UPDATE TCMaster SET City = 'UPPER SAINT CLAIR TOWNSHIP', State = 'PA', ZipCode = '15241', ZipCode2 = ''");
}

// A county whose collection agency's texts are of 20 to 50 characters, its
// street of three parts, or without commas, or with a long telephone.
struct Agency {
  const char* name;
  const char* street;
  const char* city;
  const char* zip2;
  const char* phone;
};
std::function<void(Db&)> AgencyTexts(const Agency& a) {
  return [a](Db& db) {
    db.exec(
        "UPDATE tbl_County SET CollectionName = ?, CollectionAddr1 = ?, CollectionCity = ?, CollectionState = 'PA', "
        "CollectionZipCode = '15642', CollectionZipCode2 = ?, CollectionPhone = ?",
        {a.name, a.street, a.city, a.zip2, a.phone});
    db.exec("UPDATE tbl_Twpboro SET CollectionAgency = 'A'");
  };
}
// The agency's address as a letter needs it: every part.
QString AgencyAddress(const Agency& a) {
  return QString("%1, %2, PA.  15642-%3  %4").arg(a.street, a.city, a.zip2, a.phone);
}

const Agency kFairlawn = {"FAIRLAWN COLLECTIONS GROUP", "546 LINDEN ROAD, ASHER BUSINESS PARK, SUITE 200",
                          "NORTH MARROWDALE TOWNSHIP", "7539", "(724) 555-0130"};
const Agency kTwenty = {"DELTA TAX RECOVERIES", "1200 WEST PITTSBURGH STREET, SUITE 410, BUILDING C",
                        "NORTH MARROWDALE TOWNSHIP HEIGHTS", "1150", "(724) 555-0188"};
const Agency kThirtyEight = {"MARROWDALE VALLEY TAX COLLECTION AGENCY",
                             "1200 WEST PITTSBURGH STREET, SUITE 410, FLOOR 4", "NORTH MARROWDALE TOWNSHIP", "7539",
                             "(724) 555-0130"};
const Agency kFifty = {"WESTERN PENNSYLVANIA MUNICIPAL REVENUE SERVICES CO",
                       "1200 WEST PITTSBURGH STREET, SUITE 410, BUILDING C", "NORTH MARROWDALE TOWNSHIP HEIGHTS",
                       "7539", "(724) 555-0130"};
const Agency kWithoutCommas = {"FAIRLAWN COLLECTIONS GROUP", "546 LINDEN ROAD SUITE 200 ASHER BUSINESS PARK",
                               "NORTH MARROWDALE TOWNSHIP", "7539", "(724) 555-0130"};
const Agency kLongPhone = {"FAIRLAWN COLLECTIONS GROUP", "546 LINDEN ROAD, ASHER BUSINESS PARK, SUITE 200",
                           "NORTH MARROWDALE TOWNSHIP", "4417", "(724) 555-0130 OR TOLL FREE (888) 555-0165"};

// A collection agency whose texts are as long as the county's file holds
// them, in words: a name of 50 characters, a street without commas of 51, a
// city of 35, a ZIP code with its extension and a telephone of 50.
const Agency kWidestAgency = {
    "TRI-COUNTY DELINQUENT TAX COLLECTIONS BUREAU, INC.", "1200 LIBERTY AVENUE GRANT BUILDING SUITE 1410 FL 14",
    "WEST NEWMARKET WOODLAWN MEADOWS TWP", "7539", "(724) 555-0130 EXT. 4417 OR TOLL FREE 888-555-0165"};

// The same agency's texts in the widest letters ("W" and "M").
void AgencyInTheWidestLetters(Db& db) {
  db.exec(
      "UPDATE tbl_County SET CollectionName = ?, CollectionAddr1 = ?, CollectionCity = ?, CollectionState = 'PA', "
      "CollectionZipCode = '15642', CollectionZipCode2 = '7539', CollectionPhone = ?",
      {WideText(kOpenTextWidth), WideText(kNameWidth), WideText(kCityWidth), kWidestAgency.phone});
  db.exec("UPDATE tbl_Twpboro SET CollectionAgency = 'A'");
}

// A Tax Claim Bureau whose two streets and city are as long as the county's
// file holds them, in the widest letters.
void ClaimBureauInTheWidestLetters(Db& db) {
  db.exec("UPDATE tbl_County SET Addr1 = ?, Addr2 = ?, City = ?, State = 'PA', ZipCode = '15601'",
          {WideText(kNameWidth), WideText(kNameWidth), WideText(kCityWidth)});
  db.exec("UPDATE tbl_Twpboro SET CollectionAgency = 'T'");
}

// The county's texts beside the office's long payee and office-hours lines.
std::function<void(Db&)> BesideALongCollectorLine(const std::function<void(Db&)>& county) {
  return [county](Db& db) {
    county(db);
    LongCollectorLine(db);
  };
}

// A Tax Claim Bureau whose streets have no commas, or one of them one word.
void ClaimBureauStreetsWithoutCommas(Db& db) {
  db.exec(
      "UPDATE tbl_County SET Addr1 = 'WESTMORELAND COUNTY COURTHOUSE ANNEX BUILDING 102', "
      "Addr2 = 'TWO NORTH MAIN STREET SUITE 101 COURTHOUSE SQUARE', City = 'NORTH MARROWDALE TOWNSHIP', "
      "State = 'PA', ZipCode = '15601'");
  db.exec("UPDATE tbl_Twpboro SET CollectionAgency = 'T'");
}
void ClaimBureauStreetOfOneWord(Db& db) {
  db.exec(
      "UPDATE tbl_County SET Addr1 = 'COURTHOUSE', Addr2 = 'TWO NORTH MAIN STREET SUITE 101 COURTHOUSE SQUARE "
      "WEST', City = 'NORTH MARROWDALE TOWNSHIP HEIGHTS', State = 'PA', ZipCode = '15601'");
  db.exec("UPDATE tbl_Twpboro SET CollectionAgency = 'T'");
}

void FirstMunicipalBill(Db& db, Sheets& sheets) {
  const auto office = ReadMunicipalOffice(db, nullptr);
  ASSERT_TRUE(office);
  const TaxBillRead read = ReadMunicipalTaxBill(db, SampleBills(db).first(), *office);
  sheets.check("municipal bill", [&](Surface& s) { PrintMunicipalBill(s, read.data, false); });
}

void FirstSchoolBill(Db& db, Sheets& sheets) {
  const TaxBillRead read = ReadSchoolTaxBill(db, SampleBills(db).first(), "2019");
  sheets.check("school bill", [&](Surface& s) { PrintSchoolBill(s, read.data, false, 0, 0); });
}

void FirstReceipt(Db& db, Sheets& sheets) {
  const Row receipt = *db.queryOne("SELECT * FROM TCReceipt ORDER BY Recnum LIMIT 1");
  const Row bill = *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {receipt.value("BillNo")});
  const auto twp = db.queryOne("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?",
                               {bill.value("District"), bill.value("Ward")});
  ASSERT_TRUE(twp);
  const auto settings = ReadReceiptSettings(db, *twp);
  ASSERT_TRUE(settings);
  sheets.check("receipt", [&](Surface& s) {
    DrawReceipt(s, ReceiptPartiesFromRows(receipt, bill), receipt, *settings, kToday, false);
  });
}

// The first bill's municipal bill (two copies) and its school bill.
void FirstBills(Db& db, Sheets& sheets) {
  FirstMunicipalBill(db, sheets);
  FirstSchoolBill(db, sheets);
}

// A check or reference number on the first receipt, and on a certification.
std::function<void(Db&)> CheckNumber(const QString& number) {
  return [number](Db& db) { db.exec("UPDATE TCReceipt SET Checknum = ?", {number}); };
}
// The first bill's certification, paid by the check, for the company.
void FirstCertification(Db& db, Sheets& sheets, const QString& check, const QString& company) {
  const auto office = ReadCertificationOffice(db);
  ASSERT_TRUE(office);
  sheets.check("certification", [&](Surface& s) {
    PrintCertificationPage(s, MakeCertificationPage(*office, LookUpCertificationBill(db, SampleBills(db).first()),
                                                    {7, QDate(2019, 9, 3), Money::fromCents(1500),
                                                     Money::fromCents(1500), check, company}));
  });
}
void ReceiptAndCertification(Db& db, Sheets& sheets) {
  FirstReceipt(db, sheets);
  FirstCertification(db, sheets, db.scalar("SELECT Checknum FROM TCReceipt ORDER BY Recnum LIMIT 1").toString(),
                     "KEYSTONE ABSTRACT CO");
}
QList<std::pair<QString, int>> CheckNumberWhole(const QString& number) {
  return {{"Check #/Cash: " + number, 1}, {"Paid - Check #: " + number + " Amount: $15.00", 1}};
}
// A reference that goes on over more lines, broken inside a word where it must.
const QString kFiftyDigits = "20190415000000000000000000000000000000000004471882";
const QString kBankReferenceOf72 = "CK#0004471882/MARROWBANK/ESCROW/BATCH20190415/LOCKBOX7/REMIT000123456789";
const QString kEscrowReferenceOf80 = "ESCROW DISB FIRST MARROWDALE SAVINGS CK 0004471882 BATCH 20190415 LOAN 7-1234567";

// Office 290's school bill, in a school district whose bills carry Line1A
// on the "Office Hours:" line: Line1A heads the second column once.
void Office290SchoolBill(Db& db, Sheets& sheets) {
  TaxBillData d = ReadSchoolTaxBill(db, SampleBills(db).first(), "2019").data;
  d.millage = With(With(d.millage, "District", "29"), "Line1A", "TUE AND THU 9-4");
  d.millage = With(With(d.millage, "PLine1", "PAYMENTS ARE CREDITED BY THE DATE OF THE POSTMARK"), "Line2A", "SAT 9-12");
  d.municipality = With(With(d.municipality, "District", "29"), "SchoolID", 8);
  sheets.check("school bill of office 290", [&](Surface& s) { PrintSchoolBill(s, d, false, 0, 0); });
}

// A text in the widest letters after a word that tells it from the others,
// `length` characters in all: "OWNER WWWWWMWWWWW & WWWWWWWWMWW, ...".
QString Tagged(const QString& tag, int length) { return tag + ' ' + WideText(length - int(tag.size()) - 1); }

// An owner's, a payor's and the office's names and address lines, each as
// long as its box holds, in the widest letters.
const QString kOwner = Tagged("OWNER", kNameWidth), kCoOwner = Tagged("COOWNER", kNameWidth),
              kStreet = Tagged("STREET", kNameWidth), kBox = Tagged("BOX", kNameWidth),
              kCity = Tagged("CITY", kCityWidth);
const QString kPayor = Tagged("PAYOR", kNameWidth), kPayorStreet = Tagged("ROAD", kNameWidth),
              kPayorBox = Tagged("DRAWER", kNameWidth), kPayorCity = Tagged("TOWN", kPayorCityWidth);
const QString kLine1 = Tagged("COLLECTOR", kNameWidth), kLine2 = Tagged("OFFICE", kNameWidth),
              kLine3 = Tagged("SUITE", kNameWidth), kMunicipality = Tagged("BOROUGH", kOpenTextWidth),
              kCompany = Tagged("COMPANY", kOpenTextWidth);

// Each of the lines, whole or marked (KeptWords::named), `count` times.
QList<NameLine> Each(const QStringList& texts, int count) {
  QList<NameLine> lines;
  for (const QString& text : texts) lines.append({text, {}, count});
  return lines;
}
const QStringList kOfficeLines = {kLine1, kLine2, kLine3};

// Every bill's owner and mailing address, as first billed and as changed.
void OwnersInTheWidestLetters(Db& db) {
  for (const char* table : {"TCMaster", "TCAddress"})
    db.exec(QString("UPDATE %1 SET Name = ?, CoOwner = ?, Addr1 = ?, Addr2 = ?, City = ?, State = 'PA', "
                    "ZipCode = '15642', ZipCode2 = '7539'")
                .arg(table),
            {kOwner, kCoOwner, kStreet, kBox, kCity});
}
// The office's payee lines and the municipality's name.
void OfficeInTheWidestLetters(Db& db) {
  db.exec("UPDATE Millfile SET Line1 = ?, Line2 = ?, Line3 = ?, LateLine1 = ?, LateLine2 = ?, LateLine3 = ?",
          {kLine1, kLine2, kLine3, kLine1, kLine2, kLine3});
  db.exec("UPDATE tbl_Twpboro SET TwpBoro = ?", {kMunicipality});
}
// Every receipt's payor, every bill's owner and the office's lines.
void PartiesInTheWidestLetters(Db& db) {
  OwnersInTheWidestLetters(db);
  OfficeInTheWidestLetters(db);
  db.exec(
      "UPDATE TCReceipt SET Name = ?, Payor = ?, PAddr1 = ?, PAddr2 = ?, PCity = ?, PState = 'PA', "
      "PZipCode = '15642', PZipCode2 = '7539'",
      {kOwner, kPayor, kPayorStreet, kPayorBox, kPayorCity});
  db.exec("UPDATE TCCompany SET Name = ? WHERE Name = (SELECT min(Name) FROM TCCompany)", {kCompany});
}

// Every bill's property description, as first billed and as adjusted: three
// lines as long as their boxes hold, in the widest letters, each after a word
// of its own; the municipality's name as long as its column holds.
const QString kLocation = Tagged("LOCATION", kNameWidth), kPlan = Tagged("PLAN", kNameWidth),
              kDwelling = Tagged("DWELLING", kNameWidth);
std::function<void(Db&)> Property(const QString& desc1, const QString& desc2, const QString& desc3) {
  return [=](Db& db) {
    for (const char* table : {"TCMaster", "TCAdjust"})
      db.exec(QString("UPDATE %1 SET Desc1 = ?, Desc2 = ?, Desc3 = ?").arg(table), {desc1, desc2, desc3});
    db.exec("UPDATE tbl_Twpboro SET TwpBoro = ?", {kMunicipality});
  };
}

// An office of one special tax, whose municipal bill's tax table leaves the
// line under the property description empty.
void OneSpecialTax(Db& db) { db.exec("DELETE FROM Spectax WHERE TaxKey <> (SELECT min(TaxKey) FROM Spectax)"); }

// The first bill's municipal and school bill, each with its address page.
void FirstBillsWithAddressPages(Db& db, Sheets& sheets) {
  const auto office = ReadMunicipalOffice(db, nullptr);
  ASSERT_TRUE(office);
  const QString billNo = SampleBills(db).first();
  const TaxBillRead municipal = ReadMunicipalTaxBill(db, billNo, *office);
  sheets.check("municipal bill", [&](Surface& s) { PrintMunicipalBill(s, municipal.data, true); });
  const TaxBillRead school = ReadSchoolTaxBill(db, billNo, "2019");
  sheets.check("school bill", [&](Surface& s) { PrintSchoolBill(s, school.data, true, 0, 0); });
}

// The first letter of each kind of second notice and its mailer panel.
void FirstSecondNotices(Db& db, Sheets& sheets) {
  for (NoticeKind kind : {NoticeKind::School, NoticeKind::Municipal}) {
    const NoticeRun notices = GatherSecondNotices(db, {kind, QString(), 12});
    ASSERT_FALSE(notices.letters.empty());
    const NoticeLetter& letter = notices.letters.front();
    sheets.check("second notice", [&](Surface& s) { PrintSecondNotice(s, kind, letter, kToday, "10/01/2019"); });
    sheets.check("mailer panel", [&](Surface& s) { PrintNoticeMailerPanel(s, kind, letter.owner, *letter.district); });
  }
}

// The first bill's certification for the first company.
void CertificationForTheFirstCompany(Db& db, Sheets& sheets) {
  FirstCertification(db, sheets, "2231", db.scalar("SELECT Name FROM TCCompany ORDER BY Name LIMIT 1").toString());
}

// The office-hours lines, each whole on its line.
QList<std::pair<QString, int>> OfficeHours(int copies) {
  return {{"TUESDAY, WEDNESDAY & FRIDAY 9 AM TO 4 PM", copies},
          {"FIRST SATURDAY OF EACH MONTH 9 AM TO NOON", copies},
          {"MAILED PAYMENTS ARE DATED BY THE POSTMARK", copies},
          {"PHONE \\(724\\) 555-0142", copies}};
}

const KeptWords kKeptWords[] = {
    // Both copies end the bureau's address with its city, state and ZIP code.
    {"TaxClaimBureauOnMunicipalBill",
     TaxClaimBureauAddress,
     FirstMunicipalBill,
     {{"(.*, )?GREENSBURG, PA\\.  15601", 2}}},
    // The agency's city, ZIP code and telephone whole; the line naming the
    // agency keeps clear of the disabilities notice's box.
    {"CollectionAgencyOnMunicipalBill",
     CollectionAgencyAddress,
     FirstMunicipalBill,
     {{"(.*, )?NORTH HUNTINGDON TOWNSHIP, PA\\.  15642-7539  \\(724\\) 978-0300", 2}}},
    // The collector line whole beside the office hours, on both copies of
    // the municipal bill; on the school bill's face and in its stubs, whole
    // or cut where "..." shows it.
    {"LongCollectorLineOnMunicipalBill",
     LongCollectorLine,
     FirstMunicipalBill,
     OfficeHours(2),
     {{"MARGARET ANN MCWILLIAMS-WOODWARD, TAX COLLECTOR", 2}}},
    {"LongCollectorLineOnSchoolBill",
     LongCollectorLine,
     FirstSchoolBill,
     OfficeHours(1),
     {},
     {},
     {{"MARGARET ANN MCWILLIAMS-WOODWARD, TAX COLLECTOR", {}, 4}}},
    // The payor's and the owner's city whole, smaller or going on to the
    // line under it, before its state and ZIP code; the check number whole,
    // going on to the line under it.
    {"LongCitiesOnReceipt",
     LongCitiesAndCheckNumber,
     FirstReceipt,
     {},
     {{"NORTH HUNTINGDON TOWNSHIP, PA.  15642-7539", 1},
      {"UPPER SAINT CLAIR TOWNSHIP, PA.  15241", 1},
      {"Check #/Cash: ESCROW DISBURSEMENT 004417", 1}}},
    // A collection agency's every part on both copies of the municipal bill
    // and on the school bill: name, each street part, city, ZIP code and
    // telephone, no street left as its house number.
    {"AgencyOf26OnBills", AgencyTexts(kFairlawn), FirstBills, {}, {{AgencyAddress(kFairlawn), 3}}},
    {"AgencyOf20OnBills", AgencyTexts(kTwenty), FirstBills, {}, {{AgencyAddress(kTwenty), 3}}},
    {"AgencyOf38OnBills", AgencyTexts(kThirtyEight), FirstBills, {}, {{AgencyAddress(kThirtyEight), 3}}},
    {"AgencyOf50OnBills",
     AgencyTexts(kFifty),
     FirstBills,
     {},
     {{AgencyAddress(kFifty), 3}, {QString("payable to ") + kFifty.name + ",", 3}}},
    {"AgencyStreetWithoutCommasOnBills",
     AgencyTexts(kWithoutCommas),
     FirstBills,
     {},
     {{AgencyAddress(kWithoutCommas), 3}}},
    {"AgencyWithALongTelephoneOnBills",
     AgencyTexts(kLongPhone),
     FirstBills,
     {{"[0-9]+, PA\\..*", 0}},
     {{AgencyAddress(kLongPhone), 3}}},
    {"ClaimBureauStreetsWithoutCommasOnBills",
     ClaimBureauStreetsWithoutCommas,
     FirstBills,
     {},
     {{"WESTMORELAND COUNTY COURTHOUSE ANNEX BUILDING 102, TWO NORTH MAIN STREET SUITE 101 COURTHOUSE SQUARE, "
       "NORTH MARROWDALE TOWNSHIP, PA. 15601",
       3}}},
    {"ClaimBureauStreetOfOneWordOnBills",
     ClaimBureauStreetOfOneWord,
     FirstBills,
     {},
     {{"COURTHOUSE, TWO NORTH MAIN STREET SUITE 101 COURTHOUSE SQUARE WEST, NORTH MARROWDALE TOWNSHIP HEIGHTS, PA. "
       "15601",
       3}}},
    // A check or bank reference number whole on the receipt and on the
    // certification: never another number.
    {"CheckNumberOf23Digits",
     CheckNumber("20190415000000044718821"),
     ReceiptAndCertification,
     {},
     CheckNumberWhole("20190415000000044718821")},
    {"WireReference",
     CheckNumber("WIRE 2019041500000000000004471882"),
     ReceiptAndCertification,
     {},
     CheckNumberWhole("WIRE 2019041500000000000004471882")},
    {"BankReferenceOfParts",
     CheckNumber("CK#0004471882/MARROWBANK/ESCROW/BATCH20190415"),
     ReceiptAndCertification,
     {},
     CheckNumberWhole("CK#0004471882/MARROWBANK/ESCROW/BATCH20190415")},
    {"EscrowDisbursementReference",
     CheckNumber("ESCROW DISBURSEMENT CHECK 0004471882 BATCH 2019-04-15"),
     ReceiptAndCertification,
     {},
     CheckNumberWhole("ESCROW DISBURSEMENT CHECK 0004471882 BATCH 2019-04-15")},
    // Every word of the county's longest texts on both copies of the
    // municipal bill and on the school bill, beside the district's office
    // lines and beside long payee and office-hours lines.
    {"WidestAgencyOnBills",
     AgencyTexts(kWidestAgency),
     FirstBills,
     {},
     {{AgencyAddress(kWidestAgency), 3}, {QString("payable to ") + kWidestAgency.name + ",", 3}}},
    {"WidestAgencyBesideALongCollectorLineOnBills",
     BesideALongCollectorLine(AgencyTexts(kWidestAgency)),
     FirstBills,
     {},
     {{AgencyAddress(kWidestAgency), 3}, {QString("payable to ") + kWidestAgency.name + ",", 3}}},
    {"AgencyInTheWidestLettersOnBills",
     AgencyInTheWidestLetters,
     FirstBills,
     {},
     {{"payable to " + WideText(kOpenTextWidth) + ",", 3},
      {WideText(kNameWidth) + ", " + WideText(kCityWidth) + ", PA.  15642-7539  " + kWidestAgency.phone, 3}}},
    {"ClaimBureauInTheWidestLettersBesideALongCollectorLineOnBills",
     BesideALongCollectorLine(ClaimBureauInTheWidestLetters),
     FirstBills,
     {},
     {{WideText(kNameWidth) + ", " + WideText(kNameWidth) + ", " + WideText(kCityWidth) + ", PA. 15601", 3}}},
    // Every character of a reference as long as the Check # box takes, in
    // order, on the receipt and on the certification.
    {"ReferenceOf45Digits",
     CheckNumber(kFiftyDigits.right(45)),
     ReceiptAndCertification,
     {},
     {},
     CheckNumberWhole(kFiftyDigits.right(45))},
    {"ReferenceOf50WithoutABlank",
     CheckNumber("CK0004471882-MARROWBANK-ESCROW-BATCH20190415-LBX77"),
     ReceiptAndCertification,
     {},
     {},
     CheckNumberWhole("CK0004471882-MARROWBANK-ESCROW-BATCH20190415-LBX77")},
    {"ReferenceOf80WithoutABlank",
     CheckNumber("CK0004471882-MARROWBANK-ESCROW-BATCH20190415-LOCKBOX7-REMIT000123456789-LOAN7123"),
     ReceiptAndCertification,
     {},
     {},
     CheckNumberWhole("CK0004471882-MARROWBANK-ESCROW-BATCH20190415-LOCKBOX7-REMIT000123456789-LOAN7123")},
    {"CheckOfFiftyDigits",
     CheckNumber("CHECK " + kFiftyDigits),
     ReceiptAndCertification,
     {},
     {},
     CheckNumberWhole("CHECK " + kFiftyDigits)},
    {"BankReferenceOf72",
     CheckNumber(kBankReferenceOf72),
     ReceiptAndCertification,
     {},
     {},
     CheckNumberWhole(kBankReferenceOf72)},
    {"EscrowReferenceOf80",
     CheckNumber(kEscrowReferenceOf80),
     ReceiptAndCertification,
     {},
     {},
     CheckNumberWhole(kEscrowReferenceOf80)},
    // Every word of a name or address line, or a visible mark where it is
    // cut, on every paper addressed to or for someone: the owner's mailing
    // address on both copies of both bills, their stubs and address pages,
    // ...
    {"OwnerInTheWidestLettersOnBills",
     OwnersInTheWidestLetters,
     FirstBillsWithAddressPages,
     {},
     {},
     {},
     Each({kOwner, kStreet, kBox}, 8) << NameLine{kCity, " PA 15642", 8}},
    // ... the payee lines, the collector's line and the return address ...
    {"OfficeInTheWidestLettersOnBills",
     OfficeInTheWidestLetters,
     FirstBillsWithAddressPages,
     {},
     {},
     {},
     Each({kLine1}, 8) + Each({kLine2, kLine3}, 5) + Each({ProperCase(kMunicipality) + " Tax Coll."}, 4) +
         Each({kMunicipality + " TAX COLL."}, 1)},
    // ... the receipt's heading, payor and owner ...
    {"PartiesInTheWidestLettersOnReceipt",
     PartiesInTheWidestLetters,
     FirstReceipt,
     {},
     {},
     {},
     Each(kOfficeLines, 2) + Each({kPayor, kPayorStreet, kPayorBox, kOwner, kCoOwner, kStreet, kBox}, 1) +
         QList<NameLine>{{kMunicipality, " Tax Collector", 2},
                         {kPayorCity, ", PA. 15642-7539", 1},
                         {kCity, ", PA. 15642-7539", 1}}},
    // ... the second notices' owner and collector's lines ...
    {"PartiesInTheWidestLettersOnSecondNotices",
     PartiesInTheWidestLetters,
     FirstSecondNotices,
     {},
     {},
     {},
     Each(kOfficeLines + QStringList{kOwner, kStreet, kBox}, 4) << NameLine{kCity, " PA 15642 7539", 4}},
    // ... and the certification's office, owner and company.
    {"PartiesInTheWidestLettersOnCertification",
     PartiesInTheWidestLetters,
     CertificationForTheFirstCompany,
     {},
     {},
     {},
     Each({kLine1}, 3) + Each({kLine2, kLine3}, 2) + Each({kOwner, kCompany}, 1)
         << NameLine{ProperCase(kMunicipality), " Tax Collector", 2}},
    // ... and the property's description lines and the municipality printed
    // with them: the first on both copies of the municipal bill and on the
    // school bill; all three and the municipality (also in the heading of
    // both of its sheets) on the receipt, a line going on to the line under
    // it where that is empty.
    {"PropertyInTheWidestLettersOnBills",
     Property(kLocation, kPlan, kDwelling),
     FirstBills,
     {},
     {},
     {},
     Each({kLocation}, 3)},
    {"PropertyOverItsEmptyLineOnMunicipalBill",
     [](Db& db) {
       Property(kLocation, kPlan, kDwelling)(db);
       OneSpecialTax(db);
     },
     FirstMunicipalBill,
     {},
     {{kLocation, 2}}},
    {"PropertyInTheWidestLettersOnReceipt",
     Property(kLocation, kPlan, kDwelling),
     FirstReceipt,
     {},
     {},
     {},
     Each({kLocation, kPlan, kDwelling}, 1) + Each({kMunicipality}, 3)},
    {"PropertyOverItsEmptyLinesOnReceipt",
     Property(kLocation, "", kDwelling),
     FirstReceipt,
     {},
     {{kLocation, 1}, {kDwelling, 1}}},
    // Each office line once; the copy label under both columns.
    {"Office290SchoolBill",
     [](Db&) {},
     Office290SchoolBill,
     {{"TUE AND THU 9-4", 1}, {"PAYMENTS ARE CREDITED BY THE DATE OF THE POSTMARK", 1}}},
};

void PrintTo(const KeptWords& row, std::ostream* os) { *os << row.name; }

class KeepsWords : public OnBothDistricts<KeptWords> {};

TEST_P(KeepsWords, AndStaysOnItsSheetClearOfBoxes) {
  const auto& [kind, row] = GetParam();
  Db& db = districts_->of(kind);
  Transaction undo(db);  // the texts last for this row only
  row.texts(db);
  Sheets sheets;
  sheets.boxBorders = true;
  sheets.linesApart = true;
  row.print(db, sheets);
  EXPECT_GT(sheets.documents, 0);
  EXPECT_EQ(sheets.faults.join("\n").toStdString(), "");
  for (const auto& [pattern, count] : row.kept) {
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    qsizetype found = 0;
    for (const QString& run : sheets.runs) found += whole.match(run).hasMatch();
    EXPECT_EQ(found, count) << pattern.toStdString() << "\n" << sheets.runs.join("\n").toStdString();
  }
  const QString read = ReadOn(sheets.runs);
  for (const auto& [text, count] : row.whole)
    EXPECT_EQ(read.count(text.simplified()), count) << text.toStdString() << "\n" << sheets.runs.join("\n").toStdString();
  for (const NameLine& line : row.named)
    EXPECT_EQ(WholeOrMarked(read, line), line.count) << (line.text + line.after).toStdString() << "\n"
                                                     << sheets.runs.join("\n").toStdString();
  auto blankless = [](QString text) { return text.remove(' '); };
  for (const auto& [text, count] : row.characters)
    EXPECT_EQ(blankless(read).count(blankless(text)), count) << text.toStdString() << "\n"
                                                             << sheets.runs.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Papers, KeepsWords, BothDistricts(kKeptWords), RowName<KeptWords>);

}  // namespace
