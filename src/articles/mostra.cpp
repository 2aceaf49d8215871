// Placeholder until the form is built: reports itself as missing.
#include "articles/articles.h"
#include "util/errors.h"

namespace velt::articles {

void MOSTRA() { throw reportError("MOSTRA: not built yet"); }

} // namespace velt::articles
