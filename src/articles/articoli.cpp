// Placeholder until the form is built: reports itself as missing.
#include "articles/articles.h"
#include "util/errors.h"

namespace velt::articles {

void ARTICOLI() { throw reportError("ARTICOLI: not built yet"); }

} // namespace velt::articles
