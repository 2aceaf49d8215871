// The start-up's key counts against the live records of a table.
#include "data/dircheck.h"
#include "data/tables.h"
#include "platform/fs.h"
#include "util/errors.h"

namespace velt::data {

bool indexCountsAgree(const std::string& table, const std::vector<std::string>& indexFiles)
{
    TableGuard guard;
    DBSELECTAREA(0);
    // A read-only data directory (a CD, a share without write rights) is
    // read without the lock: nobody writes there.
    bool writable = true;
    try {
        DBOPEN(false, table, {}, true, false);
    } catch (const VeltError& e) {
        if (e.osCode() != oscode::AccessDenied && e.osCode() != oscode::WriteProtected) throw;
        writable = false;
        DBOPEN(false, table, {}, true, true);
    }
    try {
        for (const std::string& ix : indexFiles) ORDADD(ix);
    } catch (const VeltError&) {
        return false;   // unreadable or damaged: rebuilt like a missing one
    }
    WorkArea& wa = area();
    if (writable) DBLOCK(false);
    uint64_t live = 0;
    wa.scan([&](uint32_t) { live += !DbfTable::isDeleted(wa.buffer()); });
    bool agree = true;
    try {
        for (Order& o : wa.orders()) agree = agree && wa.keyCount(o) == live;
    } catch (const VeltError&) {
        agree = false;
    }
    if (writable) DBUNLOCK();
    return agree;
}

bool indexesAgree(const std::string& table)
{
    const TableSpec* def = findTable(table);
    if (!def) return true;
    std::vector<CheckIssue> issues;
    checkTable(platform::fs::currentDirectory(), *def, issues);
    for (const CheckIssue& i : issues)
        if (i.kind == CheckIssue::Kind::Damage) return false;
    return true;
}

} // namespace velt::data
