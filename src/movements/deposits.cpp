// The deposit identifier's check and the settlement, on SCARICO.
#include "movements/deposits.h"

#include "data/intent.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "util/strfmt.h"

#include <cstdint>
#include <vector>

namespace velt::movements {

namespace {

// SCARICO shared in a slot of its own with its date index (kept up to date
// by every write, DATA being its key), under the lock of the whole table.
void openSalesLocked()
{
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "SCARICO", "SCARICO", true);
    data::ORDADD("SCARICO");
    data::DBLOCK(false);
}

// The live movements of `day` carrying the identifier (compared without
// trailing blanks), read through the date index on the table open in the
// current slot; the scope is cleared again.
std::vector<uint32_t> depositMovements(const std::string& ident, Date day)
{
    data::ORDSCOPE(0, Value(day));
    data::ORDSCOPE(1, Value(day));
    std::vector<uint32_t> found;
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
        if (rtrimmed(data::FIELDGET("ACCONTO").text()) == rtrimmed(ident)) found.push_back(data::RECNO());
    data::ORDSCOPE(0, Value());
    data::ORDSCOPE(1, Value());
    return found;
}

} // namespace

bool depositTakenToday(const std::string& ident)
{
    data::TableGuard guard;
    openSalesLocked();
    return !depositMovements(ident, platform::clock().today()).empty();
}

int settleDeposit(const std::string& ident, Date day)
{
    // An empty identifier names no deposit: it would match the ordinary sales.
    if (rtrimmed(ident).empty()) return 0;
    // What a till stopped in the middle of a sale, a load or a settlement
    // left is made whole before this one reads the sales.
    data::recoverIntents();
    data::TableGuard guard;
    openSalesLocked();
    // Noted first: the writes below move the movements in the date index.
    const std::vector<uint32_t> found = depositMovements(ident, day);
    if (found.empty()) return 0;
    // All or nothing, as a sale: planned under the table lock and made
    // through an intent file, so a write refused half way or a till stopped
    // there leaves no deposit with only some of its movements moved.
    data::Intent intent("RIENTRO");
    const Value today(platform::clock().today());
    for (uint32_t recno : found) {
        data::DBGOTO(recno);
        intent.set(data::SELECT(), "DATA", today);
        intent.set(data::SELECT(), "ACCONTO", Value(std::string()));
    }
    intent.run();
    return int(found.size());
}

} // namespace velt::movements
