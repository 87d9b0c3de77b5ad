/*
 * Builds the window for the township, borough or city millages. The layout and window settings go
 * to MillageWindow, and the constructor then places every control under a name made by joining
 * strings. The left column holds the township, county and school rate grids, with the tolerance
 * and fee boxes below them. The right side holds three billing time frames across the top, the
 * early and late billing frames below them, and the command row at the bottom. The tab order names
 * controls by the same joined strings, so any rename in a builder must also be made in
 * BillingTabOrder. finishBuilding is called last, after every control the tab order names has been
 * built.
 */
#include "settings/frmMaintainMillagesTownship.h"

#include "core/Items.h"
#include "shell/Form.h"
#include "shell/TaskWindows.h"

REGISTER_TASK_WINDOW(frmMaintainMillagesTownship)

using namespace MillageForm;

namespace {

// One billing's frame: the seven bill lines, the calendar, the escrow notice,
// the telephone and the calendar's "Figure Dates On Mail Date" button. The late
// billing's controls carry "Late" after their prefix.
void BuildBilling(QWidget* window, const QString& late, const QString& caption, double top) {
  // Wide enough for a whole bill line of 50 capitals beside the calendar.
  const double width = 8640;
  // The early billing passes an empty prefix, so its boxes are "txtLine1" and "txtMailDate", but
  // its frame and button take "Early", giving "fraEarlyBilling"; the late billing gives
  // "txtLateLine1" and "fraLateBilling".
  QWidget* frame = Form::Frame(window, "fra" + (late.isEmpty() ? QString("Early") : late) + "Billing", caption, 5385,
                               top, width, 3825);
  const char* calendar[7][2] = {{"MailDate", "Mail Date:"},           {"DiscDate", "Last Day Of Discount:"},
                                {"FaceDate1", "First Day Of Face:"},  {"FaceDate2", "Last Day Of Face:"},
                                {"PenDate", "First Day Of Penalty:"}, {"LastDate", "Last Day To Pay:"},
                                {"TaxDate", "Tax Claim Date:"}};
  for (int i = 0; i < 7; ++i) {
    // Rows start at 300 and are 375 apart, so the seventh row (i = 6) sits at 2550 and ends at
    // 2835, above the escrow row at 2940.
    const double y = 300 + i * 375;
    const QString line = late + "Line" + QString::number(i + 1);
    RightLabel(frame, "lbl" + line, "Line " + QString::number(i + 1) + ":", 120, y, 540, 255);
    // The bill line box is width - 3480 = 5160 wide and takes up to 50 characters; the date column
    // starts at width - 2730 = 5910.
    Form::TextBox(frame, "txt" + line, 690, y, width - 3480, 285, 50);
    RightLabel(frame, "lbl" + late + calendar[i][0], calendar[i][1], width - 2730, y, 1605, 255);
    Form::TextBox(frame, "txt" + late + calendar[i][0], width - 1065, y, 945, 285, 10);
  }
  Form::CheckBox(frame, "chk" + late + "PrintEscrow", "Print: If taxes are escrowed, forward bill to mort. holder.",
                 120, 2940, width - 2700, 255);
  RightLabel(frame, "lbl" + late + "TCPhone", "Phone #:", width - 2340, 2940, 750, 255);
  Form::TextBox(frame, "txt" + late + "TCPhone", width - 1545, 2940, 1425, 285, 14);
  Form::Button(frame, "cmdCalcDates" + (late.isEmpty() ? QString("Early") : late), "Figure Dates On Mail Date",
               width - 3000, 3300, 2880, 375);
}

// Builds one body's early/late choice, for example "fraBillTwp" holding "optBillTwpEarly" and
// "optBillTwpLate".
void BuildTimeFrame(QWidget* window, const QString& body, const QString& caption, double left) {
  QWidget* frame = Form::Frame(window, "fraBill" + body, caption + " Billing Time Frame", left, 120, 2550, 855);
  Form::Option(frame, "optBill" + body + "Early", "Bill " + caption + " Early", 120, 270, 2310, 255);
  Form::Option(frame, "optBill" + body + "Late", "Bill " + caption + " Late", 120, 540, 2310, 255);
}

// Yields the seven bill lines, then the seven dates in the calendar table's order, then the phone,
// the escrow box and the button, for the same prefix that BuildBilling was given.
QStringList BillingTabOrder(const QString& late) {
  QStringList names;
  for (int i = 1; i <= 7; ++i) names << "txt" + late + "Line" + QString::number(i);
  for (const char* d : {"MailDate", "DiscDate", "FaceDate1", "FaceDate2", "PenDate", "LastDate", "TaxDate"})
    names << "txt" + late + d;
  names << "txt" + late + "TCPhone"
        << "chk" + late + "PrintEscrow"
        << "cmdCalcDates" + (late.isEmpty() ? QString("Early") : late);
  return names;
}

}  // namespace

