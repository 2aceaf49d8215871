// AARTICOLO: what the load form shows of the article with a shop code.
#include "data/tables.h"
#include "movements/movements.h"

namespace velt::movements {

ArticleValues AARTICOLO(const std::string& code)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI_AA", true);
    data::ORDADD("CODNEG");
    // A miss leaves the table at its end, whose blank record gives the
    // empty description and the zeros.
    data::DBSEEKEXACT(Value(code));
    ArticleValues out;
    out.descrizio = data::FIELDGET("DESCRIZIO").text();
    out.descrizio.resize(40, ' ');
    out.preven = data::FIELDGET("PREVEN").number();
    out.giacenza = data::FIELDGET("GIACENZA").number();
    return out;
}

} // namespace velt::movements
