// ETICHETTA: one row of the label list (see etichetta.h).
#include "labels/etichetta.h"

#include "articles/articles.h"
#include "data/tables.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/tget.h"

namespace velt::labels {

namespace {

// The five values of a row, as the fields hold them.
struct LabelForm {
    Value codice, descrizio, marca, prezzo, barre;
};

constexpr const char* kFields[] = {"CODICE", "DESCRIZIO", "MARCA", "PREZZO", "BARRE"};

LabelForm fromRecord()
{
    return {data::FIELDGET("CODICE"), data::FIELDGET("DESCRIZIO"), data::FIELDGET("MARCA"),
            data::FIELDGET("PREZZO"), data::FIELDGET("BARRE")};
}

// A new row: blank texts of the fields' widths, price and number 0.
LabelForm blankRow()
{
    return {Value(std::string(13, ' ')), Value(std::string(40, ' ')), Value(std::string(25, ' ')), Value(0.0),
            Value(0.0)};
}

void toRecord(const LabelForm& f)
{
    const Value* values[] = {&f.codice, &f.descrizio, &f.marca, &f.prezzo, &f.barre};
    for (size_t i = 0; i < std::size(kFields); ++i) data::FIELDPUT(kFields[i], *values[i]);
}

// Shows the form over f; true when confirmed. A form shown again after a
// refusal holds values not saved yet, so cancelling it asks like a changed
// one.
bool showForm(LabelForm& f, bool add, bool again)
{
    TDIALOG dlg({.caption = std::string(add ? "Aggiungi" : "Modifica"), .resName = "ETICHETTA"});
    dlg.LMODIFY = again;
    auto modified = [&](int, int, TWINDOW&) { dlg.LMODIFY = true; };
    auto notBlank = [](TCONTROL& c) {
        return static_cast<TGET&>(c).textValue().text().find_first_not_of(' ') != std::string::npos;
    };
    articles::SHOPCODEGET(101, bindVar(f.codice), dlg, "codi", modified);
    TGET::REDEFINE(102, bindVar(f.descrizio), dlg, {.valid = notBlank, .change = modified, .varname = "desc"});
    TGET::REDEFINE(103, bindVar(f.marca), dlg, {.change = modified, .varname = "marc"});
    TGET::REDEFINE(104, bindVar(f.prezzo), dlg, {.picture = "@E 999.99", .change = modified, .varname = "prez"});
    COUNTGET(105, bindVar(f.barre), dlg, "barr", modified);
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, true); }});
    return dlg.NRESULT == 1;
}

} // namespace

void ETICHETTA(bool add)
{
    if (!add && data::DBEOF()) return;
    const uint32_t own = add ? 0 : data::RECNO();
    LabelForm f = add ? blankRow() : fromRecord();
    for (bool again = false;; again = true) {
        if (!showForm(f, add, again)) return;
        if (data::ISFULL(".")) continue; // its message has been shown
        data::DBFORMREC(own);
        toRecord(f);
        data::DBCOMMIT();
        data::DBUNLOCK();
        return;
    }
}

} // namespace velt::labels
