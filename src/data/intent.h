#pragma once
// Intent files: an operation that changes several records and tables (a
// sale, a stock load) writes what it is about to do into an intent file of
// its own in the data directory ("INTENT" + a random number + ".JRN")
// before its first change, keeps a write lock on it while it works and
// removes it when every change is on the disk. A file nobody holds the lock
// of was left by a till that stopped in the middle.
#include <string>
#include <vector>

namespace velt::data {

inline constexpr const char* kIntentPrefix = "INTENT";
inline constexpr const char* kIntentExt = ".JRN";
// The byte its owner keeps write-locked while the operation runs.
inline constexpr unsigned long long kIntentOwnerLock = (1ULL << 40) + 16;

// Names (no directory) of the intent files of `dir` whose owner is gone:
// nobody holds their lock. Sorted.
std::vector<std::string> pendingIntentFiles(const std::string& dir);

} // namespace velt::data
