#pragma once
// What confirming the current sale writes to the shared tables: the stock of
// every article sold lowered, and the rows appended to SCARICO as one receipt
// under a new number, read under the lock of the whole sales table, which is
// held until the receipt is in.
//
// It works on tables opened on a slot of its own and selects the caller's
// slot again, also when abandoned.
#include "movements/counter_sale.h"

#include <cstdint>
#include <vector>

namespace velt::movements {

// Stock on hand never goes below this: the field holds no lower number. A
// sale that would take it further is still made and the stock stops here.
inline constexpr double kLowestStock = -99;

// The next receipt number of the SCARICO table open in the current slot
// (index SCARICO active, the table lock held): one more than the larger of
// the number of the newest record in date order and that of the last live
// record in record order; 1 when no live record is left. A deposit settled
// today takes today's date with its old number, so the newest record in
// date order alone could give a number already used.
double nextReceiptNumber();

// Confirms the sale: lowers GIACENZA of the article of every row (exact
// CODNEG; a row matching no article changes nothing) by its quantity, then
// appends the rows as one receipt dated today, with CONTANTI = cash and the
// ACCONTO of the first row on every record; returns the receipt number.
// All or nothing (data/intent.h): ARTICOLI and SCARICO are held under their
// table locks while the sale is planned and made; a failure leaves nothing
// written, so the sale can be confirmed again without lowering the stock
// twice, and a till stopped half way has its sale completed by the next
// start or the next sale or load of any till. Durable when it returns.
double confirmSale(const std::vector<SaleRow>& rows, bool cash);

} // namespace velt::movements
