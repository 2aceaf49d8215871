#pragma once
// ETICHETTA: the editor of one row of the label list, over the table and
// record current in the caller (ETICHETT with its index).
namespace velt::labels {

// add: a new row from blank values; otherwise the current row (nothing at
// the end of the list). Shown again with the values typed while the disk is
// full; the row is written only when the form is confirmed.
void ETICHETTA(bool add);

} // namespace velt::labels
