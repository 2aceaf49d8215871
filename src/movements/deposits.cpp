// The deposit identifier's check and the settlement, on SCARICO.
#include "movements/deposits.h"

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

bool sameIdent(const std::string& ident)
{
    return rtrimmed(data::FIELDGET("ACCONTO").text()) == rtrimmed(ident);
}

} // namespace

bool depositTakenToday(const std::string& ident)
{
    data::TableGuard guard;
    openSalesLocked();
    // Only today's movements: the date index reads them and no others.
    const Value today(platform::clock().today());
    data::ORDSCOPE(0, today);
    data::ORDSCOPE(1, today);
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
        if (sameIdent(ident)) return true;
    return false;
}

int settleDeposit(const std::string& ident, Date day)
{
    // An empty identifier names no deposit: it would match the ordinary sales.
    if (rtrimmed(ident).empty()) return 0;
    data::TableGuard guard;
    openSalesLocked();
    // Record order: a movement moved to today by the write below moves in the
    // date index too, and must not be met again.
    data::ORDSETFOCUS("");
    std::vector<uint32_t> found;
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
        if (data::FIELDGET("DATA").date() == day && sameIdent(ident)) found.push_back(data::RECNO());
    const Value today(platform::clock().today());
    for (uint32_t recno : found) {
        data::DBGOTO(recno);
        data::FIELDPUT("DATA", today);
        data::FIELDPUT("ACCONTO", Value(std::string()));
    }
    data::DBCOMMIT();
    return int(found.size());
}

} // namespace velt::movements
