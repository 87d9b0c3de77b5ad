/*
 * Builds the verification window in code: a warning, a Verify button, two halves (real estate and
 * per capita) of count boxes laid out from kRows, and the table and column labels, each with its
 * own count box. The window passes itself to RunVerification and, as its VerifyProgress, receives
 * counted(), working() and waitingForTheFile(). counted() writes each count into the box it finds
 * by object name. working() shows the table and column under way. Both repaint at most about every
 * 100 ms, while waitingForTheFile() repaints at once.
 */
#include "utilities/frmVerifyData.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/Form.h"
#include "shell/TaskWindows.h"
#include "utilities/WindowPlacement.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmVerifyData)

namespace {

// The rows of count boxes: caption, then the real-estate and per-capita count
// and corrected boxes (no corrected box on the first row).
struct CountRow {
  const char* caption;
  // The caption shown in the per-capita half, kept apart from the real-estate caption.
  const char* perCapitaCaption;
  const char* reCount;
  // Null where the row has no corrected box; the layout loop then makes none.
  const char* reCorrected;
  const char* pcCount;
  const char* pcCorrected;
};
// The rows are laid out top to bottom in this order, 420 units apart, starting at 1500.
constexpr CountRow kRows[] = {
    {"Total Bills:", "Total Bills:", "txtREBills", nullptr, "txtPCBills", nullptr},
    {"Adjustments:", "Adjustments:", "txtREAdjustments", "txtREAdjCorrected", "txtPCAdjustments", "txtPCAdjCorrected"},
    {"Address Changes:", "Address Changes:", "txtREAddresses", "txtREAddrCorrected", "txtPCAddresses",
     "txtPCAddrCorrected"},
    {"Receipts:", "Receipts:", "txtREReceipts", "txtRERecCorrected", "txtPCReceipts", "txtPCRecCorrected"},
    {"Receipts Cross Ref:", "Receipts Cross Ref:", "txtREReceipts2", "txtRERecCorrected2", "txtPCReceipts2",
     "txtPCRecCorrected2"},
    {"Adjustments Cross Ref:", "Adjudtments Cross Ref:", "txtREAdjustments2", "txtREAdjCorrected2", "txtPCAdjustments2",
     "txtPCAdjCorrected2"},
    {"Distributions:", "Distributions:", "txtREDistributions", "txtREDisbCorrected", "txtPCDistributions",
     "txtPCDisbCorrected"},
};

// Every count box starts at "0", read-only, right-aligned and 315 units high; box() finds it later
// by its object name.
QLineEdit* countBox(QWidget* parent, const char* name, double left, double top, double width) {
  auto* b = Form::TextBox(parent, QString::fromLatin1(name), left, top, width, 315);
  b->setText(QStringLiteral("0"));
  b->setReadOnly(true);
  b->setAlignment(Qt::AlignRight);
  return b;
}

}  // namespace

