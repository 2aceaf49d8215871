#pragma once
// Deposits in the sales table SCARICO. A sale confirmed with a deposit
// identifier (ACCONTO) leaves the stock at once but stays out of the day's
// takings until it is settled; the pair (DATA, ACCONTO) names one deposit,
// so an identifier is free again on another day.
//
// Both functions open SCARICO on a handle of their own, work under the lock
// of the whole table and select the caller's slot again, also when a disk
// or file error goes on to the caller.
#include "util/date.h"

#include <string>

namespace velt::movements {

// True when a movement dated today already carries this identifier (compared
// without trailing blanks). Confirmed sales only: two counters may still give
// one identifier to two current sales.
bool depositTakenToday(const std::string& ident);

// Settles the deposit (ident, day): its movements take today's date and an
// empty identifier, so that they count from today as ordinary sales. Nothing
// else of them changes (number, amounts, cash flag, stock). All or nothing
// through an intent file (data/intent.h), as a sale is. Returns how many
// movements were settled; 0 when no live movement matched.
int settleDeposit(const std::string& ident, Date day);

} // namespace velt::movements
