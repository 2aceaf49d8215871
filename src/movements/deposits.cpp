// The deposit identifier's check and the settlement, on SCARICO.
#include "movements/deposits.h"

#include "data/tables.h"
#include "platform/clock.h"
#include "util/errors.h"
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

// Gives the movements this date and identifier, each committed.
void moveDeposit(const std::vector<uint32_t>& movements, const Value& date, const Value& ident)
{
    for (uint32_t recno : movements) {
        data::DBGOTO(recno);
        data::FIELDPUT("DATA", date);
        data::FIELDPUT("ACCONTO", ident);
        data::DBCOMMIT();
    }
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
    data::TableGuard guard;
    openSalesLocked();
    // Noted first: the writes below move the movements in the date index.
    const std::vector<uint32_t> found = depositMovements(ident, day);
    try {
        moveDeposit(found, Value(platform::clock().today()), Value(std::string()));
    } catch (const VeltError&) {
        // All or nothing: the movements already moved go back, so the
        // deposit stands whole, as the user is told, and can be settled
        // again. Should the disk refuse this too, the failure reported is
        // the first one, which already names the table.
        try {
            moveDeposit(found, Value(day), Value(ident));
        } catch (const VeltError&) {
        }
        throw;
    }
    return int(found.size());
}

} // namespace velt::movements
