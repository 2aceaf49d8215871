// VARIE: the expense notes window, with its note form VARIA, the clearing
// of the notes shown (PULISCI), its own search (RICERCA) and the printed
// list (STAMPA). The window opens VARIE on a handle of its own and selects
// the caller's table again when it closes, so it can open over the article
// list.
#include "reference/reference.h"

#include "articles/articles.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "reports/report.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/combobox.h"
#include "ui/dialog.h"
#include "ui/mget.h"
#include "ui/popmsg.h"
#include "ui/radio.h"
#include "ui/tget.h"
#include "ui/wbrowse.h"
#include "util/errors.h"
#include "util/numfmt.h"
#include "util/strfmt.h"

namespace velt::reference {

namespace {

// VARIE() opens the notes under this alias and inNotes selects it, so VARIA, PULISCI, RICERCA and
// STAMPA run with the notes already selected.
constexpr const char* kAlias = "VARIE";

// Runs `work` with the notes selected, then selects again the slot that was
// current.
template <class F>
auto inNotes(F&& work)
{
    return data::INAREA(kAlias, std::forward<F>(work));
}

bool hasNote()
{
    // Used as the condition of the buttons that need a note and to guard the double click: true
    // while the notes area is not at its end.
    return inNotes([] { return !data::DBEOF(); });
}

std::string title()
{
    // The first count comes from the current order, the second is the table's record count, as in
    // "Varie - 3 di 10".
    return inNotes([] {
        return "Varie - " + std::to_string(data::ORDKEYCOUNT()) + " di " + std::to_string(data::TOTREC());
    });
}

std::vector<std::string> noteRow(TWBROWSE&)
{
    // An empty date shows as eight blanks so the column keeps its width; the flag shows as " x ";
    // the last empty cell fills the list's zero-width fifth column.
    const Date d = data::FIELDGET("DATA").date();
    return {d.isEmpty() ? std::string(8, ' ') : d.toText(), data::FIELDGET("FORNITORE").text(),
            ENSTR(data::FIELDGET("IMPORTO").number(), enstrWidth(integerWidth(9, 2))),
            data::FIELDGET("SI").logical() ? " x " : "", ""};
}

} // namespace

void VARIA(bool add)
{
    // Modify needs a current note; add works even on an empty table.
    if (!add && data::DBEOF()) return;
    // Taken before the form opens: 0 for an added note, else the record number of the note being
    // modified, handed to DBFORMREC once the form is confirmed.
    const uint32_t own = add ? 0 : data::RECNO();
    // Add starts from today, an empty supplier, zero amount, flag off and no note; modify loads
    // the note's fields, the supplier with its trailing blanks cut.
    Value date = add ? Value(platform::clock().today()) : data::FIELDGET("DATA");
    Value supplier = add ? Value(std::string()) : Value(rtrimmed(data::FIELDGET("FORNITORE").text()));
    Value amount = add ? Value(0.0) : data::FIELDGET("IMPORTO");
    Value yes = add ? Value(false) : data::FIELDGET("SI");
    Value note = add ? Value(std::string()) : data::FIELDGET("NOTE");
    // Read once, before the loop, so a repeated form does not read the suppliers again.
    const std::vector<std::string> suppliers = articles::AFORNIT();

    // The bound Values live outside the loop, so when ISFULL reports true the form opens again
    // with what was typed.
    for (;;) {
        TDIALOG dlg({.caption = std::string(add ? "Aggiungi" : "Modifica"), .resName = "VARIA"});
        auto modified = [&](int, int, TWINDOW&) { dlg.LMODIFY = true; };
        // The date is required: the field is valid only when its text reads as a non-empty date.
        TGET::REDEFINE(101, bindVar(date), dlg,
                       {.valid = [](TCONTROL& c) { return !static_cast<TGET&>(c).textValue().date().isEmpty(); },
                        .change = modified,
                        .varname = "data"});
        TCOMBOBOX::REDEFINE(102, bindVar(supplier), dlg,
                            {.items = suppliers,
                             .change = [&](TCOMBOBOX&, const Value&) { dlg.LMODIFY = true; },
                             .varname = "forn"});
        // An amount may be negative: the minus key is accepted here.
        TGET::REDEFINE(103, bindVar(amount), dlg,
                       {.picture = "@E 999,999.99",
                        .change = modified,
                        .varname = "impo",
                        .gotFocus = [](TWINDOW&, TWINDOW*) { TGET::LMINUS = true; }});
        TCHECKBOX::REDEFINE(104, bindVar(yes), dlg,
                            {.change = [&](bool, TCHECKBOX&) { dlg.LMODIFY = true; }, .varname = "si"});
        TMULTIGET::REDEFINE(105, bindVar(note), dlg, {.change = modified, .varname = "note_"});
        CONFIRMBUTTON(201, dlg);
        CANCELBUTTON(202, dlg);
        dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, true); }});
        // Any result other than 1 leaves without writing anything.
        if (dlg.NRESULT != 1) return;
        if (data::ISFULL(".")) continue; // its message has been shown: the form again

        data::DBFORMREC(own);
        data::FIELDPUT("DATA", date);
        // Padded to 30 characters, the same width RICERCA pads both sides to when it compares
        // suppliers.
        data::FIELDPUT("FORNITORE", Value(PADR(supplier.text(), 30)));
        data::FIELDPUT("IMPORTO", amount);
        data::FIELDPUT("SI", Value(yes.logical()));
        data::FIELDPUT("NOTE", note);
        // Committed before the unlock, so the written note is stored before the lock is released.
        data::DBCOMMIT();
        data::DBUNLOCK();
        return;
    }
}

