// CARICOART: the article list's quick load of its current article. The
// quantity goes through the stock load's own write (loadStock): the 999
// check again under the record lock, movements of at most 99 pieces, and
// nothing left written when it fails.
#include "movements/carico.h"
#include "movements/movements.h"

#include "data/tables.h"
#include "ui/asknumber.h"
#include "ui/errorsys.h"
#include "ui/popmsg.h"

namespace velt::movements {

void CARICOART()
{
    LoadValues v;
    v.codneg = data::FIELDGET("CODNEG");
    v.descri = data::FIELDGET("DESCRIZIO");
    v.prezzo = data::FIELDGET("PREVEN");
    double quantity = 0;
    for (;;) {
        const std::optional<double> q = ASKNUMBER({"CARICOART", "quant", "999", false, true}, quantity);
        if (!q) return;
        quantity = *q;
        v.quant = quantity;
        LoadResult result = LoadResult::Loaded;
        // A disk or file error has had its message: the form comes back.
        if (!RECOVER([&] { result = loadStock(v); })) continue;
        switch (result) {
        case LoadResult::Loaded: return;
        case LoadResult::TooMuch: POPMSG("Quantità eccessiva.", 1); break;
        case LoadResult::NotFound: POPMSG("Codice negozio non trovato.", 1); return;
        }
    }
}

} // namespace velt::movements
