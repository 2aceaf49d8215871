/*
 * Vets archive entries before a restore replaces anything: checkHead judges a table or memo file
 * from its first bytes and the size the archive declares, and checkStagedTable opens the staged
 * table and compiles the catalogue's index keys against its fields. Any problem becomes a
 * RestoreRefusal whose Italian text names the file. Table headers are read little-endian, memo
 * headers big-endian.
 */
#include "data/restorecheck.h"

#include "data/dbf.h"
#include "data/dictionary.h"
#include "data/fpt.h"
#include "data/keyexpr.h"
#include "platform/fs.h"
#include "util/errors.h"

namespace velt::data {

namespace fs = platform::fs;

namespace {

// Reads n bytes from offset `at`, low byte first: bytes 01 02 give 0x0201.
uint32_t le(const std::string& h, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(h[at + size_t(i)]);
    return v;
}

uint32_t be(const std::string& h, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | static_cast<unsigned char>(h[at + size_t(i)]);
    return v;
}

[[noreturn]] void corrupt(const std::string& target)
{
    throw RestoreRefusal{"Il file " + fs::shownName(target) + " contenuto nell'archivio risulta corrotto."};
}

bool isMemoName(const std::string& target) { return fs::upperLastComponent(target).ends_with(".DBT"); }

} // namespace

void checkHead(const std::string& target, const std::string& head, uint64_t size)
{
    if (isMemoName(target)) {
        if (head.size() < 8 || size < 512)
            corrupt(target);
        // Next free block is a big-endian 32-bit number at 0; the block size is 16-bit at 6.
        const uint64_t next = be(head, 0, 4), block = be(head, 6, 2);
        // The next free block lies at the end of the file (its last block
        // may be short).
        if (block == 0 || next * block < 512 || (next - 1) * block >= size || size > next * block + block)
            corrupt(target);
        return;
    }
    if (head.size() < 32)
        corrupt(target);
    const uint64_t count = le(head, 4, 4), headerLength = le(head, 8, 2), recordLength = le(head, 10, 2);
    if (headerLength < 33 || recordLength < 1)
        corrupt(target);
    // Every record present, then at most an end mark and some padding.
    const uint64_t expected = headerLength + count * recordLength;
    if (size < expected || size > expected + 512)
        corrupt(target);
}

void checkStagedTable(const std::string& stagedPath, const std::string& target, bool memoStaged)
{
    const std::string name = fs::baseName(target);
    const std::string memoName = name + kMemoExt;
    std::vector<FieldInfo> fields;
    try {
        DbfTable t = DbfTable::open(stagedPath, Access::Read, Share::None);
        fields.assign(t.fields().begin(), t.fields().end());
    } catch (const VeltError& e) {
        // An open failure naming the memo file means a missing memo when none was staged,
        // otherwise a corrupt one.
        if (fs::lastComponent(e.file()) == memoName && !memoStaged)
            throw RestoreRefusal{"Nell'archivio manca il file " + memoName + ", che accompagna " +
                                 fs::shownName(target) + "."};
        corrupt(fs::lastComponent(e.file()) == memoName ? memoName : target);
    }
    if (const TableSpec* def = findTable(name)) {
        for (const IndexFile& ix : def->indexes) {
            try {
                // A key that fails to compile means the staged fields differ from the catalogue
                // table's.
                KeyExpr::compile(ix.storedKey(), fields, name);
            } catch (const VeltError&) {
                throw RestoreRefusal{"Il file " + fs::shownName(target) +
                                     " contenuto nell'archivio non ha la struttura dell'archivio " + def->name + "."};
            }
        }
    }
}

} // namespace velt::data
