#pragma once
// The printed inventories of the article catalogue, opened in the preview.
//
// INVENTARIO: every article with its prices, supplier, stock and date, in
// description order, ending with the stock's value at purchase and at sale
// prices (price x stock on hand, summed). From the menu it opens ARTICOLI on
// a handle of its own; from the article list (useOpen) it lists the list's
// own table in its order and view (a search's result) and leaves it where
// it stood.
//
// INVGRUPPO: one line per group of articles sharing the same six
// merchandise types, in the order of the types, with the group's stock value
// at purchase and at sale prices, and the totals.
namespace velt::reports {

void INVENTARIO(bool useOpen = false);
void INVGRUPPO();

} // namespace velt::reports
