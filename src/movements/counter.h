#pragma once
// The sales counter's dialog and the routines behind its keys and buttons.
// SCARICO (movements.h) builds a Counter over its dialog and the current-sale
// table MOVITMP; every routine here works with MOVITMP selected and gives
// the focus back to the code field, the only control that keeps it.
#include "util/value.h"

#include <optional>
#include <string>

namespace velt {
class TDIALOG;
class TGET;
class TWBROWSE;
} // namespace velt

namespace velt::movements {

struct Counter {
    TDIALOG& dlg;
    TGET* code = nullptr;      // 101, "codneg"
    TWBROWSE* list = nullptr;  // 102
    Value codeVar = std::string(13, ' ');
    Value total = 0.0;         // the grand total shown in 103
};

// Accepts the code typed in the code field: the first article whose shop
// code begins with it joins the current sale as a new row.
void ACCETTA(Counter& c);
// The function keys of the code field; true when the key is one of them.
bool TASTI(Counter& c, int key);
void ELIMINA(Counter& c);
void ANNULLA(Counter& c);
void SCARICA(Counter& c);
void RICERCA1(Counter& c);
void QUANTITA(Counter& c);
void SCONTO(Counter& c);
void TOTALE(Counter& c);
// The deposit keys: F2 gives the rows of the current sale a deposit
// identifier (refused when a sale confirmed today has it), F3 settles a
// deposit of a given day.
void ACCONTO(Counter& c);
void RIENTRO(Counter& c);
// The deposit receipt of the current sale, printed on the selected printer;
// nothing when the sale is not on deposit.
void STAACC();
// After a change of the current sale: the list read again, the grand total
// recomputed, the controls redisplayed, the buttons enabled or not, and the
// focus in the code field.
void counterChanged(Counter& c);
// The focus back to the code field, caret at its start.
void backToCode(Counter& c);

} // namespace velt::movements
