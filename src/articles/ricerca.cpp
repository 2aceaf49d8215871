// Placeholder until the form is built: reports itself as missing.
#include "articles/articles.h"
#include "util/errors.h"

namespace velt::articles {

void RICERCA() { throw reportError("RICERCA: not built yet"); }

} // namespace velt::articles
