// Placeholder until the form is built: reports itself as missing.
#include "articles/articles.h"
#include "util/errors.h"

namespace velt::articles {

bool RICERCA1(const std::function<void()>&) { throw reportError("RICERCA1: not built yet"); }

} // namespace velt::articles
