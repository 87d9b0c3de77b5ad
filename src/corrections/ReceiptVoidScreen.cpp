/*
 * Lays out and fills the read-only amount grid shared by the receipt correction windows.
 * BuildAmountLines places each item line from kLines and each total from kTotals in a frame. It
 * keeps the label and box pointers in an AmountLines, with items indexed by Item and totals by
 * position. fill then formats the amounts and sums them by taxing body into three body totals and
 * a grand total. Every box goes through DisplayOnly as it is built, and BuildAmountLines must run
 * before fill, clear or showItem, which use the stored pointers.
 */
#include "corrections/ReceiptVoidScreen.h"

#include <QLabel>
#include <QLineEdit>

#include "shell/Form.h"
#include "core/PublicFunctions.h"

namespace {

// One item line: the Item slot it fills, the object names of its box and label, its caption, and
// its grid cell (column 0 county, 1 municipal, 2 school).
struct Line {
  Item item;
  const char *box, *label, *caption;
  int column, row;
};
// The county and school columns stop before row 3, and the municipal column uses rows 0 to 3, so
// row 4 is free for the body totals in kTotals.
constexpr Line kLines[kItemCount] = {
    {Item::County, "txtCounty", "lblCounty", "County:", 0, 0},
    {Item::Library, "txtLibrary", "lblLibrary", "Library:", 0, 1},
    {Item::CountyDebt, "txtC1Face", "lblC1Face", "County Debt:", 0, 2},
    {Item::Twp, "txtTwp", "lblTwp", "Twp/Boro:", 1, 0},
    {Item::Special1, "txtSpecFace1", "lblSpecFace1", "Special 1:", 1, 1},
    {Item::Special2, "txtSpecFace2", "lblSpecFace2", "Special 2:", 1, 2},
    {Item::Special3, "txtSpecFace3", "lblSpecFace3", "Special 3:", 1, 3},
    {Item::School, "txtSchool", "lblSchool", "School:", 2, 0},
    {Item::SchoolDebt, "txtSch1Face", "lblSch1Face", "School Debt:", 2, 1},
};
struct TotalLine {
  const char *box, *label, *caption;
  int column, row;
};
// The three body totals sit on row 4 under their own columns and the grand total on row 5 of the
// municipal column; this order is the index order of the sums in fill.
constexpr TotalLine kTotals[4] = {
    {"txtCTotal", "lblCTotal", "Tot County:", 0, 4},
    {"txtTTotal", "lblTTotal", "Tot Twp:", 1, 4},
    {"txtSTotal", "lblSTotal", "Tot School:", 2, 4},
    {"txtTotal", "lblTotal", "Grand Total:", 1, 5},
};

}  // namespace

// Walks kTaxItems rather than kLines, so each amount is found by its Item and added to its body's
// slot.
void AmountLines::fill(const std::array<Money, kItemCount>& amounts, const QString& mask) {
  std::array<Money, 4> sums{};
  for (const TaxItem& t : kTaxItems) {
    const Money m = amounts[size_t(t.item)];
    box[size_t(t.item)]->setText(FormatMask(m, mask));
    // County goes to slot 0, Municipal to slot 1, and any other body to slot 2. Example: County
    // 100.00, Library 20.00 and School 50.00 give 120.00, 0.00 and 50.00, then a grand total of
    // 170.00.
    sums[t.body == Body::County ? 0 : t.body == Body::Municipal ? 1 : 2] += m;
  }
  sums[3] = sums[0] + sums[1] + sums[2];
  for (size_t i = 0; i < 4; ++i) total[i]->setText(FormatMask(sums[i], mask));
}

void AmountLines::clear() {
  for (QLineEdit* b : box) b->clear();
  for (QLineEdit* b : total) b->clear();
}

// Only the item's own label and box change; the totals stay as they are.
void AmountLines::showItem(Item item, bool shown) {
  label[size_t(item)]->setVisible(shown);
  box[size_t(item)]->setVisible(shown);
}

AmountLines BuildAmountLines(QWidget* frame, double left, double top, double labelWidth, double boxWidth,
                             double columnWidth, double lineHeight) {
  AmountLines a;
  auto place = [&](const char* boxName, const char* labelName, const char* caption, int column, int row, QLabel*& label,
                   QLineEdit*& box) {
    // Example: column 2, row 1, with left 60, top 120, columnWidth 3140 and lineHeight 340, puts
    // the line at x 6340, y 460.
    const double x = left + column * columnWidth, y = top + row * lineHeight;
    // The label sits 40 below the box top so its text lines up with the box text.
    label =
        Form::Label(frame, QString::fromLatin1(labelName), QString::fromLatin1(caption), x, y + 40, labelWidth, 255);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The box starts 60 past the label's right edge.
    box = Form::TextBox(frame, QString::fromLatin1(boxName), x + labelWidth + 60, y, boxWidth, 315);
    box->setAlignment(Qt::AlignRight);
    DisplayOnly(box);
  };
  for (const Line& l : kLines)
    place(l.box, l.label, l.caption, l.column, l.row, a.label[size_t(l.item)], a.box[size_t(l.item)]);
  for (size_t i = 0; i < 4; ++i)
    place(kTotals[i].box, kTotals[i].label, kTotals[i].caption, kTotals[i].column, kTotals[i].row, a.totalLabel[i],
          a.total[i]);
  return a;
}

void DisplayOnly(QLineEdit* box) {
  box->setEnabled(false);
  // A text longer than the box shows from its start.
  QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
  QFont f = box->font();
  f.setBold(true);
  box->setFont(f);
}

// Only the exact capitals "T" and "B" are matched; any other flag, the empty one included, gives
// "City:".
QString MunicipalCaption(const QString& btFlag) {
  if (btFlag == QLatin1String("T")) return QStringLiteral("Township:");
  if (btFlag == QLatin1String("B")) return QStringLiteral("Borough:");
  return QStringLiteral("City:");
}
