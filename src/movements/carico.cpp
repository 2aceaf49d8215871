// Placeholder until the form is built: reports itself as missing.
#include "movements/movements.h"
#include "util/errors.h"

namespace velt::movements {

void CARICO() { throw reportError("CARICO: not built yet"); }
ArticleValues AARTICOLO(const std::string&) { throw reportError("AARTICOLO: not built yet"); }

} // namespace velt::movements
