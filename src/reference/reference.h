#pragma once
// The windows of the reference lists: the suppliers (FORNITORI, menu
// "Fornitori...") and the merchandise types of one level (TIPI(level), menus
// "Tipi - Livello 1..." to "Tipi - Livello 6..."). Each opens its table
// shared, shows it in a one-column list whose names are typed straight into
// the row, and closes the table when the window closes.
namespace velt {

void FORNITORI();
// level: 1 to 6; the table TIPI<level> is opened under the alias TIPI.
void TIPI(int level);

} // namespace velt

namespace velt::reference {

// The expense notes window (menu "Varie...", the article list's "&Varie"):
// a handle of its own on VARIE, closed with the window.
void VARIE();
// The note form over the notes' table: add, or modify the current note.
void VARIA(bool add);
// Deletes every note of the current view, after asking.
void PULISCI();
// The window's search: a view of the notes of a period, a supplier and
// the "Si" flag; "&Tutti" drops it.
void RICERCA();
// The notes of the current view printed with their total, in the preview.
void STAMPA();

} // namespace velt::reference
