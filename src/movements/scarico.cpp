// SCARICO: the sales counter. A modal dialog over the current-sale table
// MOVITMP: codes typed or scanned into the code field (Enter accepts), the
// list of the sale rows with the grand total, the row dialogs, deletion and
// abandoning of rows, and the confirmation that writes the receipt.
#include "articles/articles.h"
#include "data/tables.h"
#include "movements/counter.h"
#include "movements/counter_receipt.h"
#include "movements/counter_sale.h"
#include "movements/movements.h"
#include "platform/tones.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/errorsys.h"
#include "ui/popmsg.h"
#include "ui/tget.h"
#include "ui/wbrowse.h"
#include "util/numfmt.h"
#include "util/strfmt.h"

#include <QLineEdit>
#include <QWidget>

namespace velt::movements {

namespace {

const std::string kBlankCode(13, ' ');

void selectSale() { data::DBSELECTAREA(kSaleAlias); }

// The caret to the start of the (blank) code field, at once: a scanner's
// next code may already be waiting in the input queue, and a Home key press
// posted behind it would land in the middle of it.
void caretHome(Counter& c)
{
    if (QLineEdit* e = c.code->edit()) e->setCursorPosition(0);
}

struct FoundArticle {
    std::string codneg, descrizio;
    double preven = 0;
};

// The first article, in shop-code order, whose code begins with `text`.
std::optional<FoundArticle> seekArticle(const std::string& text)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("CODNEG");
    if (!data::DBSEEK(Value(text))) return std::nullopt;
    return FoundArticle{data::FIELDGET("CODNEG").text(), data::FIELDGET("DESCRIZIO").text(),
                        data::FIELDGET("PREVEN").number()};
}

std::vector<std::string> saleLine(TWBROWSE&)
{
    return {data::FIELDGET("CODICE").text(),
            data::FIELDGET("DESCRIZIO").text(),
            NSTR(data::FIELDGET("QUANTITA").number(), integerWidth(2, 0)),
            ZSTR(data::FIELDGET("SCONTO").number(), integerWidth(2, 0)),
            ENSTR(data::FIELDGET("PREZZO").number(), enstrWidth(integerWidth(6, 2))),
            ENSTR(data::FIELDGET("TOTALE").number(), enstrWidth(integerWidth(8, 2))),
            ""};
}

bool plainKey(int flags) { return !(flags & (Qt::ControlModifier | Qt::AltModifier)); }

} // namespace

void backToCode(Counter& c)
{
    selectSale();
    if (!c.code->HWND || c.dlg.ended()) return;
    c.code->SETFOCUS();
}

void counterChanged(Counter& c)
{
    selectSale();
    c.list->STABILIZE(false);
    c.total = TOTGEN();
    REFRESHALL(c.dlg);
    c.dlg.evalWhens();
    backToCode(c);
}

void ACCETTA(Counter& c)
{
    const std::string text(ALLTRIM(c.code->GETTEXT()));
    if (text.empty()) return;
    std::optional<FoundArticle> a = seekArticle(text);
    if (a) {
        addSaleRow(a->codneg, a->descrizio, a->preven);
        counterChanged(c);
        // The row is painted before the tones, which take their time.
        c.list->repaintChanged();
        TONE(440, 55);
        TONE(880, 55);
    } else {
        for (int i = 0; i < 3; ++i) TONE(440, 55);
    }
    c.codeVar = kBlankCode;
    REFRESHALL(c.dlg);
    backToCode(c);
    caretHome(c);
}

bool TASTI(Counter& c, int key)
{
    switch (key) {
    case vk::F2:
        if (saleHasRow()) ACCONTO(c);
        return true;
    case vk::F3:
        RIENTRO(c);
        return true;
    case vk::F5:
        if (saleHasRow()) QUANTITA(c);
        return true;
    case vk::F6:
        if (saleHasRow()) SCONTO(c);
        return true;
    case vk::F7:
        c.list->GOUP();
        backToCode(c);
        return true;
    case vk::F8:
        c.list->GODOWN();
        backToCode(c);
        return true;
    case vk::F12:
        if (saleHasRow()) TOTALE(c);
        return true;
    default: return false;
    }
}

void ELIMINA(Counter& c)
{
    if (saleHasRow() && POPMSG("Confermi la cancellazione?", 2).logical()) {
        selectSale();
        data::DBDEL();
        // The row after the deleted one becomes current, or the new last one.
        if (data::DBEOF()) data::DBGOBOTTOM();
    }
    counterChanged(c);
}

