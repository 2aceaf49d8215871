// ARTICOLO: the editor of one article, over the table and record current in
// the caller (ARTICOLI with its indexes DESCRIZ, CODNEG and CODFOR).
//
// The form is a loop: it is shown again with the values typed after every
// refusal (disk full, shop code already used) until the article is written
// or the user cancels. The uniqueness of the shop code is decided under the
// table lock, and the article is written before the lock is released, so two
// tills adding the same code at the same moment cannot both succeed.
#include "articles/articles.h"
#include "util/strfmt.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/dialog.h"
#include "ui/popmsg.h"
#include "ui/tget.h"

#include <array>
#include <string>

namespace velt::articles {

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The sixteen values the form edits, as the fields hold them.
struct ArticleForm {
    Value codneg, codfor, descrizio, marca, fornitore, preacq, preven, scorta, giacenza, data;
    std::array<Value, 6> tipo;
};

std::string tipoField(size_t i) { return "TIPO" + std::to_string(i + 1); }

// The values of the current record (the blank end-of-file record with an
// empty view); the supplier and the types without trailing blanks, as their
// lists hold them.
ArticleForm fromRecord()
{
    ArticleForm f;
    f.codneg = data::FIELDGET("CODNEG");
    f.codfor = data::FIELDGET("CODFOR");
    f.descrizio = data::FIELDGET("DESCRIZIO");
    f.marca = data::FIELDGET("MARCA");
    f.fornitore = Value(velt::rtrimmed(data::FIELDGET("FORNITORE").text()));
    f.preacq = data::FIELDGET("PREACQ");
    f.preven = data::FIELDGET("PREVEN");
    f.scorta = data::FIELDGET("SCORTA");
    f.giacenza = data::FIELDGET("GIACENZA");
    f.data = data::FIELDGET("DATA");
    for (size_t i = 0; i < f.tipo.size(); ++i) f.tipo[i] = Value(velt::rtrimmed(data::FIELDGET(tipoField(i)).text()));
    return f;
}

// Writes the form into the current record; the caller holds the lock.
void toRecord(const ArticleForm& f)
{
    data::FIELDPUT("CODNEG", f.codneg);
    data::FIELDPUT("CODFOR", f.codfor);
    data::FIELDPUT("DESCRIZIO", f.descrizio);
    data::FIELDPUT("MARCA", f.marca);
    data::FIELDPUT("FORNITORE", f.fornitore);
    data::FIELDPUT("PREACQ", f.preacq);
    data::FIELDPUT("PREVEN", f.preven);
    data::FIELDPUT("SCORTA", f.scorta);
    data::FIELDPUT("GIACENZA", f.giacenza);
    data::FIELDPUT("DATA", f.data);
    for (size_t i = 0; i < f.tipo.size(); ++i) data::FIELDPUT(tipoField(i), f.tipo[i]);
}

// Shows the form over `f`; true when it was confirmed. A form shown again
// after a refusal holds values that are not saved yet, so cancelling it asks
// like a changed one.
bool showForm(ArticleForm& f, bool add, bool again)
{
    TDIALOG dlg({.caption = std::string(add ? "Aggiungi" : "Modifica"), .resName = "ARTICOLO"});
    dlg.LMODIFY = again;
    auto modified = [&](int, int, TWINDOW&) { dlg.LMODIFY = true; };
    auto picked = [&](TCOMBOBOX&, const Value&) { dlg.LMODIFY = true; };
    auto text = [&](int id, Value& var, const char* name) {
        TGET::REDEFINE(id, bindVar(var), dlg, {.change = modified, .varname = name});
    };
    auto number = [&](int id, Value& var, const char* picture, const char* name) {
        // Number fields refuse the minus key: no price or stock is typed
        // negative.
        TGET::REDEFINE(id, bindVar(var), dlg, {.picture = picture, .change = modified, .varname = name});
    };

    SHOPCODEGET(101, bindVar(f.codneg), dlg, "codneg", modified);
    text(102, f.codfor, "codfor");
    TGET::REDEFINE(103, bindVar(f.descrizio), dlg,
                   {.valid = [](TCONTROL& c) { return !blank(static_cast<TGET&>(c).textValue().text()); },
                    .change = modified,
                    .varname = "descr"});
    text(104, f.marca, "marca");
    TCOMBOBOX::REDEFINE(105, bindVar(f.fornitore), dlg, {.items = AFORNIT(), .change = picked, .varname = "fornit"});
    number(106, f.preacq, "@E 999.99", "preacq");
    number(107, f.preven, "@E 999.99", "preven");
    number(108, f.scorta, "999", "scorta");
    number(109, f.giacenza, "999", "giacen");
    TGET::REDEFINE(116, bindVar(f.data), dlg, {.change = modified, .varname = "data"});
    for (size_t i = 0; i < f.tipo.size(); ++i)
        TCOMBOBOX::REDEFINE(110 + int(i), bindVar(f.tipo[i]), dlg,
                            {.items = ATIPI(int(i) + 1), .change = picked, .varname = "tipo" + std::to_string(i + 1)});
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, true); }});
    return dlg.NRESULT == 1;
}

// The table lock of the current table for as long as it lives. Released
// (committing what was written) by release(); when the work under it
// fails, the lock is dropped on the way out and the failure goes on.
class TableLock {
public:
    TableLock() { data::DBLOCK(false); }
    ~TableLock()
    {
        if (!held_) return;
        try {
            data::DBUNLOCK();
        } catch (...) {
            // Only reached while another failure unwinds: that one is
            // reported, and closing the table drops the lock in any case.
        }
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    void release()
    {
        held_ = false;
        data::DBUNLOCK();
    }

private:
    bool held_ = true;
};

// True when the code in the form belongs to another live article. `own` is
// the record being modified (0 when adding), `was` its code when the form
// opened.
bool codeUsedByOther(const ArticleForm& f, uint32_t own, const std::string& was)
{
    const std::string code = f.codneg.text();
    if (!own || velt::rtrimmed(code) != velt::rtrimmed(was)) return DUP(code);
    // The article keeps its own code. Should another till have deleted it
    // meanwhile, its code may have gone to a new article: bringing this one
    // back would give the code twice.
    data::DBGOTO(own);
    return data::DELETED() && DUP(code);
}

// Writes the form as a new article (own == 0) or over the record own.
// False, with nothing written, when the code is used by another article.
bool writeArticle(const ArticleForm& f, uint32_t own, const std::string& was)
{
    TableLock lock;
    if (codeUsedByOther(f, own, was)) return false;
    if (own) {
        data::DBGOTO(own);
        data::DBRECALL();
    } else {
        data::DBAPP();
    }
    toRecord(f);
    data::DBCOMMIT();
    lock.release();
    return true;
}

} // namespace

void ARTICOLO(bool add)
{
    if (!add && data::DBEOF()) return;
    const uint32_t own = add ? 0 : data::RECNO();
    ArticleForm f = fromRecord();
    const std::string was = f.codneg.text();
    if (add) f.data = Value(platform::clock().today());

    for (bool again = false;; again = true) {
        if (!showForm(f, add, again)) return;
        if (data::ISFULL(".")) continue; // its message has been shown
        // Checked first without a lock, so a plain duplicate costs no wait
        // for the table; checked again under the lock before writing.
        if (!codeUsedByOther(f, own, was) && writeArticle(f, own, was)) return;
        if (own) data::DBGOTO(own);
        POPMSG("Codice negozio già presente.", 1);
    }
}

} // namespace velt::articles