frmVerifyData::frmVerifyData() {
  setWindowTitle(QString::fromLatin1(kVerifyTitle));
  Form::SetOuterSize(this, 8600, 6330);
  auto* warning = Form::Label(
      this, QStringLiteral("lblWarning"),
      QStringLiteral("IT IS HIGHLY RECOMMENDED THAT YOU BACK UP YOUR DATABASE BEFORE RUNNING THIS UTILITY.  To "
                     "backup, Select \"BACKUP DATABASE\" from the \"UTILITIES\" menu."),
      240, 180, 6360, 855);
  warning->setWordWrap(true);
  auto* verify = Form::Button(this, QStringLiteral("cmdVerify"), QStringLiteral("&Verify Data"), 6840, 240, 1575, 495);
  connect(verify, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The data could not be verified."), &frmVerifyData::cmdVerify_Click));

  // Each half: the row caption, then the count and the corrected column.
  const double halves[2] = {0, 4200};
  // These are offsets inside a half. For example, the per-capita count box sits at 4200 + 2160 =
  // 6360 and its corrected box at 4200 + 3300 = 7500.
  constexpr double kCaptionWidth = 2100, kCountAt = 2160, kCorrectedAt = 3300;
  const char* headings[2] = {"Real Estate:", "Per Capita:"};
  for (int h = 0; h < 2; ++h) {
    Form::Label(this, QStringLiteral("lblHeading%1").arg(h), QString::fromLatin1(headings[h]), halves[h] + kCountAt,
                1140, 1140, 285);
    Form::Label(this, QStringLiteral("lblCorrected%1").arg(h), QStringLiteral("Corrected:"), halves[h] + kCorrectedAt,
                1140, 960, 285);
  }
  double top = 1500;
  int i = 0;
  for (const CountRow& r : kRows) {
    for (int h = 0; h < 2; ++h) {
      // Each object name carries the row and the half, e.g. lblRow3_1 for the per-capita Receipts
      // caption. The caption is set 15 units below the box top.
      auto* caption = Form::Label(this, QStringLiteral("lblRow%1_%2").arg(i).arg(h),
                                  QString::fromLatin1(h == 0 ? r.caption : r.perCapitaCaption), halves[h], top + 15,
                                  kCaptionWidth, 285);
      caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      countBox(this, h == 0 ? r.reCount : r.pcCount, halves[h] + kCountAt, top, 1000);
      // The Total Bills row has no corrected box in either half.
      if (const char* corrected = h == 0 ? r.reCorrected : r.pcCorrected)
        countBox(this, corrected, halves[h] + kCorrectedAt, top, 780);
    }
    // Seven rows starting at 1500 put the last row at 1500 + 6 × 420 = 4020, above the Data Tables
    // line at 4680.
    top += 420;
    ++i;
  }
  Form::Label(this, QStringLiteral("lblDataTables"), QStringLiteral("Data Tables:"), 60, 4680, 2040, 285)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblTableName = Form::Label(this, QStringLiteral("lblTableName"), QString(), 2160, 4680, 3120, 285);
  // As in the rows, each box sits 15 units above its label's top.
  countBox(this, "txtNullCount", 5400, 4665, 900);
  lblColumnName = Form::Label(this, QStringLiteral("lblColumnName"), QString(), 2160, 5100, 3120, 285);
  countBox(this, "txtNullCount2", 5400, 5085, 900);
  CentreOnFirstShow(this);
}

// Searches all of the window's descendants by object name. Every name that counted() passes is one
// that countBox created.
QLineEdit* frmVerifyData::box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

void frmVerifyData::redraw(bool now) {
  // The numbers move while the run goes on, without repainting for every bill.
  if (!now && lastRedraw_.isValid() && lastRedraw_.elapsed() < 100) return;
  // repaint() paints at once instead of queuing an update.
  repaint();
  lastRedraw_.restart();
}

void frmVerifyData::counted(const VerifyCounts& c) {
  // Only the real-estate boxes and the two data-table boxes are filled; the per-capita boxes keep
  // the "0" they were made with.
  const std::pair<const char*, int> values[] = {
      {"txtREBills", c.bills},
      {"txtREAdjustments", c.adjustments},
      {"txtREAdjCorrected", c.adjCorrected},
      {"txtREAddresses", c.addresses},
      {"txtREAddrCorrected", c.addrCorrected},
      {"txtREReceipts", c.receipts},
      {"txtRERecCorrected", c.recCorrected},
      {"txtREReceipts2", c.receiptsCrossRef},
      {"txtREAdjustments2", c.adjustmentsCrossRef},
      {"txtREAdjCorrected2", c.adjCrossRefCorrected},
      {"txtREDistributions", c.distributions},
      {"txtNullCount", c.tables},
      {"txtNullCount2", c.columns},
  };
  for (const auto& [name, value] : values) box(name)->setText(QString::number(value));
  redraw(false);
}

void frmVerifyData::working(const QString& table, const QString& column) {
  lblTableName->setText(table);
  lblColumnName->setText(column);
  redraw(false);
}

void frmVerifyData::cmdVerify_Click() {
  // One run per window: a message box of the run must not start another.
  auto* verify = findChild<QPushButton*>(QStringLiteral("cmdVerify"));
  // The slot can still be invoked while the button is disabled, so the enabled state is checked
  // here as well as set.
  if (!verify->isEnabled()) return;
  verify->setEnabled(false);
  RunVerification(this, objectName());
  // The window closes once the run returns, whatever the run found.
  close();
}
