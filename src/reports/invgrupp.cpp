// INVGRUPPO (see inventory.h).
#include "reports/inventory.h"

#include "data/dictionary.h"
#include "data/tables.h"
#include "reports/report.h"
#include "util/numfmt.h"
#include "util/numround.h"

namespace velt::reports {

namespace {

// TIPO1 to TIPO6 joined with one blank between them (77 characters).
Value groupText()
{
    // The key of a group: two articles share a group only when all six types match.
    std::string text;
    for (int n = 1; n <= 6; ++n) {
        if (n > 1) text += ' ';
        text += data::FIELDGET("TIPO" + std::to_string(n)).text();
    }
    return text;
}

double value(const char* price)
{
    // One article's stock value at one price, rounded to cents: 4 pieces at 1.99 give 7.96.
    return ROUND(data::FIELDGET(price).number() * data::FIELDGET("GIACENZA").number(), 2);
}

} // namespace

void INVGRUPPO()
{
    double groupPurchase = 0, groupSale = 0, totalPurchase = 0, totalSale = 0;
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI_IG", true);
    // The view leaves out deleted articles and orders them by the six types, so each group's
    // articles come together and each group ends once.
    data::DBSETVIEW([] { return !data::DELETED(); }, "!DELETED()", data::kTipiGroupKey);
    data::DBGOTOP();

    TREPORT rpt({.document = "Stampa inventario per gruppo",
                 .header = TREPORT::STDHEADER("STAMPA INVENTARIO PER GRUPPO"),
                 .fonts = {{"Courier New", 0, -10}},
                 .summary = true,
                 .preview = true});
    const std::string amount = "@E 9,999,999.99";
    rpt.ADDCOLUMN({.titles = {TEXT("GRUPPO MERCEOLOGICO")}, .values = {[](TRLINE&) { return groupText(); }},
                   .width = 80});
    rpt.ADDCOLUMN({.titles = {TEXT("VALORE ACQUISTO")}, .values = {[](TRLINE&) { return Value(value("PREACQ")); }},
                   .pictures = {amount}, .width = 16, .align = "RIGHT"});
    rpt.ADDCOLUMN({.titles = {TEXT("VALORE VENDITA")}, .values = {[](TRLINE&) { return Value(value("PREVEN")); }},
                   .pictures = {amount}, .width = 16, .align = "RIGHT"});
    // A group ends where groupText changes from one article to the next.
    rpt.ADDGROUP(groupText, [](TRGROUP& g) { return g.CVALUE.text(); });
    rpt.ACTIVATE({.end =
                      [&] {
                          rpt.STARTLINE();
                          rpt.SAY(1, "TOTALE VALORE");
                          rpt.SAY(2, EZSTR(totalPurchase, 10), 1, 2);
                          rpt.SAY(3, EZSTR(totalSale, 10), 1, 2);
                      },
                  .endGroup =
                      [&] {
                          rpt.LINE();
                          rpt.SAY(2, EZSTR(groupPurchase, 10), 1, 2);
                          rpt.SAY(3, EZSTR(groupSale, 10), 1, 2);
                          totalPurchase = ROUND(totalPurchase + groupPurchase, 2);
                          totalSale = ROUND(totalSale + groupSale, 2);
                          groupPurchase = groupSale = 0;
                      },
                  .beforeLine =
                      [&] {
                          // Added before the line prints, so endGroup sees the whole group:
                          // articles worth 7.50 and 7.96 make a group of 15.46.
                          groupPurchase = ROUND(groupPurchase + value("PREACQ"), 2);
                          groupSale = ROUND(groupSale + value("PREVEN"), 2);
                      }});
}

} // namespace velt::reports