void ANNULLA(Counter& c)
{
    if (saleHasRow() && POPMSG("Confermi l'annullamento?", 2).logical()) emptySale();
    counterChanged(c);
}

void SCARICA(Counter& c)
{
    if (!saleHasRow()) {
        backToCode(c);
        return;
    }
    const double answer = POPMSG("Pagamento in contanti?", 3).number();
    if (answer != 6 && answer != 7) {
        backToCode(c);
        return;
    }
    const std::vector<SaleRow> rows = saleRows();
    // A disk or file error has shown its message; nothing of the sale was
    // written and it stays at the counter, to be confirmed again.
    if (!RECOVER([&] { confirmSale(rows, answer == 6); })) {
        counterChanged(c);
        return;
    }
    // The deposit receipt once the deposit is on the disk: a receipt for a
    // sale that could not be written would promise goods nobody recorded.
    // A printer that fails has had its message; the sale stands.
    RECOVER([] { STAACC(); });
    emptySale();
    counterChanged(c);
}

void RICERCA1(Counter& c)
{
    std::string chosen;
    const bool confirmed = articles::RICERCA1([&] { chosen = data::FIELDGET("CODNEG").text(); });
    backToCode(c);
    if (!confirmed) return;
    // As if the code had been typed and Enter pressed.
    c.codeVar = chosen;
    c.code->REFRESH();
    ACCETTA(c);
}

void SCARICO()
{
    data::TableGuard guard;
    SaleTable sale;  // closed and erased before the guard selects the caller's slot

    TDIALOG dlg({.resName = "SCARICO"});
    // A scanner keeps typing while the counter waits or asks: nothing of it
    // is lost.
    dlg.LTYPEAHEAD = true;
    Counter c{dlg};
    auto hasRow = [] { return saleHasRow(); };
    auto back = [&c](TWINDOW&, TWINDOW*) { backToCode(c); };

    c.code = TGET::REDEFINE(101, bindVar(c.codeVar), dlg, {.picture = "9999999999999", .varname = "codneg"});
    c.code->BKEYDOWN = [&c](int key, int flags, TWINDOW&) {
        if (key == vk::Return && plainKey(flags)) {
            ACCETTA(c);
            return true;
        }
        return plainKey(flags) && TASTI(c, key);
    };
    c.list = TWBROWSE::REDEFINE(102, saleLine, dlg,
                                {.headers = {"CODICE", "DESCRIZIONE", "QT", "SC", "PREZZO", "TOTALE", ""},
                                 .sizes = {100, 265, 25, 25, 55, 71, 0},
                                 .fit = {13, 40, 2, 2, 6, 9},
                                 .alias = kSaleAlias});
    c.list->AJUSTIFY = {Justify::Left, Justify::Left, Justify::Right, Justify::Right, Justify::Right, Justify::Right};
    c.list->BGOTFOCUS = back;
    TGET* totale = TGET::REDEFINE(103, bindVar(c.total), dlg,
                                  {.picture = "@E 99,999.99", .readonly = true, .varname = "TOTALE"});
    totale->BGOTFOCUS = back;

    auto act = [&c](void (*f)(Counter&)) { return [&c, f](TBUTTON&) { f(c); }; };
    TBUTTON::REDEFINE(201, [&](TBUTTON&) { dlg.END(2); }, dlg);
    TBUTTON::REDEFINE(202, act(ELIMINA), dlg, {}, hasRow);
    TBUTTON::REDEFINE(203, act(SCARICA), dlg, {}, hasRow);
    TBUTTON::REDEFINE(204, act(ANNULLA), dlg, {}, hasRow);
    TBUTTON::REDEFINE(205, act(RICERCA1), dlg);
    TBUTTON::REDEFINE(206, [&c](TBUTTON&) {
        CARICO();
        backToCode(c);
    }, dlg);
    TBUTTON::REDEFINE(207, act(QUANTITA), dlg, {}, hasRow);
    TBUTTON::REDEFINE(208, act(SCONTO), dlg, {}, hasRow);
    TBUTTON::REDEFINE(209, [&c](TBUTTON&) { c.list->GOUP(); backToCode(c); }, dlg);
    TBUTTON::REDEFINE(210, [&c](TBUTTON&) { c.list->GODOWN(); backToCode(c); }, dlg);

    dlg.ACTIVATE({.centered = true,
                  .valid = [&](TWINDOW&) {
                      if (!__VALID(dlg, false)) return false;
                      if (!saleHasRow()) return true;
                      if (POPMSG("Confermi l'uscita?", 2).logical()) return true;
                      backToCode(c);
                      return false;
                  },
                  .resize16 = true});
}

} // namespace velt::movements
