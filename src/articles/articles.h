#pragma once
// The article commands: the catalogue window ARTICOLI and its editor
// ARTICOLO, the search dialog RICERCA, the article picker RICERCA1, the
// detail view MOSTRA, and the lookups the forms fill their choice boxes
// with. The table functions (DUP, AFORNIT, ATIPI, FORNITORE) need no
// widgets and live in velt_articles; the forms are velt_articles_forms.
//
// Every command that opens a table of its own opens it shared in a free slot
// and selects the caller's slot again when it ends (also when abandoned).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/callback.h"

namespace velt {
class TBUTTON;
class TCONTROL;
class TDIALOG;
class TGET;
}

namespace velt::articles {

// ---------------------------------------------------------------- tables (velt_articles)
// True when an article that is not deleted has exactly this shop code.
// Works on the current table (ARTICOLI with its index CODNEG open): seeks
// through CODNEG, then puts back the active index and the current record.
bool DUP(const std::string& code);
// The supplier names in name order, trailing blanks removed, no empty entry.
std::vector<std::string> AFORNIT();
// "" followed by the type names of level 1..6 in name order, trailing
// blanks removed.
std::vector<std::string> ATIPI(int level);
// The FORNITORE of the article with this shop code (30 characters), or 30
// blanks when no article has it.
std::string FORNITORE(const std::string& code);

// ---------------------------------------------------------------- forms (velt_articles_forms)
// The catalogue window (menu and bar "Articoli").
void ARTICOLI();
// Commands of other folders that the catalogue window starts by name
// ("ETICHETTE": its "Etichette" button; "CARICO": the quick load of the
// current article, "INVENTARIO", "VARIE", these with the list's table
// selected). The program fills them in at
// start-up; a name left empty shows "Funzione non ancora disponibile.".
std::map<std::string, std::function<void()>>& catalogueCommands();
// The editor over the current table and record: add (a copy of the current
// article dated today) or modify the current article.
void ARTICOLO(bool add);
// PUTEAN13 on a shop-code field: completes its value (written back into the
// field and its variable) and tells whether it is acceptable.
bool PUTEAN13(TGET& field);
// The shop-code field of a form: picture "9999999999999"; on confirmation
// it must not be blank and PUTEAN13 must accept it; leaving it completes
// the code to EAN-13 and shows the form's controls again.
TGET* SHOPCODEGET(int id, SetGet var, TDIALOG& dialog, const std::string& varname, ChangeBlock change = {});
// The search dialog over the current table (ARTICOLI with DESCRIZ, CODNEG
// and CODFOR open, DESCRIZ active): positions on a code or sets a filtered
// view.
void RICERCA();
// The detail view of the current article (nothing at the end of the view).
void MOSTRA();
// The article picker: a handle of its own on ARTICOLI in description order,
// with "Mostra" and "Ricerca". When the user confirms a row, `confirmed`
// runs with the picker's table selected and positioned on that article (read
// its fields there) before the picker's handle is closed. The caller's slot
// is selected again afterwards; true when confirmed.
bool RICERCA1(const std::function<void()>& confirmed);
// The "Ricerca" button of a form: opens the picker; when an article is
// confirmed, `take` reads it (the picker's table selected), the form's
// controls are shown again and the focus goes to `next`.
TBUTTON* PICKERBUTTON(int id, TDIALOG& dialog, std::function<void()> take, TCONTROL* next);

// ---------------------------------------------------------------- per-article operations
// They work on the list's table, selected when they are called, on the
// current article or on every article of the view.
// Both prices of every article of the search view (not without a search).
void PREZZO();
// Tests: runs before each article's prices are written (argument: the
// articles written so far); nullptr removes it.
void setPriceWriteHook(std::function<void(long)> hook);
// The price list and the below-minimum list of the view, in the preview.
void LISTINO();
void SOTTOSCORTA();
// Adds the current article to the label list with a number of labels.
void BARREART();

} // namespace velt::articles
