// Writing a confirmed sale: stock under record locks, receipt under the
// table lock.
#include "movements/counter_receipt.h"

#include "data/tables.h"
#include "platform/clock.h"

#include <algorithm>

namespace velt::movements {

void lowerStock(const std::vector<SaleRow>& rows)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    data::ORDADD("DESCRIZ");
    data::ORDSETFOCUS("CODNEG");
    for (const SaleRow& r : rows) {
        if (!data::DBSEEKEXACT(Value(r.codice))) continue;
        data::DBLOCK(true);
        // Read again under the lock: another till may have sold it meanwhile.
        data::DBSKIP(0);
        double stock = data::FIELDGET("GIACENZA").number() - r.quantita;
        data::FIELDPUT("GIACENZA", Value(std::max(stock, kLowestStock)));
        data::DBCOMMIT();
        data::DBUNLOCK();
    }
}

double nextReceiptNumber()
{
    data::DBGOBOTTOM();
    double newest = data::DBEOF() ? 0 : data::FIELDGET("SCARICO").number();
    const std::string order = data::ORDSETFOCUS("");
    data::DBGOBOTTOM();
    double last = data::DBEOF() ? 0 : data::FIELDGET("SCARICO").number();
    data::ORDSETFOCUS(order);
    return std::max(newest, last) + 1;
}

double writeReceipt(const std::vector<SaleRow>& rows, bool cash)
{
    if (rows.empty()) return 0;
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "SCARICO", "SCARICO", true);
    data::ORDADD("SCARICO");
    data::DBLOCK(false);
    const double number = nextReceiptNumber();
    const Date today = platform::clock().today();
    const std::string acconto = rows.front().acconto;
    for (const SaleRow& r : rows) {
        data::DBAPP();
        data::FIELDPUT("SCARICO", Value(number));
        data::FIELDPUT("DATA", Value(today));
        data::FIELDPUT("CODICE", Value(r.codice));
        data::FIELDPUT("DESCRIZIO", Value(r.descrizio));
        data::FIELDPUT("QUANTITA", Value(r.quantita));
        data::FIELDPUT("SCONTO", Value(r.sconto));
        data::FIELDPUT("PREZZO", Value(r.prezzo));
        data::FIELDPUT("TOTALE", Value(r.totale));
        data::FIELDPUT("CONTANTI", Value(cash));
        data::FIELDPUT("ACCONTO", Value(acconto));
        data::DBCOMMIT();
        data::DBUNLOCK();
    }
    return number;
}

} // namespace velt::movements