void PULISCI()
{
    if (!POPMSG("Confermi la cancellazione completa?", 2).logical()) return;
    // Deletes every note the current view reaches: the loop ends only when DBEOF turns true, so
    // each DBDEL(false) must leave the area past the note it deleted.
    data::DBGOTOP();
    while (!data::DBEOF()) data::DBDEL(false);
    data::DBCOMMIT();
}

void RICERCA()
{
    const std::vector<std::string> suppliers = articles::AFORNIT();
    // kind is 1, 2 or 3 after the radio buttons 104 to 106.
    Value from = Date(), to = Date(), supplier = std::string(), kind = 1;
    TDIALOG dlg({.resName = "RICVAR"});
    TGET::REDEFINE(101, bindVar(from), dlg, {.varname = "data1"});
    TGET::REDEFINE(102, bindVar(to), dlg, {.varname = "data2"});
    TCOMBOBOX::REDEFINE(103, bindVar(supplier), dlg, {.items = suppliers, .varname = "forn"});
    TRADMENU::REDEFINE(bindVar(kind), dlg, {104, 105, 106}, {.varname = "tipo"});
    const SearchEnd end = ACTIVATESEARCH(dlg);
    // "&Tutti" drops the view and goes back to the first note; any end other than Confirmed leaves
    // the view as it was.
    if (end == SearchEnd::All) {
        data::DBCLEARVIEW();
        data::DBGOTOP();
        return;
    }
    if (end != SearchEnd::Confirmed) return;

    // A julian value of 0 means no bound at that end, since the filter skips the test when first
    // or last is 0.
    const int32_t first = from.date().julian(), last = to.date().julian();
    // Compared upper-cased and padded to 30 on both sides, so case and trailing blanks do not
    // matter; a blank choice matches every supplier.
    const std::string name = UPPER(PADR(supplier.text(), 30));
    const bool anySupplier = rtrimmed(supplier.text()).empty();
    // 1 keeps all notes, 2 only those with SI set, 3 only those without.
    const int choice = int(kind.number());
    // The filter captures everything by value, so it keeps working after this function returns.
    data::DBTRYVIEW(
        [=] {
            const int32_t d = data::FIELDGET("DATA").date().julian();
            if (first && d < first) return false;
            if (last && d > last) return false;
            if (!anySupplier && UPPER(PADR(data::FIELDGET("FORNITORE").text(), 30)) != name) return false;
            if (choice == 2) return data::FIELDGET("SI").logical();
            if (choice == 3) return !data::FIELDGET("SI").logical();
            return true;
        },
        "VARIE");
}

