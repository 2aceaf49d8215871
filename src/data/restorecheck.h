#pragma once
// What a restore accepts from an archive before it replaces anything: only
// sound tables and memo files. A refusal carries the Italian text that says
// what is wrong with which file.
#include <cstdint>
#include <string>

namespace velt::data {

struct RestoreRefusal {
    std::string message;
};

// How many first bytes of an entry checkHead needs (fewer when the entry is
// shorter).
inline constexpr size_t kHeadBytes = 32;

// The first bytes of the entry `target` (bare name, ".DBF" or ".DBT") against
// the size the archive declares for it: a table's header must give exactly
// that size (its records and the end mark), a memo file's header a next free
// block within it. Checked before the rest is written, so a huge entry that
// is no table is refused at once. Throws RestoreRefusal.
void checkHead(const std::string& target, const std::string& head, uint64_t size);

// The staged table file opens as a sound table (header, field descriptors,
// record count against its size); a table of the catalogue (or USERS) has
// the fields its index files are built on; a table with memo fields comes
// with its memo file (`memoStaged`), which opens as a sound memo file.
// Throws RestoreRefusal.
void checkStagedTable(const std::string& stagedPath, const std::string& target, bool memoStaged);

} // namespace velt::data
