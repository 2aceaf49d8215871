// RICERCA1: the article picker (see articles.h). The stock load, the sales
// counter and the barcode sheets take an article from it, each with its own
// `confirmed` action.
#include "articles/articles.h"
#include "articles/listtitle.h"
#include "data/tables.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/wbrowse.h"
#include "util/numfmt.h"

namespace velt::articles {

bool RICERCA1(const std::function<void()>& confirmed)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "RICERCA1", true);
    data::ORDADD("DESCRIZ");
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    const int slot = data::SELECT();

    // The picker has a current article (its view is not at the end).
    auto hasRow = [slot] {
        const int was = data::SELECT();
        data::DBSELECTAREA(slot);
        const bool row = !data::DBEOF();
        data::DBSELECTAREA(was);
        return row;
    };

    TDIALOG dlg({.caption = articleListTitle(), .resName = "RICERCA1"});
    bool chosen = false;
    // Confirms with the selected row; with an empty view there is nothing to
    // hand to the caller and the picker stays open.
    auto confirm = [&] {
        if (!hasRow()) return;
        chosen = true;
        dlg.CARGO = 1;
        dlg.END(1);
    };
    TWBROWSE* browse = TWBROWSE::REDEFINE(
        101,
        [](TWBROWSE&) {
            return std::vector<std::string>{data::FIELDGET("CODNEG").text(), data::FIELDGET("DESCRIZIO").text(),
                                            data::FIELDGET("MARCA").text(),
                                            NSTR(data::FIELDGET("GIACENZA").number(), 3)};
        },
        dlg,
        {.headers = {"CODICE NEGOZIO", "DESCRIZIONE", "MARCA", "GIA"},
         .sizes = {104, 250, 105, 0},
         .fit = {13, 40, 25, 3},
         .dblclick = [&](int, int, int, TWBROWSE&) { confirm(); }});
    browse->AJUSTIFY = {Justify::Left, Justify::Left, Justify::Left, Justify::Right};
    browse->BKEYCHAR = KEYSEEKBLOCK();

    TBUTTON::REDEFINE(201, [&](TBUTTON&) { confirm(); }, dlg);
    CANCELBUTTON(202, dlg);
    TBUTTON::REDEFINE(203, [&](TBUTTON&) {
        data::DBSELECTAREA(slot);
        MOSTRA();
        browse->SETFOCUS();
    }, dlg, {}, hasRow);
    TBUTTON::REDEFINE(204, [&](TBUTTON&) {
        data::DBSELECTAREA(slot);
        RICERCA();
        data::DBSELECTAREA(slot);
        STABILIZE(*browse);
        data::DBSELECTAREA(slot);
        dlg.SETTEXT(articleListTitle());
    }, dlg);

    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});

    if (!chosen) return false;
    data::DBSELECTAREA(slot);
    confirmed();
    return true;
}

TBUTTON* PICKERBUTTON(int id, TDIALOG& dialog, std::function<void()> take, TCONTROL* next)
{
    return TBUTTON::REDEFINE(id, [&dialog, take = std::move(take), next](TBUTTON&) {
        if (!RICERCA1(take)) return;
        REFRESHALL(dialog);
        next->SETFOCUS();
    }, dialog);
}

} // namespace velt::articles