void STAMPA()
{
    reports::TREPORT rpt({.document = "Stampa varie",
                          .header = reports::TREPORT::STDHEADER("STAMPA VARIE"),
                          .fonts = {{"Arial", 0, -8.5}},
                          .preview = true});
    reports::addFieldColumns(rpt, "VARIE",
                             {{"DATA", "DATA"},
                              {"FORNITORE", "FORNITORE", 20},
                              {"IMPORTO", "IMPORTO", {}, "@E 999,999.99", "RIGHT", true}});
    // Three blanks for a note without the flag: the column takes its width
    // from the first note printed, and must hold the " x " of the others.
    rpt.ADDCOLUMN({.titles = {reports::TEXT("")},
                   .values = {[](reports::TRLINE&) { return Value(data::FIELDGET("SI").logical() ? " x " : "   "); }}});
    // The note on one line: each line break printed as one blank.
    rpt.ADDCOLUMN({.titles = {reports::TEXT("NOTE")}, .values = {[](reports::TRLINE&) {
                       const Value note = data::FIELDGET("NOTE");
                       std::string t;
                       for (char c : note.text()) {
                           // A line break becomes one blank and a "\n" right after a blank is
                           // dropped: "a\r\nb" gives "a", then "a " for the "\r", the "\n" is
                           // skipped, then "a b".
                           if (c == '\n' && !t.empty() && t.back() == ' ') continue; // the "\n" of a "\r\n"
                           t += (c == '\r' || c == '\n') ? ' ' : c;
                       }
                       return Value(t);
                   }},
                   .width = 40});
    rpt.CGRANDTOTAL = "TOTALE";
    rpt.ACTIVATE();
}

void VARIE()
{
    // Restores the caller's selection when the window closes, so it can open over the article
    // list.
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "VARIE", kAlias, true);
    data::ORDADD("VARIE");
    data::DBGOTOP();

    TDIALOG dlg({.caption = title(), .resName = "VARIE"});
    // Set by REDEFINE below; redraw runs only after that, once the dialog is active.
    TWBROWSE* browse = nullptr;
    auto redraw = [&] {
        inNotes([&] { STABILIZE(*browse); });
        dlg.SETTEXT(title());
    };
    // After each action the list is read again and the title recounted.
    auto run = [&](const std::function<void()>& work) {
        inNotes(work);
        redraw();
    };
    // Wraps a task as a button handler; run is captured by reference and lives until this function
    // returns, after the dialog's ACTIVATE.
    auto action = [&run](std::function<void()> work) {
        return [&run, work = std::move(work)](TBUTTON&) { run(work); };
    };
    // The fifth column is 0 wide and holds the empty last cell of noteRow.
    browse = TWBROWSE::REDEFINE(101, noteRow, dlg,
                                {.headers = {"DATA", "FORNITORE", "IMPORTO", "", ""},
                                 .sizes = {56, 377, 74, 16, 0},
                                 .dblclick = [&](int, int, int, TWBROWSE&) {
                                     if (hasNote()) run([] { VARIA(false); });
                                 }});
    browse->AJUSTIFY = {Justify::Left, Justify::Left, Justify::Right, Justify::Left, Justify::Left};

    TBUTTON::REDEFINE(201, [&](TBUTTON&) {
        dlg.CARGO = 1;
        dlg.END(1);
    }, dlg);
    TBUTTON::REDEFINE(202, action([] { VARIA(true); }), dlg);
    // hasNote is passed to the edit, delete, clear and print buttons; add and search do not need a
    // note.
    TBUTTON::REDEFINE(203, action([] { VARIA(false); }), dlg, {}, hasNote);
    TBUTTON::REDEFINE(204, action([] { data::DELREC(); }), dlg, {}, hasNote);
    TBUTTON::REDEFINE(205, action(PULISCI), dlg, {}, hasNote);
    TBUTTON::REDEFINE(206, action(RICERCA), dlg);
    TBUTTON::REDEFINE(207, action(STAMPA), dlg, {}, hasNote);
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
}

} // namespace velt::reference
