// AFORNIT, ATIPI, FORNITORE: the lookups over the supplier, type and
// article tables, each on a handle of its own.
#include "articles/articles.h"
#include "util/strfmt.h"
#include "data/notify.h"
#include "data/tables.h"
#include "util/errors.h"

namespace velt::articles {

namespace {

// Reads one text field of a table in the order of its index, appending to
// out. A failure while reading ends the reading: what was gathered is kept
// and the failure has been reported, never passed over in silence.
void readNames(const std::string& table, const std::string& index, const std::string& field,
               std::vector<std::string>& out)
{
    data::TableGuard guard;
    try {
        data::DBSELECTAREA(0);
        data::DBOPEN(false, table, table + "_LK", true);
        data::ORDADD(index);
        // A blank record (a name being added in the list window at another
        // till) is no name to choose.
        for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
            if (std::string name = velt::rtrimmed(data::FIELDGET(field).text()); !name.empty()) out.push_back(std::move(name));
    } catch (const VeltError& e) {
        // The handler shows the failure; the list keeps what was read, so
        // an abandon it asks for ends only this reading.
        try {
            data::notifier().error(e);
        } catch (const Abandon&) {
        }
    }
}

} // namespace

std::vector<std::string> AFORNIT()
{
    std::vector<std::string> out;
    readNames("FORNITOR", "FORNITOR", "FORNITORE", out);
    return out;
}

std::vector<std::string> ATIPI(int level)
{
    std::vector<std::string> out{""};
    if (level < 1 || level > 6) throw reportError("Livello dei tipi non valido: " + std::to_string(level));
    const std::string table = "TIPI" + std::to_string(level);
    readNames(table, table, "TIPO", out);
    return out;
}

std::string FORNITORE(const std::string& code)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI_FO", true);
    data::ORDADD("CODNEG");
    std::string out(30, ' ');
    if (data::DBSEEKEXACT(Value(code))) {
        out = data::FIELDGET("FORNITORE").text();
        out.resize(30, ' ');
    }
    return out;
}

bool DUP(const std::string& code)
{
    const uint32_t rec = data::RECNO();
    const std::string was = data::ORDSETFOCUS("CODNEG");
    const bool found = data::DBSEEKEXACT(Value(code));
    data::ORDSETFOCUS(was);
    data::DBGOTO(rec);
    return found;
}

} // namespace velt::articles
