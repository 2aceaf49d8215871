#pragma once
// The article search without its dialog: what RICERCA does on "Conferma"
// with the criteria typed, on the article table selected by the caller
// (ARTICOLI with DESCRIZ, CODNEG and CODFOR open, DESCRIZ active). The
// dialog is RICERCA (articles.h); the benchmark times this part alone.
//
// Exactly one search runs, in this order:
//   1. a shop code: seek it through CODNEG, then DESCRIZ controls again (the
//      whole list, a view no longer active) on the article found; when none
//      has it the cursor goes back to the article it was on and "Codice
//      negozio non trovato." is shown;
//   2. else a supplier code: the same through CODFOR ("Codice fornitore non
//      trovato."), landing on the first of the articles that have it;
//   3. else the filter of the other criteria becomes the table's view, in
//      description order, the cursor on its first article. No criterion at
//      all changes nothing.
#include "data/tables.h"
#include "util/date.h"

#include <array>
#include <string>

namespace velt::articles {

struct ArticleSearch {
    std::string codneg, codfor;   // compared as typed (blank padding aside)
    std::string descr, marca;     // contained anywhere, in capitals
    std::string fornitore;        // equal in capitals
    Date dal, al;                 // DATA on or after / on or before
    std::array<std::string, 6> tipo; // TIPO1..6 equal to the name in capitals
};

// The filter of the criteria given in s (code fields ignored), to be
// evaluated with the article record current; an empty function when no
// criterion is given.
data::ViewCondition articleFilter(const ArticleSearch& s);

// Runs the search of s (see above).
void searchArticles(const ArticleSearch& s);

} // namespace velt::articles
