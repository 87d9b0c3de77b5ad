/*
 * Derives the item column names and the amount lists from kTaxItems, so every caller sees the same
 * face, discount, penalty order for the nine items. ItemAmounts turns a row's amounts into bind
 * values, negates them, or adds them up per taxing body.
 */
#include "core/Items.h"

QString PayFlagColumn(Body b) { return QString(QChar(BodyLetter(b))) + QStringLiteral("PayFlag"); }
QString DisbNumColumn(Body b) { return QString(QChar(BodyLetter(b))) + QStringLiteral("DisbNum"); }

const QStringList& ItemColumns() {
  // Built once, on the first call, as 27 names: each item's face, discount and penalty in turn.
  static const QStringList columns = [] {
    QStringList c;
    for (const auto& t : kTaxItems) c << t.face << t.discount << t.penalty;
    return c;
  }();
  return columns;
}

QString ItemColumnList(const QString& prefix) {
  QStringList c;
  for (const QString& name : ItemColumns()) c << prefix + name;
  return c.join(QStringLiteral(", "));
}

QVariantList ItemAmounts::values() const {
  QVariantList v;
  for (const auto& x : items) v << x.face.toVariant() << x.discount.toVariant() << x.penalty.toVariant();
  return v;
}

ItemAmounts ItemAmounts::negated() const {
  ItemAmounts n;
  // All three levels of every item change sign.
  for (size_t i = 0; i < items.size(); ++i) n.items[i] = {-items[i].face, -items[i].discount, -items[i].penalty};
  return n;
}

ItemAmount ItemAmounts::bodyTotal(Body body) const {
  ItemAmount sum;
  for (const TaxItem& item : kTaxItems) {
    // Items of other bodies are skipped. Municipal, for example, adds up Twp and the three special
    // items.
    if (item.body != body) continue;
    sum.face += (*this)[item.item].face;
    sum.discount += (*this)[item.item].discount;
    sum.penalty += (*this)[item.item].penalty;
  }
  return sum;
}

// The first four letters of "special" and a point.
QString SpecialTaxShort() { return QStringLiteral("Special").left(4) + QLatin1Char('.'); }
