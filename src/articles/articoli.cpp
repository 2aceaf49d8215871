// ARTICOLI: the catalogue window. The table ARTICOLI is open shared with its
// indexes DESCRIZ, CODNEG and CODFOR for as long as the window is shown; the
// browse follows DESCRIZ, or the filtered view a search has put in its place.
#include "articles/articles.h"
#include "articles/listtitle.h"
#include "data/tables.h"
#include "shell/config/saveto.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/popmsg.h"
#include "ui/wbrowse.h"
#include "util/numfmt.h"

#include <string>

namespace velt::articles {

namespace {

constexpr const char* kAlias = "ARTICOLI";

// Runs `work` with the list's table selected, then selects again the slot
// that was current.
template <class F>
auto inList(F&& work)
{
    return data::INAREA(kAlias, std::forward<F>(work));
}

// The list has a current article (the view is not empty, the cursor not at
// its end).
bool hasArticle()
{
    return inList([] { return !data::DBEOF(); });
}

std::string listTitle()
{
    return inList([] { return articleListTitle(); });
}

// After an edit the cursor is on the article written. When a search view
// is in force and the article does not belong to it (added outside the
// search, or changed so that it no longer matches), the list cannot show
// it: the cursor goes to the view's article that follows it in description
// order, or to the last one.
void keepCursorInView()
{
    if (data::DBEOF() || data::ORDKEYNO() != 0) return;
    data::DBSEEK(data::ORDKEYVAL(), true);
    if (data::DBEOF()) data::DBGOBOTTOM();
}

std::vector<std::string> articleRow(TWBROWSE&)
{
    return {data::FIELDGET("CODNEG").text(), data::FIELDGET("DESCRIZIO").text(), data::FIELDGET("MARCA").text(),
            NSTR(data::FIELDGET("GIACENZA").number(), integerWidth(3, 0)), ""};
}

// A command of another folder, by name (see catalogueCommands).
void runCatalogueCommand(const std::string& name)
{
    const auto it = catalogueCommands().find(name);
    if (it == catalogueCommands().end() || !it->second) return NOTYETAVAILABLE();
    it->second();
}

} // namespace

std::map<std::string, std::function<void()>>& catalogueCommands()
{
    static std::map<std::string, std::function<void()>> commands;
    return commands;
}

void ARTICOLI()
{
    // The commands reached from the list read the label and sheet settings
    // from the list's own set; a file that cannot be read ends the command
    // before anything is shown.
    CommandSettings own;
    loadSettings();

    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", kAlias, true);
    data::ORDADD("DESCRIZ");
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    data::ORDSETFOCUS("DESCRIZ");
    data::DBGOTOP();

    TDIALOG dlg({.caption = listTitle(), .resName = "ARTICOLI"});
    TWBROWSE* browse = nullptr;

    // After every action the rows are read again and the title recounted
    // (after a modification too: the article may have left a search view).
    auto redraw = [&] {
        inList([&] { STABILIZE(*browse); });
        dlg.SETTEXT(listTitle());
    };
    auto edit = [&](bool add) {
        inList([&] {
            ARTICOLO(add);
            keepCursorInView();
        });
        redraw();
    };
    // The commands that act on the article under the cursor.
    auto perArticle = [&](int id, std::function<void()> action) {
        TBUTTON::REDEFINE(id, [action](TBUTTON&) { action(); }, dlg, {}, hasArticle);
    };

    browse = TWBROWSE::REDEFINE(101, articleRow, dlg,
                                {.headers = {"COD. NEGOZIO", "DESCRIZIONE", "MARCA", "GIA", ""},
                                 .sizes = {103, 250, 130, 40, 0},
                                 // whole codes, 40-character descriptions,
                                 // 25-character brands, stock -99 to 999
                                 .fit = {13, 40, 25, 3},
                                 .dblclick = [&](int, int, int, TWBROWSE&) {
                                     if (hasArticle()) edit(false);
                                 }});
    browse->AJUSTIFY = {Justify::Left, Justify::Left, Justify::Left, Justify::Right, Justify::Left};
    browse->BKEYCHAR = KEYSEEKBLOCK();

    TBUTTON::REDEFINE(201, [&](TBUTTON&) {
        dlg.CARGO = 1;
        dlg.END(1);
    }, dlg);
    TBUTTON::REDEFINE(202, [&](TBUTTON&) { edit(true); }, dlg);
    perArticle(203, [&] { edit(false); });
    perArticle(204, [&] {
        inList([] { return data::DELREC(); });
        redraw();
    });
    TBUTTON::REDEFINE(205, [&](TBUTTON&) {
        inList([] { RICERCA(); });
        redraw();
    }, dlg);
    // The per-article operations, with the list's table selected; the rows
    // are read again afterwards (a load changes the stock shown).
    auto operation = [&](std::function<void()> action) {
        return [&redraw, action = std::move(action)] {
            inList(action);
            redraw();
        };
    };
    perArticle(206, operation([] { runCatalogueCommand("INVENTARIO"); }));
    perArticle(207, operation(PREZZO));
    perArticle(208, operation(LISTINO));
    perArticle(209, operation(SOTTOSCORTA));
    perArticle(210, operation(BARREART));
    perArticle(211, operation([] { runCatalogueCommand("CARICO"); }));
    TBUTTON::REDEFINE(212, [](TBUTTON&) { runCatalogueCommand("ETICHETTE"); }, dlg);
    TBUTTON::REDEFINE(213, [&](TBUTTON&) { operation([] { runCatalogueCommand("VARIE"); })(); }, dlg);

    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
}

} // namespace velt::articles
