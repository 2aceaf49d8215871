// The write of one stock load: the article's stock raised under its record
// lock, the load movements appended to CARICO.
//
// The article's record lock is held until the movements are committed, and
// the new stock is written only after them. A failure on the way (CARICO
// missing, disk full ...) therefore puts the old stock back into the record
// before it is closed and removes the movements this load had appended, so
// the form can be shown again with its values and confirmed once more
// without loading the goods twice.
#include "movements/carico.h"

#include "data/tables.h"
#include "platform/clock.h"
#include "util/errors.h"
#include "util/strfmt.h"

#include <cmath>

namespace velt::movements {

namespace {

constexpr int kMaxStock = 999;     // GIACENZA: three digits
constexpr int kMaxMovement = 99;   // CARICO's QUANTITA: two digits

std::function<void()>& beforeLockHook()
{
    static std::function<void()> hook;
    return hook;
}

bool tooMuch(double stock, int quantity) { return stock + quantity > kMaxStock; }

// Appends the movements of the load in the current slot (CARICO), noting
// each record number as soon as it exists so that a failure can take them
// back.
void appendMovements(const LoadValues& v, int quantity, std::vector<uint32_t>& appended)
{
    const Date today = platform::clock().today();
    for (int piece : movementPieces(quantity)) {
        data::DBAPP();
        appended.push_back(data::RECNO());
        data::FIELDPUT("DATA", Value(today));
        data::FIELDPUT("CODICE", v.codneg);
        data::FIELDPUT("DESCRIZIO", v.descri);
        data::FIELDPUT("QUANTITA", Value(double(piece)));
        data::FIELDPUT("PREZZO", v.prezzo);
    }
    data::DBCOMMIT();
    data::DBUNLOCK();
}

// After a failure: flags deleted the movements this load appended. The
// failure that brought us here is the one reported; should the disk refuse
// this too, the records stay and that first report already names the table.
void takeBackMovements(int slot, const std::vector<uint32_t>& appended)
{
    if (slot == 0 || appended.empty()) return;
    try {
        data::DBSELECTAREA(slot);
        for (uint32_t recno : appended) {
            data::DBGOTO(recno);
            data::DBDEL(false);
        }
        data::DBCOMMIT();
    } catch (const VeltError&) {
    }
}

} // namespace

std::vector<int> movementPieces(int quantity)
{
    std::vector<int> pieces;
    for (; quantity > kMaxMovement; quantity -= kMaxMovement) pieces.push_back(kMaxMovement);
    if (quantity > 0) pieces.push_back(quantity);
    return pieces;
}

void setBeforeStockLockHook(std::function<void()> hook) { beforeLockHook() = std::move(hook); }

LoadResult loadStock(const LoadValues& v)
{
    const int quantity = int(std::lround(v.quant.number()));
    const Value code = v.codneg;
    // The form lets no empty load through; nothing may be recorded for one.
    if (quantity <= 0) throw reportError("Quantità di carico non valida: " + std::to_string(quantity));

    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI_CA", true);
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    data::ORDADD("DESCRIZ");
    const int articles = data::SELECT();
    if (!data::DBSEEKEXACT(code)) return LoadResult::NotFound;
    if (tooMuch(data::FIELDGET("GIACENZA").number(), quantity)) return LoadResult::TooMuch;

    if (beforeLockHook()) beforeLockHook()();
    // The lock reads the record again: another till may have changed the
    // article since it was read, so it is checked again as it is now that
    // nobody else can write it.
    data::DBLOCK(true);
    if (data::DELETED() || rtrimmed(data::FIELDGET("CODNEG").text()) != rtrimmed(code.text())) {
        data::DBUNLOCK();
        return LoadResult::NotFound;
    }
    const Value stock = data::FIELDGET("GIACENZA");
    if (tooMuch(stock.number(), quantity)) {
        data::DBUNLOCK();
        return LoadResult::TooMuch;
    }
    data::FIELDPUT("GIACENZA", Value(stock.number() + quantity));

    int movements = 0;
    std::vector<uint32_t> appended;
    try {
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "CARICO", "CARICO_CA", true);
        movements = data::SELECT();
        data::ORDADD("CARICO");
        appendMovements(v, quantity, appended);
        data::DBSELECTAREA(articles);
        data::DBCOMMIT();
    } catch (const VeltError&) {
        data::DBSELECTAREA(articles);
        data::FIELDPUT("GIACENZA", stock);
        takeBackMovements(movements, appended);
        throw;
    }
    // Both are on the disk: closing releases the record lock.
    data::DBCLOSE("ARTICOLI_CA");
    data::DBCLOSE("CARICO_CA");
    return LoadResult::Loaded;
}

} // namespace velt::movements
