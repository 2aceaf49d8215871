// Creation of a missing table on demand (see ondemand.h).
#include "data/ondemand.h"

#include "data/dictionary.h"
#include "data/notify.h"
#include "data/tables.h"
#include "platform/fs.h"
#include "util/errors.h"

namespace velt::data {

namespace {

void create(const TableSpec& t)
{
    TableGuard guard;
    DBSELECTAREA(0);
    DBGEN(t.name, t.fields);
    DBOPEN(false, t.name, t.name, false);
    for (const IndexFile& ix : t.indexes) ORDBUILD(ix.file, ix.keyText);
}

// Erases what the creation may have left. A file that cannot be erased
// stays: the failure that stopped the creation is the one reported.
void erase(const TableSpec& t)
{
    std::vector<std::string> files{tablePath(t.name)};
    for (const IndexFile& ix : t.indexes) files.push_back(indexPath(ix.file));
    for (const std::string& f : files) {
        try {
            platform::fs::removeFile(f);
        } catch (const VeltError&) {
        }
    }
}

} // namespace

bool CREATEONDEMAND(const std::string& table)
{
    const TableSpec* t = findTable(table);
    if (!t) throw reportError("Archivio sconosciuto: " + table);
    SLOCK();
    bool ok = true;
    try {
        if (!platform::fs::exists(tablePath(t->name))) create(*t);
    } catch (const VeltError& e) {
        ok = false;
        erase(*t);
        try {
            notifier().error(e);
        } catch (const Abandon&) {
            // The message has been shown; the caller ends its operation.
        }
    } catch (const Abandon&) {
        // A disk check of the creation has told the user already.
        ok = false;
        erase(*t);
    }
    SUNLOCK();
    return ok;
}

} // namespace velt::data
