/*
 * Drives the bill adjustment form through its widgets to lower the improvements on paid bill 27,
 * then checks the papers that follow from it. The task window host is swapped for one that fills
 * in and applies whatever modal window the accept opens, and the old host is put back before any
 * checks run. The test then checks the stored adjustment row, the paid refunds read back over a
 * wide date range, and the certification tax table for that bill. With the print directory set, it
 * also prints the certification page and the refunds report to the PDF printer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "adjustments/frmREAdjustTaxBill.h"
#include "certification/CertificationPrint.h"
#include "db/Db.h"
#include "platform/Printers.h"
#include "platform/Surface.h"
#include "reports/RefundReports.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

// A paid bill outside the hydrant and street-light districts (bill 27) has its
// improvements lowered: its paid-bill refund gives back township tax, and its
// certification names no special tax. With TAXCOLL_PRINT_DIR set, the
// certification and the paid refunds report are written there as PDF files.
TEST(AdjustedBillPapers, ALoweredBillWithoutSpecialTaxesRefundsAndCertifiesWithoutThem) {
  TestDistrict district;
  ScriptedPrompter prompts;
  Db& db = district.db();
  auto adjust = std::make_unique<frmREAdjustTaxBill>();
  adjust->show();
  QApplication::setActiveWindow(adjust.get());
  auto box = [&adjust](const char* name) { return adjust->findChild<QLineEdit*>(name); };
  TaskWindowHost host;
  // Each modal task window opened while this host is active gets a description typed in, has its
  // cmdApplyRefund button clicked, and is deleted, so the accept never waits on a user.
  host.showModal = [](QWidget* w) {
    w->findChild<QLineEdit*>("txtDesc1")->setText("ASSESSMENT LOWERED");
    w->findChild<QPushButton*>("cmdApplyRefund")->click();
    delete w;
  };
  // SetTaskWindowHost returns the host it replaces, which is restored right after the accept so
  // the scripted host does not reach later code.
  const TaskWindowHost before = SetTaskWindowHost(host);

  // gFromQuery stays true only while the screen is cleared and the bill number is typed, and goes
  // back to false before the assessments are edited.
  gFromQuery = true;
  QMetaObject::invokeMethod(adjust.get(), "cmdClearScreen_Click");
  // The bill number is padded to five characters, the same form used by the TCAdjust query and the
  // certification lookup below.
  box("txtBillNo")->setText("   27");
  gFromQuery = false;
  box("txtAssLand")->setFocus();
  QTest::keyClick(box("txtAssLand"), Qt::Key_Tab);  // passed through unchanged
  box("txtAssImpr")->setText("30000");
  QTest::keyClick(box("txtAssImpr"), Qt::Key_Tab);
  box("txtReason")->setText("APPEAL");
  adjust->findChild<QPushButton*>("cmdAccept")->click();
  SetTaskWindowHost(before);
  // The last prompt shown must be the confirmation, so a refusal or error message raised during
  // accept fails the test here.
  ASSERT_EQ(prompts.texts().value(prompts.texts().size() - 1), "Adjustment Recorded");

  const Row row = *db.queryOne("SELECT * FROM TCAdjust WHERE BillNo = '   27'");
  EXPECT_EQ(row.integer("AssTotal"), 44200);
  EXPECT_EQ(row.money("Twp"), Money::fromCents(7735));
  for (const char* column : {"S1Face", "DS1Face", "PS1Face", "S2Face", "DS2Face", "PS2Face"})
    EXPECT_TRUE(row.money(column).isZero()) << column;

  // The refund gives back the township tax the bill no longer owes.
  const auto refunds = ReadPaidRefunds(db, QDate(2000, 1, 1), QDate(2100, 1, 1));
  // Only one paid refund may exist in the whole range, which is the one this adjustment produced.
  ASSERT_EQ(refunds.size(), 1u);
  EXPECT_GT(refunds[0].body(Body::Municipal), Money());
  for (Item special : {Item::Special1, Item::Special2, Item::Special3}) {
    const ItemAmount& part = refunds[0].parts[special];
    EXPECT_TRUE(part.face.isZero() && part.discount.isZero() && part.penalty.isZero());
  }

  // The certification of the adjusted bill lists no special tax.
  const auto office = ReadCertificationOffice(db);
  ASSERT_TRUE(office);
  const CertificationLookUp bill = LookUpCertificationBill(db, "   27");
  ASSERT_TRUE(bill.found());
  CheckedCertification cert;
  cert.certNo = 1;
  cert.certDate = QDate(2019, 6, 3);
  cert.company = "KEYSTONE ABSTRACT CO";
  cert.checkNo = "5521";
  cert.amountPaid = Money::fromCents(1500);
  const CertificationPage page = MakeCertificationPage(*office, bill, cert);
  // Empty slots in the county and municipal lines are skipped, and the label of every filled line
  // must name neither special district.
  for (const auto& line : BuildCertificationTaxTable(page).countyMunicipal) {
    if (!line) continue;
    for (const char* name : {"HYDRANT", "ST LIGHT"}) {
      EXPECT_FALSE(line->label.contains(QLatin1String(name), Qt::CaseInsensitive)) << line->label.toStdString();
    }
  }

  // Without the environment variable, the test ends after the checks and prints nothing.
  if (qEnvironmentVariableIsEmpty("TAXCOLL_PRINT_DIR")) return;
  auto certificate = OpenPrinterJob(kPdfPrinterName, "Tax Certification");
  certificate->setOrientation(PageOrientation::Portrait);
  certificate->setFont(SurfaceFont{});
  PrintCertificationPage(*certificate, page);
  certificate->endDoc();
  auto report = OpenPrinterJob(kPdfPrinterName, "Paid Refunds");
  SetUpPaidRefundsSurface(*report);
  // The header's date strings cover the span the refunds were read over, and the run date matches
  // the certification date.
  DrawPaidRefunds(*report, ReadPaidRefundsHeader(db, "1/1/2019", "12/31/2099", QDate(2019, 6, 3)), refunds);
  report->endDoc();
}
