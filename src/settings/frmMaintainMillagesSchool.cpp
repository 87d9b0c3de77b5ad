/*
 * Builds the school millage window: a district heading and the school rate grid, with a formula
 * check box and two ratio boxes set in the gap it leaves. Seven billing date boxes come with a
 * button that fills them in from the first. There are also an early/late billing option pair, two
 * exclusion boxes and three installment date boxes, and the command buttons stand in one column.
 * MillageWindow reads, checks and saves all of it through SchoolMillageLayout.
 */
#include "settings/frmMaintainMillagesSchool.h"

#include "core/Items.h"
#include "shell/Form.h"
#include "shell/TaskWindows.h"

REGISTER_TASK_WINDOW(frmMaintainMillagesSchool)

using namespace MillageForm;

frmMaintainMillagesSchool::frmMaintainMillagesSchool()
    : MillageWindow(SchoolMillageLayout(), {.name = "frmMaintainMillagesSchool",
                                            .caption = "Maintain School Millages",
                                            .outerWidth = 8565,
                                            .outerHeight = 8800,
                                            .raise = 0,
                                            .printOrientation = PageOrientation::Portrait,
                                            .firstBox = "txtSMR",
                                            .heading = "lblSchoolDist"}) {
  RightLabel(this, "lblSchoolDistCaption", "School District:", 120, 120, 1335, 255);
  // Filled in on each activation, since Shape::heading names this label.
  Form::Label(this, "lblSchoolDist", "", 1560, 120, 5295, 255);

  QWidget* rates = Form::Frame(this, "fraSchoolMillages", "School Millages", 120, 480, 6735, 3375);
  // gap 720 moves the second rule from 1680 to 2400 and the per-capita rows down with it, leaving
  // room for the check box at 1680 and the ratio boxes at 2040.
  BuildRateGrid(rates, {.names = "School",
                        .captions = "School",
                        .rate = "txtSMR",
                        .discount = "txtSD",
                        .penalty = "txtSP",
                        .specialTaxCaption = "School " + SpecialTaxShort() + ":",
                        .specRate = "txtS1MR",
                        .taxNameLabel = "lblSTaxName",
                        .taxName = "txtS1TaxName",
                        .pcRate = "txtSPC",
                        .pcDiscount = "txtPCSD",
                        .pcPenalty = "txtPCSP",
                        .occuRate = "txtSMO",
                        .gap = 720});
  Form::CheckBox(rates, "chkFormula", "Use formula: (Assessment/Steb Ratio) x Market Ratio x Millage", 240, 1680, 6375,
                 255);
  RightLabel(rates, "lblStebRatio", "Steb Ratio:", 240, 2040, 975, 255);
  Form::TextBox(rates, "txtStebRatio", 1320, 2040, 855, 285);
  RightLabel(rates, "lblMarketRatio", "Market Ratio:", 2280, 2040, 1095, 255);
  Form::TextBox(rates, "txtMarketRatio", 3480, 2040, 735, 285);

  QWidget* dates = Form::Frame(this, "fraBillingDates", "&Billing Dates", 120, 3975, 3195, 3075);
  // Each row stands 390 twips below the last, so Mail Date is at 300 and Tax Claim Date at 300 + 6
  // * 390 = 2640. Each label is named by replacing the box's first three letters with lbl, so
  // txtMailDate gives lblMailDate.
  const char* calendar[7][2] = {{"txtMailDate", "Mail Date:"},           {"txtDiscDate", "Last Day Of Discount:"},
                                {"txtFaceDate1", "First Day Of Face:"},  {"txtFaceDate2", "Last Day Of Face:"},
                                {"txtPenDate", "First Day Of Penalty:"}, {"txtLastDate", "Last Day To Pay:"},
                                {"txtTaxDate", "Tax Claim Date:"}};
  for (int i = 0; i < 7; ++i) {
    const QString box = calendar[i][0];
    RightLabel(dates, "lbl" + box.mid(3), calendar[i][1], 120, 300 + i * 390, 1695, 255);
    Form::TextBox(dates, box, 1860, 300 + i * 390, 1215, 285, 10);
  }

  QWidget* frame = Form::Frame(this, "fraSchoolTimeFrame", "School Billing Time Frame", 3435, 3975, 3420, 975);
  // SetOption in showScreen and clearBoxes can leave both options of this pair unselected.
  Form::Option(frame, "optBillSchoolEarly", "Bill School Early", 240, 300, 3000, 255);
  Form::Option(frame, "optBillSchoolLate", "Bill School Late", 240, 600, 3000, 255);

  QWidget* exclusions = Form::Frame(this, "fraExclusions", "Exclusion Assessments", 3435, 5070, 3420, 1095);
  RightLabel(exclusions, "lblHSExclusion", "Homestead Exclusion:", 120, 300, 1935, 255);
  Form::TextBox(exclusions, "txtHSExclusion", 2160, 300, 1095, 285);
  RightLabel(exclusions, "lblFSExclusion", "Farmstead Exclusion:", 120, 660, 1935, 255);
  Form::TextBox(exclusions, "txtFSExclusion", 2160, 660, 1095, 285);

  // Its click is connected in finishBuilding only through the layout's calendar entries, which
  // name the button and its date group.
  Form::Button(this, "cmdCalcDates", "Figure Dates On Mail Date", 3435, 6345, 3420, 495);

  QWidget* payments = Form::Frame(this, "fraInstallments", "Installment Payment Dates", 120, 7170, 6735, 1035);
  // Three columns 2160 twips apart, with left edges at 240, 2400 and 4560.
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 1);
    Form::Label(payments, "lblPayment" + n + "Date", "Payment " + n + " Date:", 240 + i * 2160, 300, 1935, 255);
    Form::TextBox(payments, "txtPayment" + n + "Date", 240 + i * 2160, 600, 1215, 285, 10);
  }

  // From the top: Accept, Reset, Clear Screen, Exit, Print Screen.
  CommandButtons(
      this, {QPointF(7080, 600), QPointF(7080, 1200), QPointF(7080, 1800), QPointF(7080, 3000), QPointF(7080, 2400)},
      1215, 375);

  // cmdCalcDates comes after the exclusion boxes and before the installment dates; Print Screen
  // comes last in the tab order, as it stands below Exit on screen.
  finishBuilding({"txtSMR",
                  "txtSD",
                  "txtSP",
                  "txtS1MR",
                  "txtS1TaxName",
                  "chkFormula",
                  "txtStebRatio",
                  "txtMarketRatio",
                  "txtSPC",
                  "txtSMO",
                  "txtPCSD",
                  "txtPCSP",
                  "txtMailDate",
                  "txtDiscDate",
                  "txtFaceDate1",
                  "txtFaceDate2",
                  "txtPenDate",
                  "txtLastDate",
                  "txtTaxDate",
                  "optBillSchoolEarly",
                  "optBillSchoolLate",
                  "txtHSExclusion",
                  "txtFSExclusion",
                  "cmdCalcDates",
                  "txtPayment1Date",
                  "txtPayment2Date",
                  "txtPayment3Date",
                  "cmdAccept",
                  "cmdReset",
                  "cmdClearScreen",
                  "cmdExit",
                  "cmdPrintScreen"});
}
