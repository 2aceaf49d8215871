// Four weeks of demo trade through the movements' own writes.
#include "shell/demo/demomoves.h"

#include "data/tables.h"
#include "movements/carico.h"
#include "movements/counter_receipt.h"
#include "movements/counter_sale.h"
#include "movements/deposits.h"
#include "platform/clock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velt::demo {

namespace {

// A fixed-seed generator: the same trade every time.
struct Lcg {
    uint32_t s = 20261128u;
    uint32_t next() { s = s * 1664525u + 1013904223u; return s >> 8; }
    int below(int n) { return int(next() % uint32_t(n)); }
};

struct Stocked {
    std::string codneg, descrizio;
    double preven = 0;
    int giacenza = 0, scorta = 0;
};

std::vector<Stocked> readArticles()
{
    std::vector<Stocked> out;
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true, true);
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
        out.push_back({data::FIELDGET("CODNEG").text(), data::FIELDGET("DESCRIZIO").text(),
                       data::FIELDGET("PREVEN").number(), int(data::FIELDGET("GIACENZA").number()),
                       int(data::FIELDGET("SCORTA").number())});
    return out;
}

constexpr int kDays = 28;
// The deposit settled a week after its sale, and the one still open.
constexpr int kSettledSaleDay = 12, kSettlementDay = 5, kOpenSaleDay = 3;
const char* const kSettledIdent = "ROSSI M.";
const char* const kOpenIdent = "BIANCHI L.";

// Loads goods of an article as the load form does; false when refused
// (the stock would pass what the field holds).
bool load(Stocked& a, int quantity)
{
    movements::LoadValues v;
    v.codneg = Value(a.codneg);
    v.descri = Value(a.descrizio);
    v.prezzo = Value(a.preven);
    v.giacen = Value(double(a.giacenza));
    v.quant = Value(double(quantity));
    if (movements::loadStock(v) != movements::LoadResult::Loaded) return false;
    a.giacenza += quantity;
    return true;
}

// The goods that came in on a load day: some of the articles at or below
// their minimum, and a few others.
void loadDay(std::vector<Stocked>& arts, Lcg& rng)
{
    int loads = 0;
    for (Stocked& a : arts) {
        if (loads >= 8) break;
        if (a.giacenza > a.scorta || rng.below(3) != 0) continue;
        loads += load(a, 12 + rng.below(25));
    }
    for (int i = 0; i < 3; ++i) load(arts[size_t(rng.below(int(arts.size())))], 6 + rng.below(19));
}

// One receipt's rows: articles in stock, mostly one piece at the plain
// price, now and then a quantity or a discount with the counter's rounding.
std::vector<movements::SaleRow> receiptRows(std::vector<Stocked>& arts, Lcg& rng, const std::string& deposit)
{
    std::vector<movements::SaleRow> rows;
    const int count = 1 + rng.below(4);
    for (int tries = 0; int(rows.size()) < count && tries < 40; ++tries) {
        Stocked& a = arts[size_t(rng.below(int(arts.size())))];
        const int q = rng.below(5) == 0 ? 2 + rng.below(2) : 1;
        if (a.giacenza < q) continue;
        movements::SaleRow r;
        r.codice = a.codneg;
        r.descrizio = a.descrizio;
        r.prezzo = a.preven;
        r.quantita = q;
        r.sconto = rng.below(8) == 0 ? 10 : 0;
        r.totale = (q == 1 && r.sconto == 0) ? a.preven : movements::rowTotal(q, a.preven, r.sconto);
        // The counter stamps the deposit identifier on the rows present.
        r.acconto = deposit;
        a.giacenza -= q;
        rows.push_back(r);
    }
    return rows;
}

} // namespace

void fillDemoMovements()
{
    std::vector<Stocked> arts = readArticles();
    if (arts.empty()) return;
    const Date today = platform::clock().today();
    auto owned = std::make_unique<platform::FixedClock>(today);
    platform::FixedClock& clock = *owned;
    platform::setClock(std::move(owned));

    Lcg rng;
    for (int back = kDays; back >= 1; --back) {
        const Date day = today.addDays(-back);
        clock.set(day, 9 * 360000);
        if (day.dow() == 1) continue;  // Sunday: closed
        if (day.dow() == 2 || day.dow() == 5) loadDay(arts, rng);
        if (back == kSettlementDay) movements::settleDeposit(kSettledIdent, today.addDays(-kSettledSaleDay));
        const int receipts = 5 + rng.below(7);
        for (int i = 0; i < receipts; ++i) {
            std::string deposit;
            if (i == 2 && back == kSettledSaleDay) deposit = kSettledIdent;
            if (i == 1 && back == kOpenSaleDay) deposit = kOpenIdent;
            clock.set(day, (9 + i) * 360000 + rng.below(300000));
            const std::vector<movements::SaleRow> rows = receiptRows(arts, rng, deposit);
            if (rows.empty()) continue;
            movements::confirmSale(rows, rng.below(10) < 6);
        }
    }
    clock.set(today, 0);
}

} // namespace velt::demo
