// Every report of a generated district, read back sheet by sheet: no text ends
// past the printable area and no two texts of a page cover each other.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "notices/SecondNoticePrint.h"
#include "notices/SecondNotices.h"
#include "db/Db.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionReport.h"
#include "distribution/RefundDistributionReport.h"
#include "distribution/TwpDistributionReport.h"
#include "payments/ReceiptPrint.h"
#include "corrections/ReceiptVoid.h"
#include "platform/Surface.h"
#include "reports/AddressReport.h"
#include "reports/AdjustmentReportPages.h"
#include "reports/BalanceSummary.h"
#include "printing/FixedText.h"
#include "reports/ReceiptReport.h"
#include "reports/RefundReports.h"
#include "returns/LeftForCollectionPages.h"
#include "returns/ReturnsProofPages.h"
#include "state_reports/Act169LevyPage.h"
#include "state_reports/Act169PaymentsPage.h"
#include "state_reports/LatePayerPages.h"
#include "state_reports/LatePayers.h"
#include "support/Generator.h"
#include "support/SheetCheck.h"

namespace {

const QDate kToday(2019, 10, 15);
const QDate kYearStart(2019, 1, 1), kYearEnd(2019, 12, 31);

// Texts a report prints over another on purpose: none so far.
bool PrintedOverOnPurpose(const QString&, const RecordingSurface::Text&, const RecordingSurface::Text&) {
  return false;
}

class EverySheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    const QString path = dir_->filePath(QStringLiteral("district.db"));
    GenerateDistrictFile(path, 1000, 38);
    db_ = new Db;
    ASSERT_TRUE(db_->open(path));
    // Two distributions of every body, the second with the voids of six
    // receipts of the first.
    QStringList toVoid;
    db_->scan("SELECT Recnum FROM TCReceipt ORDER BY Recnum LIMIT 6", {},
              [&](const QSqlQuery& q) { toVoid << q.value(0).toString(); });
    for (Body body : kBodies)
      DistributeBody(*db_, {body, 1, QDate(2019, 6, 1), QDate(2019, 6, 2)}, ReadDistributionVersion(*db_, body));
    for (const QString& recnum : toVoid)
      VoidReceipt(*db_, {recnum, QDate(2019, 6, 10), "WRONG BILL"}, ReadVoidVersion(*db_, recnum), "2019",
                  QDate(2019, 6, 10));
    ASSERT_EQ(db_->scalar("SELECT count(*) FROM TCVoidReceipt").toInt(), 6);
    for (Body body : kBodies)
      DistributeBody(*db_, {body, 2, QDate(2019, 7, 1), QDate(2019, 7, 2)}, ReadDistributionVersion(*db_, body));
  }
  static void TearDownTestSuite() {
    delete db_;
    delete dir_;
  }

  // Draws one report on a letter sheet and names every fault of its pages.
  // `withinSheet` false leaves out the printable-area test (overlaps only).
  static void Check(const QString& report, const std::function<void(Surface&)>& draw, bool withinSheet = true) {
    RecordingSurface s;
    draw(s);
    s.endDoc();
    EXPECT_GT(s.texts.size(), 0u) << report.toStdString();
    QStringList faults;
    if (withinSheet) faults << TextsPastPrintableArea(s);
    faults << OverlappingTexts(s, [&](const RecordingSurface::Text& a, const RecordingSurface::Text& b) {
      return PrintedOverOnPurpose(report, a, b);
    });
    EXPECT_EQ(faults.join("\n").toStdString(), "") << report.toStdString() << ", " << s.pages << " pages";
  }

  static Db& db() { return *db_; }
  static inline QTemporaryDir* dir_ = nullptr;
  static inline Db* db_ = nullptr;
};

TEST_F(EverySheetTest, ReportsOfTheReportsMenu) {
  for (ReceiptOrder order : {ReceiptOrder::ReceiptNumber, ReceiptOrder::BillNumber}) {
    const ReceiptRange range = DateCreditedRange(kYearStart, kYearEnd);
    const ReceiptReportHeader h = ReadReceiptReportHeader(db(), range, order, kToday);
    const ReceiptReportData d = ReadReceiptReport(db(), range, order);
    ASSERT_GT(d.receipts.size(), 20u);
    Check("receipt report", [&](Surface& s) {
      SetUpReceiptReportSurface(s);
      DrawReceiptReport(s, h, d);
    });
  }
  const auto names = ReadAdjustmentReportNames(db(), nullptr);
  ASSERT_TRUE(names);
  const AdjustmentReportData adjustments = ReadAdjustmentReport(db(), kYearStart, kYearEnd, AdjustmentOrder::Name);
  Check("adjustment report", [&](Surface& s) {
    s.setPaperSize(1);
    s.setOrientation(PageOrientation::Landscape);
    s.setFont({"Courier New", 7, true});
    DrawAdjustmentReport(s, *names, adjustments);
  });
  AddressSelection sel;
  sel.start = kYearStart;
  sel.end = kYearEnd;
  sel.startText = "01/01/2019";
  sel.endText = "12/31/2019";
  sel.order = AddressOrder::Name;
  const auto changes = ReadAddressChanges(db(), sel);
  ASSERT_FALSE(changes.empty());
  Check("address report", [&](Surface& s) {
    SetUpAddressReportSurface(s);
    DrawAddressReport(s, ReadAddressReportHeader(db(), sel, kToday), changes);
  });
  Check("refunds applied", [&](Surface& s) {
    SetUpRefundsAppliedSurface(s);
    DrawRefundsApplied(s, ReadRefundsAppliedHeader(db(), kYearStart, kYearEnd),
                       ReadRefundsApplied(db(), kYearStart, kYearEnd, RefundOrder::Payor));
  });
  Check("balance summary", [&](Surface& s) { DrawBalanceSummary(s, ComputeBalanceFigures(db()), kToday); });
  const auto paid = ReadPaidRefunds(db(), kYearStart, kYearEnd);
  Check("refunds of paid bills", [&](Surface& s) {
    SetUpPaidRefundsSurface(s);
    DrawPaidRefunds(s, ReadPaidRefundsHeader(db(), "01/01/2019", "12/31/2019", kToday), paid);
  });
}

