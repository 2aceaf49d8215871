#pragma once
// The stock load's working values and its write, apart from the form: the
// load form (carico.cpp) shows and edits the values, loadStock raises the
// article's stock and records the movements.
//
// The limits come from the tables: GIACENZA holds three digits (a load may
// raise it to 999 at most) and a movement's QUANTITA two, so a load of more
// than 99 pieces is recorded as several movements of at most 99 pieces each.
#include "util/value.h"

#include <functional>
#include <string>
#include <vector>

namespace velt::movements {

// The five values the form keeps between its showings.
struct LoadValues {
    Value codneg = std::string(13, ' ');
    Value descri = std::string(40, ' ');
    Value prezzo = 0.0;
    Value giacen = 0.0;
    Value quant = 0.0;

    // Blank code, empty description, price, stock and quantity 0.
    void reset() { *this = LoadValues(); }
};

enum class LoadResult {
    Loaded,    // stock raised and movements appended
    NotFound,  // no article has the code: nothing written
    TooMuch,   // the stock would pass 999: nothing written
};

// Raises the stock of the article with v.codneg by v.quant and appends its
// load movements, dated today, with the form's description and price.
// The stock is checked once before the record lock and again under it, on
// the record as it is then. Opens ARTICOLI and CARICO on handles of its own
// and selects the caller's slot again. Disk and file errors propagate as
// VeltErrors; nothing is then left changed (see carico_write.cpp).
LoadResult loadStock(const LoadValues& v);

// The movement quantities of a load: 150 -> {99, 51}, 99 -> {99}.
std::vector<int> movementPieces(int quantity);

// Tests: runs between the first stock check and the record lock (nullptr
// removes it), so a test can let a second process change the article there.
void setBeforeStockLockHook(std::function<void()> hook);

} // namespace velt::movements
