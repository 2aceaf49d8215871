// The title of the article lists (see listtitle.h).
#include "articles/listtitle.h"

#include "data/tables.h"

namespace velt::articles {

std::string articleListTitle(uint64_t inView, uint64_t total)
{
    return "Articoli - " + std::to_string(inView) + " di " + std::to_string(total);
}

std::string articleListTitle() { return articleListTitle(data::ORDKEYCOUNT(), data::TOTREC()); }

} // namespace velt::articles
