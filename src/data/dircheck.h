#pragma once
// The data-directory check: reads every table of the catalogue (and USERS
// when a restore placed it) with its memo file and index files, and says
// whether they agree with each other and with the catalogue. It writes
// nothing and needs no open slot: the start-up, the crash tests, the
// maintenance tests and the command-line tool velt_check call it.
//
// What is verified, table by table:
//   - the table file: present, header and field descriptors readable, the
//     catalogue's fields present with their type, width and decimals; the
//     header's record count against the file's length (a count running past
//     the records the file holds is damage; bytes past the counted records,
//     which an append cut off by a crash leaves, are a notice); every
//     record's deleted flag (" " or "*");
//   - the memo file (tables with a memo field): present, header readable;
//     every memo a live record points to lies inside the file, below the
//     header's next free block, with a known type and a length that fits;
//   - every catalogue index file of the table: present, its header readable,
//     its key and condition those of the catalogue; walking all its keys,
//     every key stands in order and points to a live record whose key is that
//     key, and every live record has exactly one key (so the key count equals
//     the live records);
//   - pending work left by a till that stopped in the middle of a sale or a
//     load (its intent file in the data directory): reported until the next
//     start of any till completes or undoes it.
//
// Run it on a quiet directory: a till writing meanwhile can make a table and
// its index disagree for the moment the check looks. A table another copy of
// the program holds exclusively (maintenance, restore) is reported as not
// checked.
#include "data/dictionary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velt::data {

struct CheckIssue {
    enum class Kind {
        Notice,     // harmless, nothing lost or wrong (e.g. bytes past the counted records)
        Damage,     // a file disagrees with itself, its table or the catalogue
        Unchecked,  // the file could not be read now (in use exclusively)
    };
    Kind kind = Kind::Damage;
    std::string file;     // file name without directory, upper case ("CODNEG.NTX")
    std::string message;  // Italian, one line
};

struct IndexCheck {
    std::string file;       // "CODNEG.NTX"
    uint64_t keys = 0;      // keys walked
    bool ok = false;        // present, readable and in step with its table
};

struct TableCheck {
    std::string name;       // "ARTICOLI"
    bool present = false;   // the table file exists
    bool readable = false;  // its header was read and its records scanned
    uint32_t records = 0;   // records the header counts (deleted ones included)
    uint32_t live = 0;      // records not flagged deleted
    std::vector<IndexCheck> indexes;
};

struct DirCheck {
    std::string directory;
    std::vector<TableCheck> tables;
    std::vector<CheckIssue> issues;

    // Nothing damaged and everything checked (notices allowed).
    bool ok() const;
    bool anyUnchecked() const;
    // The tables and issues in Italian, one line each, ending with the
    // verdict ("Archivio in ordine." or how many problems were found).
    std::string report() const;
    // Exit status of velt_check: 0 in order, 1 damage found, 2 something
    // could not be checked (and nothing damaged was found).
    int exitStatus() const;
};

// Checks the data directory `dir` as described above. A missing directory
// gives one Unchecked issue.
DirCheck checkDataDirectory(const std::string& dir);

// Checks one table of `dir` (its definition in the dictionary) and its index and
// memo files, adding what it finds to `issues`.
TableCheck checkTable(const std::string& dir, const TableSpec& def, std::vector<CheckIssue>& issues);

// The start-up's quick look at one table of the data directory: true when
// each of its index files holds exactly as many keys as the table has live
// records. Counted under the table lock (waiting for it like any lock), so
// no other till's append or deletion is half done while it counts. An index
// file that cannot be opened, or is damaged, does not agree. A false answer
// means the index files are rebuilt, like missing ones.
bool indexCountsAgree(const std::string& table, const std::vector<std::string>& indexFiles);
// The same with every key checked (checkTable on the working directory):
// for the start after a till stopped without ending. True when nothing of
// the table or its index files is damaged.
bool indexesAgree(const std::string& table);

} // namespace velt::data
