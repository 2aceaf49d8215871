// The row dialogs of the counter: quantity, discount and a total by hand,
// one small dialog of the same layout built by askRowValue.
#include "movements/counter.h"
#include "movements/counter_sale.h"

#include "data/tables.h"
#include "ui/asknumber.h"

namespace velt::movements {

namespace {

constexpr NumberDialog kQuantity{"QUANTITA", "quant", "99", false, true};
constexpr NumberDialog kDiscount{"SCONTO", "scont", "99", false, false};
constexpr NumberDialog kTotal{"TOTALE", "tota", "@E 99,999.99", true, false};

// Writes fields of the current sale row: locked, committed, unlocked.
template <class F>
void writeRow(F fill)
{
    const int was = data::SELECT();
    data::DBSELECTAREA(kSaleAlias);
    data::DBLOCK(true);
    fill();
    data::DBCOMMIT();
    data::DBUNLOCK();
    data::DBSELECTAREA(was);
}

} // namespace

void QUANTITA(Counter& c)
{
    SaleRow row;
    if (currentSaleRow(row)) {
        if (auto q = ASKNUMBER(kQuantity, row.quantita)) {
            writeRow([&] {
                data::FIELDPUT("QUANTITA", Value(*q));
                data::FIELDPUT("TOTALE", Value(rowTotal(*q, row.prezzo, row.sconto)));
            });
        }
    }
    counterChanged(c);
}

void SCONTO(Counter& c)
{
    SaleRow row;
    if (currentSaleRow(row)) {
        if (auto s = ASKNUMBER(kDiscount, row.sconto)) {
            writeRow([&] {
                data::FIELDPUT("SCONTO", Value(*s));
                data::FIELDPUT("TOTALE", Value(rowTotal(row.quantita, row.prezzo, *s)));
            });
        }
    }
    counterChanged(c);
}

void TOTALE(Counter& c)
{
    SaleRow row;
    if (currentSaleRow(row)) {
        if (auto t = ASKNUMBER(kTotal, row.totale))
            writeRow([&] { data::FIELDPUT("TOTALE", Value(*t)); });
    }
    counterChanged(c);
}

} // namespace velt::movements
