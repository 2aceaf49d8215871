// PREZZO: both prices written on every article of the list's search view.
//
// Each article is written under its own record lock and committed before
// the lock is released, so what the user is told was changed is on the
// disk. A failure on the way (after the error handler's message) leaves the
// article it stopped at with its old prices and says which article that is
// and how many were changed before it.
#include "articles/articles.h"

#include "data/notify.h"
#include "data/tables.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/popmsg.h"
#include "ui/tget.h"
#include "util/errors.h"
#include "util/strfmt.h"

namespace velt::articles {

namespace {

std::function<void(long)>& writeHook()
{
    static std::function<void(long)> hook;
    return hook;
}

// The two prices asked in the form, or nothing when cancelled.
std::optional<std::pair<Value, Value>> askPrices()
{
    Value preacq = data::FIELDGET("PREACQ"), preven = data::FIELDGET("PREVEN");
    TDIALOG dlg({.resName = "PREZZO"});
    TGET::REDEFINE(101, bindVar(preacq), dlg, {.picture = "@E 999.99", .varname = "preacq"});
    TGET::REDEFINE(102, bindVar(preven), dlg, {.picture = "@E 999.99", .varname = "preven"});
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
    if (dlg.NRESULT != 1) return std::nullopt;
    return std::pair{preacq, preven};
}

std::string articleName()
{
    return rtrimmed(data::FIELDGET("CODNEG").text()) + " " + rtrimmed(data::FIELDGET("DESCRIZIO").text());
}

} // namespace

void setPriceWriteHook(std::function<void(long)> hook) { writeHook() = std::move(hook); }

void PREZZO()
{
    const uint64_t inView = data::ORDKEYCOUNT();
    if (inView == data::TOTREC()) {
        POPMSG("Non è stata effettuata alcuna ricerca.", 1);
        return;
    }
    const uint32_t was = data::RECNO();
    const auto prices = askPrices();
    if (!prices || !POPMSG("Confermi il cambiamento di prezzo?", 2).logical()) return;

    long done = 0;
    data::DBGOTOP();
    while (!data::DBEOF()) {
        data::DBLOCK(true);
        const Value oldAcq = data::FIELDGET("PREACQ"), oldVen = data::FIELDGET("PREVEN");
        try {
            // Another till may have deleted it since the search.
            if (!data::DELETED()) {
                data::FIELDPUT("PREACQ", prices->first);
                data::FIELDPUT("PREVEN", prices->second);
                if (writeHook()) writeHook()(done);
                data::DBCOMMIT();
            }
            data::DBUNLOCK();
        } catch (const VeltError& e) {
            const std::string name = articleName();
            try {
                data::FIELDPUT("PREACQ", oldAcq);
                data::FIELDPUT("PREVEN", oldVen);
                data::DBUNLOCK();
            } catch (const VeltError&) {
                // The first failure is the one reported.
            }
            try {
                data::notifier().error(e);
            } catch (const Abandon&) {
            }
            POPMSG("Cambiamento di prezzo interrotto all'articolo;" + name + ".;Articoli cambiati: " +
                       std::to_string(done) + " di " + std::to_string(inView) + ".",
                   1);
            data::DBGOTO(was);
            return;
        }
        ++done;
        data::DBSKIP();
    }
    data::DBGOTO(was);
}

} // namespace velt::articles