TEST_F(EverySheetTest, Receipts) {
  // Reprints of the district's first receipts, voided ones among them.
  int drawn = 0;
  for (const Row& receipt : db().query("SELECT * FROM TCReceipt ORDER BY Recnum LIMIT 40")) {
    const auto bill = db().queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {receipt.value("BillNo")});
    if (!bill) continue;
    const auto twp = db().queryOne("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?",
                                   {bill->value("District"), bill->value("Ward")});
    if (!twp) continue;
    const auto settings = ReadReceiptSettings(db(), *twp);
    ASSERT_TRUE(settings);
    Check("receipt " + receipt.text("Recnum"), [&](Surface& s) {
      DrawReceipt(s, ReceiptPartiesFromRows(receipt, *bill), receipt, *settings, kToday, false);
    });
    ++drawn;
  }
  EXPECT_GT(drawn, 20);
}

TEST_F(EverySheetTest, DistributionReports) {
  for (int number : {1, 2}) {
    for (Body body : {Body::County, Body::School})
      for (bool preview : {false, true}) {
        const DistributionReportData d = ReadDistributionReport(db(), body, number);
        Check(QString("distribution report %1 of body %2%3").arg(number).arg(int(body)).arg(preview ? " preview" : ""),
              [&](Surface& s) {
                SetUpDistributionReportPage(s);
                DrawDistributionReport(s, d, kToday, preview);
              });
      }
    const TwpReportData twp = ReadTwpDistributionReport(db(), number);
    Check(QString("municipal distribution report %1").arg(number), [&](Surface& s) {
      SetUpTwpReportPage(s);
      DrawTwpDistributionReport(s, twp, kToday);
    });
  }
  Check("distributed refunds", [&](Surface& s) {
    SetUpRefundReportPage(s);
    DrawRefundReport(s, ReadRefundReport(db(), "01"), kToday);
  });
}

TEST_F(EverySheetTest, ReturnsAndStateReports) {
  const auto lfc = ReadLfcOffice(db(), nullptr);
  ASSERT_TRUE(lfc);
  for (bool preview : {false, true})
    Check(QString("left for collection%1").arg(preview ? " preview" : ""), [&](Surface& s) {
      if (preview) s.setOrientation(PageOrientation::Landscape);
      DrawLeftForCollectionReport(db(), s, *lfc, LfcLayout{preview}, "10/15/2019");
    });
  const auto returns = ReadReturnsOffice(db(), nullptr);
  ASSERT_TRUE(returns);
  for (bool preview : {false, true})
    Check(QString("returns proof%1").arg(preview ? " preview" : ""), [&](Surface& s) {
      s.setOrientation(PageOrientation::Landscape);
      DrawReturnsProof(db(), s, *returns, preview, "10/15/2019");
    });

  const LatePayerSettings late = ReadLatePayerSettings(db());
  ASSERT_TRUE(late.problem.isEmpty()) << late.problem.toStdString();
  const LatePayerRun run = GatherLatePayers(db(), late.lastOnTime);
  for (bool preview : {false, true})
    Check(QString("late payers%1").arg(preview ? " preview" : ""),
          [&](Surface& s) { DrawLatePayerReport(s, late.heading, run, preview); });

  const Act169Figures figures = ComputeAct169Figures(db(), QDate(2019, 6, 1), QDate(2019, 6, 30));
  Act169Heading heading;
  heading.monthText = "June";
  heading.reportYear = "2019";
  heading.municipalityName = FixedLeft("MOUNT PLEASANT TWP", 30);
  heading.municipalityType = "Township";
  heading.specialTaxDescriptions = {QString(), FixedLeft("HYDRANT", 10), FixedLeft("ST LIGHT", 10), QString(),
                                    QString()};
  heading.specialTaxCount = 2;
  for (Body body : kBodies)
    for (bool preview : {false, true})
      Check(QString("Act 169 report of body %1%2").arg(int(body)).arg(preview ? " preview" : ""), [&](Surface& s) {
        s.setPaperSize(1);
        s.setOrientation(PageOrientation::Landscape);
        const Act169ColumnTotals totals = DrawLevyPage(s, body, figures, heading, preview);
        DrawPaymentsPage(s, body, figures, totals, preview);
        DrawPaymentsAddendum(s, body, figures, totals, preview);
      });

  const NoticeRun notices = GatherSecondNotices(db(), {NoticeKind::School, QString(), 40});
  ASSERT_FALSE(notices.letters.empty());
  Check("second notices", [&](Surface& s) {
    for (const NoticeLetter& letter : notices.letters) {
      PrintSecondNotice(s, NoticeKind::School, letter, kToday, "10/01/2019");
      s.newPage();
    }
  });
}

}  // namespace
