// BARREART: the current article joins the label list ETICHETT with a number
// of labels. The list's table is made on first use, under the system lock.
#include "articles/articles.h"

#include "data/ondemand.h"
#include "data/tables.h"
#include "ui/asknumber.h"

namespace velt::articles {

void BARREART()
{
    const std::optional<double> labels = ASKNUMBER({"BARREART", "quant", "999", false, true}, 0);
    if (!labels) return;
    // Its failure has been reported, its files erased.
    if (!data::CREATEONDEMAND("ETICHETT")) return;

    const Value code = data::FIELDGET("CODNEG"), descr = data::FIELDGET("DESCRIZIO");
    const Value brand = data::FIELDGET("MARCA"), price = data::FIELDGET("PREVEN");
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ETICHETT", "ETICHETT_BA", true);
    data::ORDADD("ETICHETT");
    data::DBAPP();
    data::FIELDPUT("CODICE", code);
    data::FIELDPUT("DESCRIZIO", descr);
    data::FIELDPUT("MARCA", brand);
    data::FIELDPUT("PREZZO", price);
    data::FIELDPUT("BARRE", Value(*labels));
    data::DBCOMMIT();
    data::DBUNLOCK();
}

} // namespace velt::articles
