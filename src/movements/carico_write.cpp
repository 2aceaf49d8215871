// The write of one stock load: the article's stock raised under its record
// lock and the load movements appended to CARICO under its table lock, all
// or nothing through an intent file (data/intent.h). A failure on the way
// (CARICO missing, disk full ...) leaves nothing written, so the form can be
// shown again with its values and confirmed once more without loading the
// goods twice; a till stopped half way has its load completed by the next
// start or the next sale or load of any till.
#include "movements/carico.h"

#include "data/intent.h"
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

    // What a till stopped in the middle of a sale or a load left is made
    // whole before this load reads the stock.
    data::recoverIntents();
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
    data::Intent intent("CARICO");
    intent.set(articles, "GIACENZA", Value(stock.number() + quantity));
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "CARICO", "CARICO_CA", true);
    data::ORDADD("CARICO");
    data::DBLOCK(false);
    const Date today = platform::clock().today();
    for (int piece : movementPieces(quantity))
        intent.append(data::SELECT(), {{"DATA", Value(today)},
                                       {"CODICE", v.codneg},
                                       {"DESCRIZIO", v.descri},
                                       {"QUANTITA", Value(double(piece))},
                                       {"PREZZO", v.prezzo}});
    intent.run();
    data::DBCLOSE("ARTICOLI_CA");
    data::DBCLOSE("CARICO_CA");
    return LoadResult::Loaded;
}

} // namespace velt::movements
