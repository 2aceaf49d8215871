// LISTINO and SOTTOSCORTA: the price list and the below-minimum list of the
// articles of the list's view, in its order (description order), printed by
// the report engine into the preview.
#include "articles/articles.h"

#include "data/tables.h"
#include "reports/report.h"

namespace velt::articles {

namespace {

void printArticles(const std::string& document, const std::string& title,
                   const std::vector<reports::FieldColumn>& columns, std::function<bool()> only = {})
{
    reports::TREPORT rpt({.document = document,
                          .header = reports::TREPORT::STDHEADER(title),
                          .fonts = {{"Arial", 0, -8.5}},
                          .preview = true});
    reports::addFieldColumns(rpt, "ARTICOLI", columns);
    rpt.ACTIVATE({.forCond = std::move(only)});
}

} // namespace

void LISTINO()
{
    printArticles("Stampa listino", "STAMPA LISTINO",
                  {{"CODICE NEG.", "CODNEG"},
                   {"DESCRIZIONE", "DESCRIZIO", 23},
                   {"MARCA", "MARCA", 13},
                   {"FORNITORE", "FORNITORE", 12},
                   {"PR. VEN.", "PREVEN", {}, "@EZ 999.99", "RIGHT"},
                   {"GIA", "GIACENZA", {}, {}, "RIGHT"},
                   {"SCO", "SCORTA", 4, {}, "RIGHT"},
                   {"DATA", "DATA"}});
}

void SOTTOSCORTA()
{
    // Stock equal to the minimum is not below it.
    printArticles("Stampa articoli sottoscorta", "STAMPA ARTICOLI SOTTOSCORTA",
                  {{"CODICE FOR.", "CODFOR"},
                   {"DESCRIZIONE", "DESCRIZIO", 25},
                   {"MARCA", "MARCA", 17},
                   {"PR.ACQ.", "PREACQ", {}, "@EZ 999.99", "RIGHT"},
                   {"FORNITORE", "FORNITORE", 20},
                   {"GIA", "GIACENZA", {}, {}, "RIGHT"}},
                  [] { return data::FIELDGET("GIACENZA").number() < data::FIELDGET("SCORTA").number(); });
}

} // namespace velt::articles
