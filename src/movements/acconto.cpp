// The deposit keys of the counter: ACCONTO (F2) gives the current sale a
// deposit identifier, RIENTRO (F3) settles a deposit confirmed earlier, and
// STAACC prints the deposit receipt when a sale on deposit is confirmed.
#include "movements/counter.h"
#include "movements/counter_sale.h"
#include "movements/deposits.h"

#include "data/tables.h"
#include "platform/clock.h"
#include "reports/report.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/errorsys.h"
#include "ui/popmsg.h"
#include "ui/tget.h"
#include "util/strfmt.h"

namespace velt::movements {

namespace {

bool filled(TCONTROL& c) { return !ALLTRIM(c.VARGET().text()).empty(); }

// Shows a dialog with Conferma (201) and Annulla (202) whose fields are
// already bound; true when confirmed.
bool confirmed(TDIALOG& dlg)
{
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
    return dlg.NRESULT == 1;
}

} // namespace

void ACCONTO(Counter& c)
{
    if (!saleHasRow()) {
        backToCode(c);
        return;
    }
    // The identifier already on the rows is not shown: the field starts empty.
    Value ident = std::string(10, ' ');
    TDIALOG dlg({.resName = "ACCONTO"});
    TGET::REDEFINE(101, bindVar(ident), dlg, {.varname = "ident"});
    if (confirmed(dlg)) {
        const std::string id = rtrimmed(ident.text());
        bool taken = false;
        // A sales table that cannot be read has had its own message, naming
        // it; the rows stay as they were.
        if (id.empty() || RECOVER([&] { taken = depositTakenToday(id); })) {
            if (taken)
                POPMSG("Identificativo già esistente.", 1);
            else
                stampDeposit(id);
        }
    }
    counterChanged(c);
}

void STAACC()
{
    const std::vector<SaleRow> rows = saleRows();
    // The receipt's movements carry the identifier of the first row: the
    // sale is on deposit exactly when that one has an identifier.
    if (rows.empty() || rtrimmed(rows.front().acconto).empty()) return;
    const std::string id = rtrimmed(rows.front().acconto);

    const int was = data::SELECT();
    data::DBSELECTAREA(kSaleAlias);
    const uint32_t here = data::RECNO();
    data::DBGOTOP();
    {
        using namespace reports;
        TREPORT rpt({.document = "Stampa acconto",
                     .header = {[](TRLINE& l) { return Value(l.SAYHDR("STAMPA ACCONTO")); }, TEXT(""), TEXT(""),
                                TEXT("Id acconto: " + id), TEXT("Data: " + platform::clock().today().toText()),
                                TEXT(""), TEXT("")},
                     .fonts = {{"Arial", 0, -8.5}},
                     .preview = false});
        // MOVITMP's rows have the fields of the sales movements.
        addFieldColumns(rpt, "SCARICO",
                        {{"CODICE", "CODICE"},
                         {"DESCRIZIONE", "DESCRIZIO"},
                         {"QT", "QUANTITA", 3},
                         {"SC", "SCONTO", 3},
                         {"PREZZO", "PREZZO", 7, "@EZ 999.99", "RIGHT"},
                         {"TOTALE", "TOTALE", {}, "@EZ 9,999,999.99", "RIGHT", true}});
        rpt.CGRANDTOTAL = "TOTALE";
        rpt.ACTIVATE();
    }
    data::DBSELECTAREA(kSaleAlias);
    data::DBGOTO(here);
    data::DBSELECTAREA(was);
}

void RIENTRO(Counter& c)
{
    Value ident = std::string(10, ' '), day = Date();
    TDIALOG dlg({.resName = "RIENTRO"});
    TGET::REDEFINE(101, bindVar(ident), dlg, {.valid = filled, .varname = "ident"});
    TGET::REDEFINE(102, bindVar(day), dlg,
                   {.valid = [](TCONTROL& t) { return !t.VARGET().date().isEmpty(); }, .varname = "data"});
    if (confirmed(dlg)) {
        int settled = -1;
        if (RECOVER([&] { settled = settleDeposit(ident.text(), day.date()); }) && settled == 0)
            POPMSG("Identificativo non trovato.", 1);
    }
    backToCode(c);
}

} // namespace velt::movements
