#pragma once
// The counter's current sale: the private table MOVITMP (one record per sale
// row, in the order the rows were added) and the arithmetic on its rows.
//
// The table lives in the private temporary directory, opened exclusively in
// a slot of its own under the alias MOVITMP, with one index of constant key
// (so rows read in entry order) that leaves deleted rows out. SaleTable
// creates it (replacing a file left by a crashed run), and on destruction
// closes it and erases both files; rows not confirmed are lost with it.
//
// The row functions work on the MOVITMP slot whatever slot is current and
// select the caller's slot again.
#include "data/dictionary.h"

#include <string>
#include <vector>

namespace velt::movements {

inline constexpr const char* kSaleAlias = "MOVITMP";

// CODICE C13, DESCRIZIO C40, QUANTITA N2, SCONTO N2, PREZZO N6.2,
// TOTALE N8.2, ACCONTO C10.
const data::Structure& saleStructure();

class SaleTable {
public:
    // Creates and opens MOVITMP (the new slot becomes current). When the
    // table cannot be made, the cause has been shown and the error
    // propagates: the counter does not open.
    SaleTable();
    ~SaleTable();
    SaleTable(const SaleTable&) = delete;
    SaleTable& operator=(const SaleTable&) = delete;

    const std::string& tableFile() const { return dbf_; }
    const std::string& indexFile() const { return ntx_; }

private:
    std::string dbf_, ntx_;
};

// The row total after a change of quantity or discount:
// s × R(|q| × prezzo × (100 − sconto) / 100 + 0.049), R rounding to one
// decimal with halves away from zero, s the sign of q. The discounted amount
// goes up to the next ten cents, unless it passes one by less than 0.001.
double rowTotal(double quantita, double prezzo, double sconto);

struct SaleRow {
    std::string codice, descrizio;  // as stored (blank-padded)
    double quantita = 1, sconto = 0, prezzo = 0, totale = 0;
    std::string acconto;
};

// Appends a row: quantity 1, no discount, total = price (unrounded).
void addSaleRow(const std::string& codice, const std::string& descrizio, double prezzo);
// The current row (MOVITMP at its end: an empty row, false).
bool currentSaleRow(SaleRow& row);
// True while the current sale has a current row.
bool saleHasRow();
// Sum of TOTALE over the current sale; the current row stays where it was.
double TOTGEN();
// Every row, in entry order (the current row stays where it was).
std::vector<SaleRow> saleRows();
// Removes every row.
void emptySale();
// Writes the deposit identifier into every row present now (an empty one
// clears them); the current row stays where it was.
void stampDeposit(const std::string& ident);

} // namespace velt::movements
