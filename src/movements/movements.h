#pragma once
// The stock movement commands: the stock load CARICO (menu and bar
// "Carico", and the counter's "Carico" button), the sales counter SCARICO
// (menu and bar "Scarico") and the deletion of the movement history
// CANCELLA (menu "Cancella...", bar "Cancella").
//
// The shared tables ARTICOLI, CARICO and SCARICO are opened on handles of
// the commands' own and written under record or table locks, so several
// tills work at once; the counter's current sale lives in a private table
// in the program's private temporary directory until it is confirmed.
#include <string>

namespace velt::movements {

struct ArticleValues {
    std::string descrizio;  // 40 characters ("" padded when no article)
    double preven = 0;
    double giacenza = 0;
};

// The load form, shown again after every load until "Fine".
void CARICO();
// The quick load of the article list's current article (its table
// selected): a quantity, shown again after "Quantità eccessiva.".
void CARICOART();
// Description, sale price and stock of the article with this shop code
// (empty, 0, 0 when none has it), read on a handle of its own.
ArticleValues AARTICOLO(const std::string& code);
// The sales counter.
void SCARICO();
// Asks, then deletes every load movement and every sale not on deposit.
void CANCELLA();

} // namespace velt::movements
