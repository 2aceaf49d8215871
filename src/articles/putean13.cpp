// PUTEAN13 on a shop-code edit field (see articles.h).
#include "articles/articles.h"
#include "articles/ean13.h"
#include "ui/tget.h"

namespace velt::articles {

bool PUTEAN13(TGET& field)
{
    // The text in the field is what the user means, also while it still
    // has the focus and has not been written into the variable.
    std::string code = field.textValue().text();
    const bool ok = PUTEAN13(code);
    if (code != field.textValue().text()) {
        field.VARPUT(Value(code));
        field.REFRESH();
    }
    return ok;
}

} // namespace velt::articles
