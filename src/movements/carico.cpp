// CARICO: the stock load form, shown again after every load until "Fine".
//
// The form edits the working values (LoadValues); each confirmation hands
// them to loadStock (carico_write.cpp). A refusal shows its message and
// brings the form back with the values as typed, a load empties them, and a
// disk or file error (after the error handler's message) brings the form
// back with the values too, nothing having been written.
#include "movements/carico.h"
#include "movements/movements.h"

#include "articles/articles.h"
#include "data/tables.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/errorsys.h"
#include "ui/popmsg.h"
#include "ui/tget.h"

namespace velt::movements {

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The code field's own check on confirmation.
bool codeAcceptable(TGET& field) { return !blank(field.textValue().text()) && articles::PUTEAN13(field); }

// Shows the form over v; true when it was confirmed.
bool showForm(LoadValues& v)
{
    TDIALOG dlg({.resName = "CARICO"});
    auto never = [] { return false; };

    TGET* code = nullptr;
    // Leaving the code: complete it to EAN-13, then show what the article is.
    auto lookUp = [&](TWINDOW&, TWINDOW*) {
        articles::PUTEAN13(*code);
        const ArticleValues a = AARTICOLO(v.codneg.text());
        v.descri = a.descrizio;
        v.prezzo = a.preven;
        v.giacen = a.giacenza;
        REFRESHALL(dlg);
    };
    code = TGET::REDEFINE(101, bindVar(v.codneg), dlg,
                          {.picture = "9999999999999",
                           .valid = [](TCONTROL& c) { return codeAcceptable(static_cast<TGET&>(c)); },
                           .varname = "codneg",
                           .lostFocus = lookUp});
    TGET::REDEFINE(102, bindVar(v.descri), dlg, {.when = never, .varname = "descri"});
    TGET::REDEFINE(103, bindVar(v.prezzo), dlg, {.picture = "@ZE 999.99", .when = never, .varname = "prezzo"});
    TGET::REDEFINE(104, bindVar(v.giacen), dlg, {.picture = "@Z 999", .when = never, .varname = "giacen"});
    TGET* quant = COUNTGET(105, bindVar(v.quant), dlg, "quant");

    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    articles::PICKERBUTTON(203, dlg, [&] {
        v.codneg = data::FIELDGET("CODNEG");
        v.descri = data::FIELDGET("DESCRIZIO");
        v.prezzo = data::FIELDGET("PREVEN");
        v.giacen = data::FIELDGET("GIACENZA");
    }, quant);

    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
    return dlg.NRESULT == 1;
}

} // namespace

void CARICO()
{
    LoadValues v;
    while (showForm(v)) {
        LoadResult result = LoadResult::Loaded;
        // A disk or file error has had its message: the form comes back with
        // the values, and nothing was written.
        if (!RECOVER([&] { result = loadStock(v); })) continue;
        switch (result) {
        case LoadResult::NotFound: POPMSG("Codice negozio non trovato.", 1); break;
        case LoadResult::TooMuch: POPMSG("Quantità eccessiva.", 1); break;
        case LoadResult::Loaded: v.reset(); break;
        }
    }
}

} // namespace velt::movements
