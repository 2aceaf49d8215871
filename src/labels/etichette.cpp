// ETICHETTE: the label list window over ETICHETT in description order, the
// total number of labels (TOTALE) and the printing of the sheets (STAETI).
// ETICHETT is opened shared for as long as the window is shown.
#include "labels/labels.h"

#include "data/ondemand.h"
#include "data/tables.h"
#include "labels/etichetta.h"
#include "labels/sheet.h"
#include "reports/report.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/popmsg.h"
#include "ui/tget.h"
#include "ui/wbrowse.h"
#include "util/numfmt.h"

namespace velt::labels {

namespace {

constexpr const char* kAlias = "ETICHETT";

std::vector<std::string> labelRow(TWBROWSE&)
{
    return {data::FIELDGET("CODICE").text(), data::FIELDGET("DESCRIZIO").text(), data::FIELDGET("MARCA").text(),
            ENSTR(data::FIELDGET("PREZZO").number(), enstrWidth(integerWidth(6, 2))),
            NSTR(data::FIELDGET("BARRE").number(), integerWidth(3, 0)), ""};
}

// The total number of labels of the list, from its first row; the current
// row stays. With the form, also shown in its field "nTotale".
double TOTALE(TDIALOG* form = nullptr)
{
    const uint32_t was = data::RECNO();
    double sum = 0;
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) sum += data::FIELDGET("BARRE").number();
    data::DBGOTO(was);
    if (form) {
        CTL(*form, "nTotale")->VARPUT(Value(sum));
        REFRESHALL(*form);
    }
    return sum;
}

// The list itself as a report in the preview, in description order.
void STAMPA()
{
    reports::TREPORT rpt({.document = "Stampa lista etichette",
                          .header = reports::TREPORT::STDHEADER("STAMPA LISTA ETICHETTE"),
                          .fonts = {{"Arial", 0, -10}},
                          .preview = true});
    reports::addFieldColumns(rpt, kAlias,
                             {{"CODICE NEG.", "CODICE"},
                              {"DESCRIZIONE", "DESCRIZIO", 30},
                              {"MARCA", "MARCA", 20},
                              {"PR. VEN.", "PREZZO", {}, "@EZ 999.99"},
                              {"QTA", "BARRE", 4}});
    rpt.ACTIVATE();
}

// Prints every row's labels, sheet after sheet, then offers to empty the
// list.
void STAETI(TWBROWSE& browse)
{
    const uint32_t was = data::RECNO();
    SheetBatch batch;
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
        addLabels(batch, data::FIELDGET("CODICE").text(), data::FIELDGET("DESCRIZIO").text(),
                  long(data::FIELDGET("BARRE").number()));
    if (!batch.empty()) STAMPABARRE(batch);
    data::DBGOTO(was);
    STABILIZE(browse);

    if (!POPMSG("Pulisco la lista?", 2).logical()) return;
    data::DBGOTOP();
    while (!data::DBEOF()) data::DBDEL(false);
    data::DBCOMMIT();
    data::DBGOTOP();
}

} // namespace

void ETICHETTE()
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    if (!data::CREATEONDEMAND(kAlias)) return;
    data::DBOPEN(false, kAlias, kAlias, true);
    data::ORDADD("ETICHETT");
    data::DBGOTOP();

    TDIALOG dlg({.resName = "ETICHETTE"});
    Value total = TOTALE();
    TWBROWSE* browse = nullptr;

    // Every action works on the list's table; afterwards the total is
    // counted again and the rows read again.
    auto act = [&](const std::function<void()>& action) {
        data::DBSELECTAREA(kAlias);
        action();
        data::DBSELECTAREA(kAlias);
        TOTALE(&dlg);
        STABILIZE(*browse);
    };
    auto hasRow = [] {
        const int was = data::SELECT();
        data::DBSELECTAREA(kAlias);
        const bool row = !data::DBEOF();
        data::DBSELECTAREA(was);
        return row;
    };
    auto perRow = [&](int id, std::function<void()> action) {
        TBUTTON::REDEFINE(id, [&, action](TBUTTON&) { act(action); }, dlg, {}, hasRow);
    };

    browse = TWBROWSE::REDEFINE(101, labelRow, dlg,
                                {.headers = {"CODICE NEGOZIO", "DESCRIZIONE", "MARCA", "PREZZO", "QTA", ""},
                                 .sizes = {104, 250, 105, 55, 27, 0},
                                 .dblclick = [&](int, int, int, TWBROWSE&) {
                                     if (hasRow()) act([] { ETICHETTA(false); });
                                 }});
    browse->AJUSTIFY = {Justify::Left, Justify::Left, Justify::Left, Justify::Right, Justify::Right, Justify::Left};
    browse->BKEYCHAR = KEYSEEKBLOCK();
    TGET::REDEFINE(102, bindVar(total), dlg, {.picture = "@E 9,999", .when = [] { return false; }, .varname = "nTotale"});

    TBUTTON::REDEFINE(201, [&](TBUTTON&) {
        dlg.CARGO = 1;
        dlg.END(1);
    }, dlg);
    TBUTTON::REDEFINE(202, [&](TBUTTON&) { act([] { ETICHETTA(true); }); }, dlg);
    perRow(203, [] { ETICHETTA(false); });
    perRow(204, [] { data::DELREC(); });
    perRow(205, [] { STAMPA(); });
    perRow(206, [&] { STAETI(*browse); });

    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
}

} // namespace velt::labels
