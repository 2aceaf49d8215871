#pragma once
// Archive maintenance: every catalogue table packed (records flagged deleted
// removed for good, the others kept in order and renumbered, the memo file of
// VARIE compacted with them) and every catalogue index file rebuilt.
//
// Also the one way a table's files are replaced by new ones (packing here,
// structure upgrade in createdb): the new table and memo file are written
// complete under work names and flushed; the old ones are moved aside
// ("<TABLE>.OLD", "<TABLE>.OLM"), the new memo is moved in, and moving the
// new table in is the commit. The aside files go only after that. A crash at
// any moment leaves either the old pair (put back by recoverTableFiles at
// the next check or maintenance) or the new pair.
//
// A table and its index files change as one unit: the index files of a
// table are removed before its packed file replaces it, and the marker file
// MANUTENZIONE_IN_CORSO stands in the data directory from the start of a
// maintenance until it has finished. A start that finds the marker (or an
// index file missing) runs the maintenance again, so an index never outlives
// the table it was built on.
#include "util/errors.h"

#include <string>
#include <vector>

namespace velt::data {

// Asks first when interactive ("La manutenzione potrebbe;richiedere del
// tempo.;Confermi l'operazione?"); then packs and reindexes the catalogue in
// order, each table opened exclusively (waiting with "Spegnere tutti i
// terminali..." while another copy has it). A failure is reported through
// the notifier and ends the run at that table. True when every table was done.
bool MANUTENZIONE(bool interactive = true);

// Rewrites the table of the current slot (opened exclusively, no index files
// open) without its deleted records, memo file included, crash-safely. The
// files `staleIndexes` (index files built on the table) are removed just
// before the packed table replaces the old one. The slot holds the packed
// table afterwards, at its first record. A failure removes the work files
// at once and names the table (e.g. "Spazio sul disco ARTICOLI.DBF
// insufficiente.").
void PACKTABLE(const std::vector<std::string>& staleIndexes = {});

// The marker a running maintenance keeps in the data directory.
inline constexpr const char* kMaintenanceMarker = "MANUTENZIONE_IN_CORSO";
// True when a maintenance was interrupted: its marker is there and no running
// copy of the program holds it.
bool maintenanceInterrupted();

// Puts the work table `workDbf` (and its memo file, same name with ".DBT")
// in place of `tableDbf` (and its memo file; a memo file of the table is
// removed when the work table has none). copyOver: copy the files over the
// old ones (shared installation) instead of renaming. On failure shows
// "Impossibile copiare il file W in T." / "Impossibile rinominare il file W
// in T." (W, T the files of the failed step), puts the old files back and
// returns false. The work files are gone afterwards either way. With
// `failure` given, that text is shown instead (the work file's name means
// nothing to the user). `staleIndexes` are removed before the new table
// comes in.
bool replaceTableFiles(const std::string& workDbf, const std::string& tableDbf, bool copyOver,
                       const std::string& failure = {}, const std::vector<std::string>& staleIndexes = {});

// The same failure, naming the table instead of a work or aside file of it.
VeltError namingTable(const VeltError& e, const std::string& tableDbf);

// Completes or undoes a replacement that a crash interrupted: with the table
// file missing and its aside copy present, the aside files go back; with both
// present the replacement had been committed and the aside files are removed.
// Nothing is tried when there are no aside files (a read-only directory).
void recoverTableFiles(const std::string& tableDbf);

} // namespace velt::data
