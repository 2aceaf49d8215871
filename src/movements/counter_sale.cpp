// The current-sale table of the counter and the arithmetic of its rows.
#include "movements/counter_sale.h"

#include "data/tables.h"
#include "platform/fs.h"
#include "util/numround.h"

#include <cmath>

namespace velt::movements {

namespace fs = platform::fs;

namespace {

// Selects MOVITMP for the life of the object, then the caller's slot again.
class InSale {
public:
    InSale() : was_(data::SELECT()) { data::DBSELECTAREA(kSaleAlias); }
    ~InSale() { data::DBSELECTAREA(was_); }
    InSale(const InSale&) = delete;
    InSale& operator=(const InSale&) = delete;

private:
    int was_;
};

std::string inTempDir(const std::string& name)
{
    const std::string& dir = data::privateTempDir();
    return dir.empty() ? name : fs::joinPath(dir, name);
}

SaleRow readRow()
{
    SaleRow r;
    r.codice = data::FIELDGET("CODICE").text();
    r.descrizio = data::FIELDGET("DESCRIZIO").text();
    r.quantita = data::FIELDGET("QUANTITA").number();
    r.sconto = data::FIELDGET("SCONTO").number();
    r.prezzo = data::FIELDGET("PREZZO").number();
    r.totale = data::FIELDGET("TOTALE").number();
    r.acconto = data::FIELDGET("ACCONTO").text();
    return r;
}

// Calls f on every row, in entry order; the current row stays where it was.
template <class F>
void eachRow(F f)
{
    const uint32_t here = data::RECNO();
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) f();
    data::DBGOTO(here);
}

} // namespace

const data::Structure& saleStructure()
{
    static const data::Structure s{{"CODICE", 'C', 13, 0},   {"DESCRIZIO", 'C', 40, 0}, {"QUANTITA", 'N', 2, 0},
                                   {"SCONTO", 'N', 2, 0},    {"PREZZO", 'N', 6, 2},     {"TOTALE", 'N', 8, 2},
                                   {"ACCONTO", 'C', 10, 0}};
    return s;
}

SaleTable::SaleTable()
    : dbf_(data::tablePath(inTempDir("MOVITMP"))), ntx_(data::indexPath(inTempDir("MOVITMP")))
{
    // DBGEN replaces a table left behind by a run that did not end well.
    data::DBGEN(dbf_, saleStructure());
    try {
        data::DBSELECTAREA(0);
        data::DBOPEN(false, dbf_, kSaleAlias, false);
        // A constant key: the rows come in the order they were added.
        data::ORDBUILD(ntx_, "'1'");
    } catch (...) {
        if (data::SELECT(kSaleAlias)) data::DBCLOSE(kSaleAlias);
        fs::removeFile(dbf_);
        fs::removeFile(ntx_);
        throw;
    }
}

SaleTable::~SaleTable()
{
    // Closing may fail on a damaged disk; the files go in any case, and a
    // failure here is not worth more than the one that may be unwinding.
    try {
        if (data::SELECT(kSaleAlias)) data::DBCLOSE(kSaleAlias);
    } catch (...) {
    }
    fs::removeFile(dbf_);
    fs::removeFile(ntx_);
}

double rowTotal(double quantita, double prezzo, double sconto)
{
    double s = quantita > 0 ? 1 : quantita < 0 ? -1 : 0;
    return s * ROUND(std::fabs(quantita) * prezzo * (100 - sconto) / 100 + 0.049, 1);
}

void addSaleRow(const std::string& codice, const std::string& descrizio, double prezzo)
{
    InSale in;
    data::DBAPP();
    data::FIELDPUT("CODICE", Value(codice));
    data::FIELDPUT("DESCRIZIO", Value(descrizio));
    data::FIELDPUT("QUANTITA", Value(1));
    data::FIELDPUT("SCONTO", Value(0));
    data::FIELDPUT("PREZZO", Value(prezzo));
    data::FIELDPUT("TOTALE", Value(prezzo));
    data::DBCOMMIT();
    data::DBUNLOCK();
}

bool currentSaleRow(SaleRow& row)
{
    InSale in;
    if (data::DBEOF()) {
        row = SaleRow{};
        return false;
    }
    row = readRow();
    return true;
}

bool saleHasRow()
{
    InSale in;
    return !data::DBEOF();
}

std::vector<SaleRow> saleRows()
{
    InSale in;
    std::vector<SaleRow> out;
    eachRow([&] { out.push_back(readRow()); });
    return out;
}

double TOTGEN()
{
    // Only the totals are read (from the table, as for every row shown):
    // the counter recomputes this after every code scanned.
    InSale in;
    double sum = 0;
    eachRow([&] { sum += data::FIELDGET("TOTALE").number(); });
    return ROUND(sum, 2);
}

void stampDeposit(const std::string& ident)
{
    InSale in;
    const uint32_t here = data::RECNO();
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) data::FIELDPUT("ACCONTO", Value(ident));
    data::DBCOMMIT();
    data::DBGOTO(here);
}

void emptySale()
{
    InSale in;
    data::_DBZAP();
    data::DBGOTOP();
}

} // namespace velt::movements
