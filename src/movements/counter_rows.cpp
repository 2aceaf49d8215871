// The row dialogs of the counter: quantity, discount and a total by hand,
// one small dialog of the same layout built by askRowValue.
#include "movements/counter.h"
#include "movements/counter_sale.h"

#include "data/tables.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/tget.h"

namespace velt::movements {

namespace {

constexpr RowDialog kQuantity{"QUANTITA", "quant", "99", false, true};
constexpr RowDialog kDiscount{"SCONTO", "scont", "99", false, false};
constexpr RowDialog kTotal{"TOTALE", "tota", "@E 99,999.99", true, false};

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

std::optional<double> askRowValue(const RowDialog& form, double initial)
{
    Value v = initial;
    TDIALOG dlg({.resName = form.templateName});
    TGetArgs args{.picture = form.picture, .varname = form.varname};
    // A number field refuses the minus sign while it has the focus, unless
    // its got-focus callback allows it again.
    if (form.minus) args.gotFocus = [](TWINDOW&, TWINDOW*) { TGET::LMINUS = true; };
    if (form.notZero) args.valid = [](TCONTROL& c) { return c.VARGET().number() != 0; };
    TGET::REDEFINE(101, bindVar(v), dlg, args);
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
    if (dlg.NRESULT != 1) return std::nullopt;
    return v.number();
}

void QUANTITA(Counter& c)
{
    SaleRow row;
    if (currentSaleRow(row)) {
        if (auto q = askRowValue(kQuantity, row.quantita)) {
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
        if (auto s = askRowValue(kDiscount, row.sconto)) {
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
        if (auto t = askRowValue(kTotal, row.totale))
            writeRow([&] { data::FIELDPUT("TOTALE", Value(*t)); });
    }
    counterChanged(c);
}

} // namespace velt::movements
