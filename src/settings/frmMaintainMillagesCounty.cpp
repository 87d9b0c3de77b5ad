/*
 * Builds the county millage window: a heading label for the county name and one rate grid in the
 * County Millages frame, including a special-tax row. The five command buttons sit in two columns,
 * and every box and button gets a tooltip before the tab order goes to finishBuilding. Loading,
 * checking and saving come from MillageWindow through CountyMillageLayout.
 */
#include "settings/frmMaintainMillagesCounty.h"

#include "core/Items.h"
#include "shell/Form.h"
#include "shell/TaskWindows.h"

REGISTER_TASK_WINDOW(frmMaintainMillagesCounty)

using namespace MillageForm;

frmMaintainMillagesCounty::frmMaintainMillagesCounty()
    : MillageWindow(CountyMillageLayout(), {.name = "frmMaintainMillagesCounty",
                                            .caption = "Maintain County Millages",
                                            .outerWidth = 8265,
                                            .outerHeight = 3675,
                                            .raise = 0,
                                            .printOrientation = PageOrientation::Portrait,
                                            .firstBox = "txtCMR",
                                            .heading = "lblCountyName"}) {
  // Empty when built; Form_Activate writes the loaded heading into it because Shape::heading names
  // this label.
  Form::Label(this, "lblCountyName", "", 1800, 120, 3255, 255);
  QWidget* frame = Form::Frame(this, "fraCountyMillages", "County Millages", 240, 600, 5175, 2535);
  // No widen or gap: the labels start at 240 and the per-capita rows sit right under the second
  // rule at 1680.
  BuildRateGrid(frame, {.names = "County",
                        .captions = "County",
                        .rate = "txtCMR",
                        .discount = "txtCD",
                        .penalty = "txtCP",
                        .specialTaxCaption = "County " + SpecialTaxShort() + ":",
                        .specRate = "txtC1MR",
                        .taxNameLabel = "lblCTaxName",
                        .taxName = "txtC1TaxName",
                        .pcRate = "txtCPC",
                        .pcDiscount = "txtPCCD",
                        .pcPenalty = "txtPCCP",
                        .occuRate = "txtCMO"});
  // Accept and Reset stack in the left column at 5640. Clear Screen, Print Screen and Exit sit in
  // the right column at 6960, with one row left free at 1320.
  CommandButtons(
      this, {QPointF(5640, 720), QPointF(5640, 1320), QPointF(6960, 720), QPointF(6960, 1920), QPointF(6960, 2520)},
      1095, 375);

  const std::pair<const char*, const char*> tips[] = {{"txtCMR", "Enter County Real Estate Millage"},
                                                      {"txtCD", "Enter County Discount"},
                                                      {"txtCP", "Enter County Penalty"},
                                                      {"txtC1MR", "Enter County Special Rela Estate Millage"},
                                                      {"txtC1TaxName", "Enter County Special Tax Name"},
                                                      {"txtCPC", "Enter County Per Capita Millage"},
                                                      {"txtCMO", "Enter County Occupation Millage"},
                                                      {"txtPCCD", "Enter County Discount"},
                                                      {"txtPCCP", "Enter County Penalty"},
                                                      {"cmdAccept", "Accept Data"},
                                                      {"cmdReset", "Accept Data"},
                                                      {"cmdClearScreen", "Clear Screen"},
                                                      {"cmdPrintScreen", "Print Screen"},
                                                      {"cmdExit", "Exit"}};
  // Every name here must already exist, since the control is used without a null check.
  for (const auto& [name, tip] : tips) Form::Control<QWidget>(this, name)->setToolTip(tip);

  // The tab order runs through the grid row by row, with the per-capita discount and penalty after
  // the occupation rate, then the buttons.
  finishBuilding({"txtCMR", "txtCD", "txtCP", "txtC1MR", "txtC1TaxName", "txtCPC", "txtCMO", "txtPCCD", "txtPCCP",
                  "cmdAccept", "cmdReset", "cmdClearScreen", "cmdPrintScreen", "cmdExit"});
}
