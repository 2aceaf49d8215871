// CANCELLA: after one confirmation, deletes every stock-load movement and
// every sale that is not on deposit (ACCONTO not blank), one DBDEL at a time
// so that other tills can go on working between the deletions. Stock on hand
// is not touched.
//
// A disk or file error ends the work after the error handler's message (the
// command's recovery point); the deletions made up to then stay, and the
// table in use is closed by the guard.
#include "data/tables.h"
#include "movements/movements.h"
#include "ui/popmsg.h"

namespace velt::movements {

namespace {

bool onDeposit() { return data::FIELDGET("ACCONTO").text().find_first_not_of(' ') != std::string::npos; }

// Walks the table in date order; DBDEL moves on to the following movement
// itself, a movement that is kept is skipped.
void deleteMovements(const std::string& table, bool (*keep)())
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, table, table + "_CA", true);
    data::ORDADD(table);
    data::DBGOTOP();
    while (!data::DBEOF()) {
        if (keep && keep())
            data::DBSKIP(1);
        else
            data::DBDEL(false);
    }
    data::DBCLOSE(table + "_CA");
}

} // namespace

void CANCELLA()
{
    if (!POPMSG("Confermi la cancellazione completa dei movimenti di carico e scarico?", 2).logical()) return;
    deleteMovements("CARICO", nullptr);
    deleteMovements("SCARICO", onDeposit);
}

} // namespace velt::movements
