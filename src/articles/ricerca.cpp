// RICERCA: the article search dialog, and the search it runs (ricerca.h).
#include "articles/ricerca.h"

#include "articles/articles.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/dialog.h"
#include "ui/popmsg.h"
#include "ui/tget.h"
#include "util/errors.h"
#include "util/strfmt.h"

#include <algorithm>

namespace velt::articles {

namespace {

// trimmed strips blanks on both sides and rtrimmed only trailing ones; the two are used for
// different criteria below.
std::string trimmed(const std::string& s) { return std::string(ALLTRIM(s)); }
std::string rtrimmed(const std::string& s) { return std::string(RTRIM(s)); }

// Positions the table on the article with this code through `index`, then
// lets DESCRIZ control again; when no article has it the cursor goes back to
// where it was and `notFound` is shown.
void seekCode(const char* index, const std::string& code, const char* notFound)
{
    // Remembered so that a failed seek can put the cursor back on the article it was on.
    const uint32_t was = data::RECNO();
    data::ORDSETFOCUS(index);
    const bool found = data::DBSEEKEXACT(Value(code));
    // DESCRIZ is made active again whether the seek found the code or not.
    data::ORDSETFOCUS("DESCRIZ");
    if (!found) {
        data::DBGOTO(was);
        POPMSG(notFound, 1);
    }
}

} // namespace

// Normalises the criteria once into c and captures it by value, so the returned filter keeps its
// own copies after s is gone.
data::ViewCondition articleFilter(const ArticleSearch& s)
{
    struct Crit {
        std::string descr, marca, fornitore;
        int32_t dal = 0, al = 0;
        std::array<std::string, 6> tipo;
        int pDescr = 0, pMarca = 0, pFornit = 0, pData = 0;
        std::array<int, 6> pTipo{};
    } c;
    // Description and brand are trimmed on both sides and matched as substrings; supplier and
    // types are only right-trimmed and compared whole, so leading blanks still count there. For
    // example, a description of "  sc " becomes "SC" and matches "DISCO".
    c.descr = UPPER(trimmed(s.descr));
    c.marca = UPPER(trimmed(s.marca));
    c.fornitore = UPPER(rtrimmed(s.fornitore));
    // A julian value of zero is taken as a bound that was not given.
    c.dal = s.dal.julian();
    c.al = s.al.julian();
    bool any = !c.descr.empty() || !c.marca.empty() || !c.fornitore.empty() || c.dal || c.al;
    for (size_t n = 0; n < 6; ++n) {
        c.tipo[n] = UPPER(rtrimmed(s.tipo[n]));
        any = any || !c.tipo[n].empty();
    }
    // No criterion gives an empty function, which searchArticles tests as false before setting any
    // view.
    if (!any) return {};
    // Field positions are looked up here against the selected table, so the filter must be
    // evaluated on that same table.
    c.pDescr = data::FIELDPOS("DESCRIZIO");
    c.pMarca = data::FIELDPOS("MARCA");
    c.pFornit = data::FIELDPOS("FORNITORE");
    c.pData = data::FIELDPOS("DATA");
    for (size_t n = 0; n < 6; ++n) c.pTipo[n] = data::FIELDPOS("TIPO" + std::to_string(n + 1));

    return [c] {
        if (!c.descr.empty() && UPPER(data::FIELDGET(c.pDescr).text()).find(c.descr) == std::string::npos)
            return false;
        if (!c.marca.empty() && UPPER(data::FIELDGET(c.pMarca).text()).find(c.marca) == std::string::npos)
            return false;
        if (!c.fornitore.empty() && UPPER(RTRIM(data::FIELDGET(c.pFornit).text())) != c.fornitore) return false;
        // Each bound is inclusive and checked only when set; with dal 100 and al 200, a DATA of
        // 200 passes and 201 fails.
        if (c.dal || c.al) {
            const int32_t d = data::FIELDGET(c.pData).date().julian();
            if (c.dal && d < c.dal) return false;
            if (c.al && d > c.al) return false;
        }
        // Each given type is compared only with its own TIPOn field.
        for (size_t n = 0; n < 6; ++n)
            if (!c.tipo[n].empty() && RTRIM(data::FIELDGET(c.pTipo[n]).text()) != c.tipo[n]) return false;
        return true;
    };
}

void searchArticles(const ArticleSearch& s)
{
    // Emptiness is tested on the fully trimmed code, but the seek uses the right-trimmed one, so
    // leading blanks stay in the key sought.
    if (!trimmed(s.codneg).empty()) {
        seekCode("CODNEG", rtrimmed(s.codneg), "Codice negozio non trovato.");
        return;
    }
    if (!trimmed(s.codfor).empty()) {
        seekCode("CODFOR", rtrimmed(s.codfor), "Codice fornitore non trovato.");
        return;
    }
    // The view is set only when the filter holds at least one criterion.
    if (data::ViewCondition filter = articleFilter(s)) data::DBTRYVIEW(filter, "DESCRIZ");
}

void RICERCA()
{
    // The choice boxes are filled before the dialog: each lookup opens and
    // closes a table of its own and selects this one again.
    const std::vector<std::string> suppliers = AFORNIT();
    // ATIPI starts each list with an empty entry, so every type box can be left blank.
    std::array<std::vector<std::string>, 6> types;
    for (int n = 0; n < 6; ++n) types[size_t(n)] = ATIPI(n + 1);

    // Every field starts empty at each opening.
    Value codneg = std::string(13, ' '), codfor = std::string(13, ' ');
    Value descr = std::string(40, ' '), marca = std::string(25, ' ');
    Value fornit = std::string();
    Value dat1 = Date(), dat2 = Date();
    std::array<Value, 6> tipo;
    tipo.fill(Value(std::string()));

    TDIALOG dlg({.resName = "RICERCA"});
    TGET::REDEFINE(101, bindVar(codneg), dlg,
                   {.picture = "9999999999999",
                    .valid = [](TCONTROL& c) {
                        // A blank code is accepted; any other code must pass PUTEAN13, which may
                        // also rewrite the field's text.
                        auto& g = static_cast<TGET&>(c);
                        return ALLTRIM(g.textValue().text()).empty() || PUTEAN13(g);
                    },
                    .varname = "codneg",
                    .lostFocus = [&](TWINDOW& w, TWINDOW*) {
                        // On leaving the field, PUTEAN13 runs whatever the valid check decided,
                        // and the whole dialog is redrawn to show any rewritten code.
                        PUTEAN13(static_cast<TGET&>(w));
                        REFRESHALL(dlg);
                    }});
    TGET::REDEFINE(102, bindVar(codfor), dlg, {.varname = "codfor"});
    TGET::REDEFINE(103, bindVar(descr), dlg, {.varname = "descr"});
    TGET::REDEFINE(104, bindVar(marca), dlg, {.varname = "marca"});
    TCOMBOBOX::REDEFINE(105, bindVar(fornit), dlg, {.items = suppliers, .varname = "fornit"});
    TGET::REDEFINE(112, bindVar(dat1), dlg, {.varname = "dat1"});
    TGET::REDEFINE(113, bindVar(dat2), dlg, {.varname = "dat2"});
    for (int n = 0; n < 6; ++n)
        TCOMBOBOX::REDEFINE(106 + n, bindVar(tipo[size_t(n)]), dlg,
                            {.items = types[size_t(n)], .varname = "tipo" + std::to_string(n + 1)});

    const SearchEnd end = ACTIVATESEARCH(dlg);
    // Showing all articles drops the view, returns to description order and goes to the first
    // article.
    if (end == SearchEnd::All) {
        data::DBCLEARVIEW();
        data::ORDSETFOCUS("DESCRIZ");
        data::DBGOTOP();
        return;
    }
    // Any other ending leaves the table and the cursor as they were.
    if (end != SearchEnd::Confirmed) return;
    // Copies the bound values into the search, with the dates taken as Date and every other field
    // as text.
    ArticleSearch s;
    s.codneg = codneg.text();
    s.codfor = codfor.text();
    s.descr = descr.text();
    s.marca = marca.text();
    s.fornitore = fornit.text();
    s.dal = dat1.date();
    s.al = dat2.date();
    for (size_t n = 0; n < 6; ++n) s.tipo[n] = tipo[n].text();
    searchArticles(s);
}

} // namespace velt::articles
