// Placeholder until the form is built: reports itself as missing.
#include "movements/movements.h"
#include "util/errors.h"

namespace velt::movements {

void CANCELLA() { throw reportError("CANCELLA: not built yet"); }

} // namespace velt::movements
