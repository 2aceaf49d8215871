// Writing a confirmed sale: stock under record locks, receipt under the
// table lock.
#include "movements/counter_receipt.h"

#include "data/tables.h"
#include "platform/clock.h"
#include "util/errors.h"

#include <algorithm>

namespace velt::movements {

namespace {

// What one row took from one article's stock (the floor may make it less
// than the row's quantity), so that a failed confirmation can give it back.
struct Taken {
    uint32_t recno;
    double amount;
};

void openArticles()
{
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    data::ORDADD("DESCRIZ");
    data::ORDSETFOCUS("CODNEG");
}

// Lowers the stock row by row, noting in `taken` each change as soon as it
// is on the disk.
void lowerStock(const std::vector<SaleRow>& rows, std::vector<Taken>& taken)
{
    data::TableGuard guard;
    openArticles();
    for (const SaleRow& r : rows) {
        if (!data::DBSEEKEXACT(Value(r.codice))) continue;
        data::DBLOCK(true); // reads the record again: another till may have sold it meanwhile
        const double was = data::FIELDGET("GIACENZA").number();
        const double now = std::max(was - r.quantita, kLowestStock);
        data::FIELDPUT("GIACENZA", Value(now));
        data::DBCOMMIT();
        data::DBUNLOCK();
        taken.push_back({data::RECNO(), was - now});
    }
}

// After a failure: the stock taken goes back, each under its record lock.
// The failure that brought us here is the one reported; should the disk
// refuse this too, that first report already names the table.
void giveBackStock(const std::vector<Taken>& taken)
{
    if (taken.empty()) return;
    try {
        data::TableGuard guard;
        openArticles();
        for (const Taken& t : taken) {
            data::DBGOTO(t.recno);
            data::DBLOCK(true);
            data::FIELDPUT("GIACENZA", Value(data::FIELDGET("GIACENZA").number() + t.amount));
            data::DBCOMMIT();
            data::DBUNLOCK();
        }
    } catch (const VeltError&) {
    }
}

// Appends the rows as one receipt, noting each record number as soon as the
// record exists.
double writeReceipt(const std::vector<SaleRow>& rows, bool cash, std::vector<uint32_t>& appended)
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
        appended.push_back(data::RECNO());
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

// Flags deleted the records of a receipt that could not be completed.
void takeBackReceipt(const std::vector<uint32_t>& appended)
{
    if (appended.empty()) return;
    try {
        data::TableGuard guard;
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "SCARICO", "SCARICO", true);
        data::ORDADD("SCARICO");
        for (uint32_t recno : appended) {
            data::DBGOTO(recno);
            data::DBDEL(false);
        }
        data::DBCOMMIT();
    } catch (const VeltError&) {
    }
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
    std::vector<Taken> taken;
    std::vector<uint32_t> appended;
    try {
        lowerStock(rows, taken);
        return writeReceipt(rows, cash, appended);
    } catch (const VeltError&) {
        // Nothing half-done stays: the sale is still at the counter and a
        // second confirmation must not lower the stock twice.
        takeBackReceipt(appended);
        giveBackStock(taken);
        throw;
    }
}

} // namespace velt::movements
