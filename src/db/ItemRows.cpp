/*
 * Gathers a row's face, discount and penalty amounts for each entry of kTaxItems.
 */
#include "db/ItemRows.h"

#include "db/Db.h"

ItemAmounts ItemAmountsOf(const Row& row) {
  ItemAmounts a;
  for (const auto& t : kTaxItems) {
    auto& x = a[t.item];
    x.face = row.money(t.face);
    x.discount = row.money(t.discount);
    x.penalty = row.money(t.penalty);
  }
  return a;
}
