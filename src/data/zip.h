#pragma once
// The backup archive: a standard zip file (deflate at zlib's default level,
// no encryption, no comment), one entry per file named by its bare file
// name, with the file's local modification time and attribute flags.
//
// Both show their own failure messages through the data notifier and return
// false.
#include <string>
#include <vector>

namespace velt::data {

// Writes `archive` from the files, in order, under a work name beside it
// (chr(127) + its name) that is synced and renamed over an archive of that
// name only when complete: the previous archive survives every failure.
// "Impossibile trovare il file;;NAME" when one is missing,
// "Impossibile leggere il file;;NAME" when one cannot be read,
// "Spazio sul disco ARCHIVE insufficiente." when the disk is full,
// "Si è verificato un errore durante la creazione del file;;ARCHIVE" when
// the archive cannot be created or written otherwise.
bool ZIP(const std::string& archive, const std::vector<std::string>& files);

// Restores the tables and memo files of `archive` into the data directory,
// all or nothing (staging.h): entries are listed first (a symbolic link or
// other special file, or a table named twice, refuses the archive; index
// files, directories and other files are not restored), the space they need
// is checked against the free space, each is extracted into the staging
// folder with its header checked against its size as it comes and the free
// space watched, then every table is checked as a sound table of its name
// (restorecheck.h) and none may be in use by another copy. Only then are
// they moved into place as one unit. Every refusal or failure leaves the
// data directory as it was and says so: its message names the entry (long
// names elided; the data directory itself when it cannot be written) and
// ends with ";;Nessun dato è stato modificato.".
bool UNZIP(const std::string& archive);

// The bare name an entry is extracted under ("" when it is refused or is a
// directory entry): "\" taken as "/", the last component, upper-cased as
// every data file is named.
std::string entryTargetName(const std::string& entryName);

} // namespace velt::data
