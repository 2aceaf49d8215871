// Writing a confirmed sale: the stock of every article sold and the receipt,
// planned under the locks and made all or nothing through an intent file.
#include "movements/counter_receipt.h"

#include "data/intent.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "util/errors.h"

#include <algorithm>
#include <map>

namespace velt::movements {

namespace {

// The stock changes of the sale, planned on ARTICOLI (open in the current
// slot, under its table lock): one per article, the rows of an article
// scanned several times added up. A row whose code matches no article
// changes nothing.
void planStock(data::Intent& intent, const std::vector<SaleRow>& rows)
{
    const int slot = data::SELECT();
    std::vector<uint32_t> order;
    std::map<uint32_t, double> sold;
    for (const SaleRow& r : rows) {
        if (!data::DBSEEKEXACT(Value(r.codice))) continue;
        if (!sold.count(data::RECNO())) order.push_back(data::RECNO());
        sold[data::RECNO()] += r.quantita;
    }
    for (uint32_t recno : order) {
        data::DBGOTO(recno);   // read again under the lock: another till may have sold it meanwhile
        const double was = data::FIELDGET("GIACENZA").number();
        const double now = std::max(was - sold[recno], kLowestStock);
        if (now != was) intent.set(slot, "GIACENZA", Value(now));
    }
}

// The receipt's rows, planned on SCARICO (open in the current slot, under
// its table lock, which keeps the number ours until the rows are in).
double planReceipt(data::Intent& intent, const std::vector<SaleRow>& rows, bool cash)
{
    const double number = nextReceiptNumber();
    const Date today = platform::clock().today();
    const std::string acconto = rows.front().acconto;
    for (const SaleRow& r : rows)
        intent.append(data::SELECT(), {{"SCARICO", Value(number)},
                                       {"DATA", Value(today)},
                                       {"CODICE", Value(r.codice)},
                                       {"DESCRIZIO", Value(r.descrizio)},
                                       {"QUANTITA", Value(r.quantita)},
                                       {"SCONTO", Value(r.sconto)},
                                       {"PREZZO", Value(r.prezzo)},
                                       {"TOTALE", Value(r.totale)},
                                       {"CONTANTI", Value(cash)},
                                       {"ACCONTO", Value(acconto)}});
    return number;
}

} // namespace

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

double confirmSale(const std::vector<SaleRow>& rows, bool cash)
{
    if (rows.empty()) return 0;
    // What a till stopped in the middle of a sale or a load left is made
    // whole before this sale reads any stock.
    data::recoverIntents();
    data::TableGuard guard;
    data::Intent intent("VENDITA");
    // ARTICOLI first, then SCARICO, as every sale does: two sales never
    // wait for each other's second lock.
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    data::ORDADD("DESCRIZ");
    data::ORDSETFOCUS("CODNEG");
    data::DBLOCK(false);
    planStock(intent, rows);
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "SCARICO", "SCARICO", true);
    data::ORDADD("SCARICO");
    data::DBLOCK(false);
    const double number = planReceipt(intent, rows, cash);
    intent.run();
    return number;
}

} // namespace velt::movements