frmMaintainMillagesTownship::frmMaintainMillagesTownship()
    : MillageWindow(TownshipMillageLayout(), {.name = "frmMaintainMillagesTownship",
                                              .caption = "Maintain Township/Borough/City Millages",
                                              .outerWidth = 14265,
                                              .outerHeight = 10050,
                                              .raise = 250,
                                              .printOrientation = PageOrientation::Landscape,
                                              .firstBox = "txtTMR",
                                              .heading = "lblTwpBoro"}) {
  Form::Label(this, "lblTwpBoro", "", 240, 120, 5055, 255);

  // All three rate grids get this same value.
  const double widen = 420;
  // The township grid spells out its names because they follow no single letter pattern: the
  // library rate is "txtLMR", the discount is "txtPCTD", and it has no tax-name boxes.
  BuildRateGrid(Form::Frame(this, "fraTwpMillages", "Township/Borough/City Millages", 120, 480, 5175, 2535),
                {.names = "Twp",
                 .captions = "Twp/Boro/City",
                 .rate = "txtTMR",
                 .discount = "txtTD",
                 .penalty = "txtTP",
                 .specialTaxCaption = "County Library:",
                 .specRate = "txtLMR",
                 .taxNameLabel = "",
                 .taxName = "",
                 .pcRate = "txtTPC",
                 .pcDiscount = "txtPCTD",
                 .pcPenalty = "txtPCTP",
                 .occuRate = "txtTMO",
                 .widen = widen});
  // Each frame is 2535 tall with a 60 gap between them: 480 + 2535 + 60 = 3075, and 3075 + 2535 +
  // 60 = 5670.
  for (const auto& [body, top] : {std::pair{QString("County"), 3075.0}, std::pair{QString("School"), 5670.0}}) {
    const QString p = body.left(1);  // C or S
    // For "County" the names come out as txtCMR, txtCD, txtC1MR, txtCPC and txtPCCD.
    BuildRateGrid(Form::Frame(this, "fra" + body + "Millages", body + " Millages", 120, top, 5175, 2535),
                  {.names = body,
                   .captions = body,
                   .rate = "txt" + p + "MR",
                   .discount = "txt" + p + "D",
                   .penalty = "txt" + p + "P",
                   .specialTaxCaption = body + " " + SpecialTaxShort() + ":",
                   .specRate = "txt" + p + "1MR",
                   .taxNameLabel = "lbl" + p + "TaxName",
                   .taxName = "txt" + p + "1TaxName",
                   .pcRate = "txt" + p + "PC",
                   .pcDiscount = "txtPC" + p + "D",
                   .pcPenalty = "txtPC" + p + "P",
                   .occuRate = "txt" + p + "MO",
                   .widen = widen});
  }
  // This row at 8340 lies below the school frame, which ends at 5670 + 2535 = 8205.
  RightLabel(this, "lblTolerance", "Over / Under Tolerance:", 120, 8340, 1935, 255);
  Form::TextBox(this, "txtTolerance", 2160, 8325, 735, 285, 4);
  RightLabel(this, "lblCertFee", "Certification Fee:", 2985, 8340, 1455, 255);
  Form::TextBox(this, "txtCertFee", 4560, 8325, 735, 285, 4);

  // The commands stand in a row below the late billing, and the billings
  // beside the rates, so that the window fits a 1024x768 screen.
  CommandButtons(
      this, {QPointF(5385, 8970), QPointF(6540, 8970), QPointF(7695, 8970), QPointF(8850, 8970), QPointF(10005, 8970)},
      1035, 375);

  // The frames are 2550 wide and start 3045 apart, with a 495 gap between them.
  BuildTimeFrame(this, "Twp", "Twp/Boro/City", 5385);
  BuildTimeFrame(this, "County", "County", 8430);
  BuildTimeFrame(this, "School", "School", 11475);
  // The early billing starts at 1080, below the time frames that end at 975; the late billing
  // starts at 1080 + 3825 + 120 = 5025 and ends at 8850, above the commands at 8970.
  BuildBilling(this, "", "&Early Billing", 1080);
  BuildBilling(this, "Late", "&Late Billing", 5025);

  // Starts with the township rate boxes, then the township and county time-frame options.
  QStringList tabOrder = {"txtTMR",
                          "txtTD",
                          "txtTP",
                          "txtLMR",
                          "txtTPC",
                          "txtTMO",
                          "txtPCTD",
                          "txtPCTP",
                          "optBillTwpEarly",
                          "optBillTwpLate",
                          "optBillCountyEarly",
                          "optBillCountyLate"};
  tabOrder << BillingTabOrder("") << BillingTabOrder("Late")
           << QStringList{"txtTolerance",   "txtCertFee",     "cmdAccept", "cmdReset",
                          "cmdClearScreen", "cmdPrintScreen", "cmdExit"};
  finishBuilding(tabOrder);
}
