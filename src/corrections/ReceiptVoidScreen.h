#pragma once
#include <QString>
#include <array>

#include "core/Items.h"

class QLabel;
class QLineEdit;
class QWidget;

// Screen pieces shared by the receipt correction windows (void, reprint and
// the paid-bill refund).

// The nine item lines and the four totals of an amount frame, three columns
// wide: county (County, Library, County Debt), municipal (Twp, Special 1-3)
// and school (School, School Debt), each with its total below, the grand total
// under the municipal column. Every box is display only.
struct AmountLines {
  std::array<QLabel*, kItemCount> label{};   // lblCounty ... lblSpecFace1-3 ... lblSch1Face
  std::array<QLineEdit*, kItemCount> box{};  // txtCounty ... txtSpecFace1-3 ... txtSch1Face
  std::array<QLabel*, 4> totalLabel{};       // lblCTotal, lblTTotal, lblSTotal, lblTotal
  std::array<QLineEdit*, 4> total{};         // txtCTotal, txtTTotal, txtSTotal, txtTotal

  // Shows the item amounts and their body and grand totals with the mask.
  void fill(const std::array<Money, kItemCount>& amounts, const QString& mask);
  void clear();
  void showItem(Item item, bool shown);
  QLabel* itemLabel(Item item) const { return label[size_t(item)]; }
};

// Builds the lines in `frame`: label and box side by side, columns `columnWidth`
// apart from `left`, lines `lineHeight` apart from `top` (twips).
AmountLines BuildAmountLines(QWidget* frame, double left, double top, double labelWidth, double boxWidth,
                             double columnWidth, double lineHeight);

// A display-only box: disabled, its text in bold.
void DisplayOnly(QLineEdit* box);
// "Township:", "Borough:", "City:" by the municipality's BTFlag.
QString MunicipalCaption(const QString& btFlag);
