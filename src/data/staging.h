#pragma once
// The all-or-nothing replacement of data files by a restore.
//
// Every file a restore brings is first written into the staging folder
// chr(127) + "RIPRISTINO" inside the data directory, synced, and checked.
// Only then is the commit mark written (synced) in the folder; from that
// moment the restore counts as done, and the files are moved into the data
// directory, after the catalogue's index files (built on the tables being
// replaced) have been removed. A crash before the mark leaves the data
// directory as it was (the next start removes the folder); a crash after it
// is completed by the next start (recoverRestore), which moves the files that
// are still in the folder. Either way no mix of old and restored tables, and
// no index built on a replaced table, survives a start.
//
// While a restore works, it holds the folder's lock file with sharing denied;
// another copy starting meanwhile leaves the folder alone.
#include "platform/file.h"

#include <string>

namespace velt::data {

class RestoreStage {
public:
    // Completes or removes what an interrupted restore left, then makes a
    // new, empty staging folder in `dataDir` and holds its lock.
    explicit RestoreStage(const std::string& dataDir);
    ~RestoreStage();  // removes the folder unless committed
    RestoreStage(const RestoreStage&) = delete;
    RestoreStage& operator=(const RestoreStage&) = delete;

    // Where the file of this bare name is staged.
    std::string path(const std::string& name) const;
    // Writes the commit mark, then moves every staged file into place and
    // removes the folder. A failure after the mark throws; the next start
    // completes the move.
    void commit();
    // Removes the folder with everything staged (never throws).
    void discard() noexcept;

private:
    std::string dataDir_, dir_;
    platform::File lock_;
    bool done_ = false;
};

// The staging folder's name (inside the data directory).
std::string stagingFolderName();

// At start-up, before any table is opened: a restore interrupted after its
// commit mark is completed (true: tables were replaced and the maintenance
// must run); one interrupted before it is removed. A folder whose lock
// another running copy holds is left alone. Nothing is tried when there is
// no folder (a read-only data directory).
bool recoverRestore(const std::string& dataDir);

} // namespace velt::data
