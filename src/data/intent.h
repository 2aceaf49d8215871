#pragma once
// Intent files: how a change that spans several records and tables (a sale,
// a stock load) is made all or nothing across a crash, without a field or a
// file that other programs reading the tables would see.
//
// The operation first takes the locks it needs (the record locks of the
// records it changes, the table lock of the tables it appends to) and plans
// its changes on an Intent: a field of a locked record goes from its value
// now to a new one; a new record, with all its field values, goes at the end
// of a table. Intent::run() then
//   1. writes the plan into an intent file of its own in the data directory
//      ("INTENT" + a random number + ".JRN"), syncs it and its directory,
//      and keeps a write lock on it while it works (the commit point);
//   2. makes the changes through the slots, each commit durable;
//   3. removes the file.
// A write refused on the way (disk full, ...) undoes what was made before
// the error goes on, so the caller can report that nothing happened. When
// even that fails the file stays, marked for undoing.
//
// A till that stopped between 1 and 3 (killed, power cut) leaves the file
// without its lock. recoverIntents() finds such files and, under the system
// lock, completes the operation (or undoes it when it was so marked); it is
// idempotent, so a recovery cut short is simply run again. A file whose
// plan is incomplete was never committed and nothing of it was made: it is
// removed. So is an empty work file (".NEW") of a till stopped between
// making it and locking it, once nobody has locked it for over a minute. The start-up check runs it first of all, and every sale and load
// runs it before its own changes, so no till changes what a stopped one
// left half done before it is made whole.
//
// Recovery decides what was made by looking: a planned field still holding
// its old value was not changed, one holding its new value was; a planned
// new record is searched among the records appended since the plan, by its
// exact bytes. A field holding neither value was changed by someone else
// since and is left alone.
#include "util/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velt::data {

inline constexpr const char* kIntentPrefix = "INTENT";
inline constexpr const char* kIntentExt = ".JRN";
inline constexpr const char* kIntentWorkExt = ".NEW";   // while the plan is written
// The byte its owner keeps write-locked while the operation runs.
inline constexpr unsigned long long kIntentOwnerLock = (1ULL << 40) + 16;

class Intent {
public:
    // `what`: a word for messages and the file ("VENDITA", "CARICO").
    explicit Intent(std::string what);
    ~Intent();
    Intent(const Intent&) = delete;
    Intent& operator=(const Intent&) = delete;

    // The field of the current record of the table in `slot` (whose record
    // lock the caller holds) goes to `after`. Not for memo fields.
    void set(int slot, const std::string& field, const Value& after);
    // A new record for the table in `slot` (whose table lock the caller
    // holds): the named fields take these values, the others stay blank.
    void append(int slot, const std::vector<std::pair<std::string, Value>>& fields);
    // Record numbers the planned appends got, in plan order (after run()).
    const std::vector<uint32_t>& appended() const { return appendedRecnos_; }

    // Steps 1 to 3 above. The slots and their locks are the caller's; each
    // change is committed, none is unlocked.
    void run();

    struct Change;

private:
    std::string what_;
    std::vector<Change> changes_;
    std::vector<uint32_t> appendedRecnos_;
};

// Completes or undoes every intent file of the data directory (the working
// directory) left by a till that stopped; returns how many it handled.
// Under the system lock; a file another till is handling is left to it.
int recoverIntents();

// Names (no directory) of the intent files of `dir` whose owner is gone:
// nobody holds their lock. Sorted.
std::vector<std::string> pendingIntentFiles(const std::string& dir);

// The session of this till in the data directory: "SESSION" + a random
// number + ".RUN", kept locked while the program runs and removed when it
// ends. A session file nobody holds the lock of was left by a till that
// stopped without ending (killed, power cut): one of its commits may have
// been cut between a record and its index pages, which the key counts alone
// do not show. beginSession() starts this till's session in the working
// directory (once per process and directory) and says whether such stopped
// sessions are there; endStoppedSessions() removes them once the start-up
// has checked every index against its table.
bool beginSession();
void endStoppedSessions();
// Ends every session this process holds now rather than at its exit (their
// files removed): a directory built in bulk takes its name without one.
void endOwnSessions();

// Tests: a function run at each step of Intent::run() ("piano", "modifica",
// "fine"), e.g. to stop the process there. nullptr removes it.
void setIntentStepHook(void (*hook)(const char* step));

} // namespace velt::data
