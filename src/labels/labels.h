#pragma once
// The label commands: the label list ETICHETTE (menu "Lista etichette...",
// bar "Etichette", the article list's "Etichette") and the barcode sheets
// BARRE (menu "Codici a barre...", bar "Barre"). Both print 5 × 12 label
// sheets (labels/sheet.h).
namespace velt::labels {

// The label list: the rows of ETICHETT (created when missing), each asking
// for a number of labels of one article; prints the sheets and offers to
// empty the list afterwards.
void ETICHETTE();
// The barcode dialog: a shop code and a number of labels at a time, printed
// sheet by sheet as they fill; the last sheet when the dialog closes.
void BARRE();

} // namespace velt::labels
