// INVENTARIO (see inventory.h).
#include "reports/inventory.h"

#include "data/tables.h"
#include "reports/report.h"
#include "util/numfmt.h"
#include "util/numround.h"

#include <optional>

namespace velt::reports {

void INVENTARIO(bool useOpen)
{
    double purchase = 0, sale = 0;
    // Holds a guard only when this function opens its own handle; from the article list nothing is
    // opened or restored, so the list's table, order and view are printed.
    std::optional<data::TableGuard> own;
    if (!useOpen) {
        own.emplace();
        data::DBSELECTAREA(0);
        // A handle of its own under the alias ARTICOLI_IN, in description order.
        data::DBOPEN(false, "ARTICOLI", "ARTICOLI_IN", true);
        data::ORDADD("DESCRIZ");
        data::DBGOTOP();
    }
    TREPORT rpt({.document = "Stampa inventario",
                 .header = TREPORT::STDHEADER("STAMPA INVENTARIO"),
                 .fonts = {{"Arial", 0, -8.5}},
                 .preview = true});
    addFieldColumns(rpt, "ARTICOLI",
                    {{"CODICE NEG.", "CODNEG"},
                     {"DESCRIZIONE", "DESCRIZIO", 23},
                     {"MARCA", "MARCA", 12},
                     {"PR. ACQ.", "PREACQ", {}, "@EZ 999.99", "RIGHT"},
                     {"FORNITORE", "FORNITORE", 11},
                     {"PR. VEN.", "PREVEN", {}, "@EZ 999.99", "RIGHT"},
                     {"GIA", "GIACENZA", {}, {}, "RIGHT"},
                     {"DATA", "DATA", {}, {}, "CENTER"}});
    // beforeLine adds each article's price times stock before its line prints, rounded to cents at
    // each step: 2 pieces at 3.50 add 7.00; end then writes both sums under the purchase and sale
    // price columns, 4 and 6.
    rpt.ACTIVATE({.end =
                      [&] {
                          rpt.STARTLINE();
                          rpt.SAY(1, "TOTALE VALORE");
                          rpt.SAY(4, ENSTR(purchase), 1, 2);
                          rpt.SAY(6, ENSTR(sale), 1, 2);
                      },
                  .beforeLine =
                      [&] {
                          const double stock = data::FIELDGET("GIACENZA").number();
                          purchase = ROUND(purchase + data::FIELDGET("PREACQ").number() * stock, 2);
                          sale = ROUND(sale + data::FIELDGET("PREVEN").number() * stock, 2);
                      }});
}

} // namespace velt::reports
