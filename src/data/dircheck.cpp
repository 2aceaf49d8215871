// The data-directory check: tables, memo files and index files against each
// other and against the catalogue. Reads only.
#include "data/dircheck.h"

#include "data/cdx.h"
#include "data/dbf.h"
#include "data/fpt.h"
#include "data/intent.h"
#include "data/keyexpr.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "util/errors.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

namespace velt::data {

namespace fs = platform::fs;

namespace {

using Kind = CheckIssue::Kind;

// At most this many single records are named per file; the rest are counted.
constexpr int kMaxNamed = 5;

// Uppercases through unsigned char; names and key expressions are compared in this form, so case
// never counts.
std::string upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Strips trailing spaces and NULs but only leading spaces: "  AB \0" gives "AB", and an all-blank
// string gives "".
std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

// DBF header numbers are little-endian (the record count sits at byte 4); memo headers, read with
// be32, are big-endian.
uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Collects the issues of one file, naming at most kMaxNamed records.
class FileIssues {
public:
    // Keeps a reference to the caller's issue list, which must outlive it; every issue carries
    // this file's name.
    FileIssues(std::vector<CheckIssue>& out, std::string file) : out_(out), file_(std::move(file)) {}
    void add(Kind k, const std::string& msg) { out_.push_back({k, file_, msg}); }
    // A damaged record: named while few, counted afterwards.
    void record(const std::string& msg)
    {
        // With 8 damaged records, the first 5 are named and finish() adds "altri 3 record con lo
        // stesso problema".
        if (++records_ <= kMaxNamed) add(Kind::Damage, msg);
    }
    void finish()
    {
        if (records_ > kMaxNamed)
            add(Kind::Damage, "altri " + std::to_string(records_ - kMaxNamed) + " record con lo stesso problema");
        // The count restarts so the same object can collect another run of records.
        records_ = 0;
    }

private:
    std::vector<CheckIssue>& out_;
    std::string file_;
    int records_ = 0;
};

// The OS codes are tested before the corruption codes, so a missing or locked file is never
// reported as damaged.
std::string describe(const VeltError& e)
{
    if (e.osCode() == oscode::FileNotFound) return "file mancante";
    if (e.osCode() == oscode::SharingViolation) return "in uso esclusivo da un altro terminale: non verificato";
    if (e.osCode() == oscode::AccessDenied) return "accesso negato";
    if (e.genCode() == gencode::Corrupted || e.subCode() == subcode::Corrupted) return "file danneggiato";
    return "file illeggibile";
}

// A file held exclusively elsewhere is Unchecked, not Damage, which makes exitStatus give 2
// instead of 1.
Kind kindOf(const VeltError& e) { return e.osCode() == oscode::SharingViolation ? Kind::Unchecked : Kind::Damage; }

// What the header says against what the file holds: the count read from the
// header bytes themselves (the table reader forgives one missing record).
void checkCounts(DbfTable& t, FileIssues& issues, TableCheck& tc)
{
    // Reads the header bytes directly rather than asking the table reader, so a count one past the
    // file's content is still caught.
    unsigned char h[8];
    t.file().readExact(0, h, sizeof h);
    const uint32_t count = le32(h + 4);
    const uint64_t size = t.file().size();
    // Counts only whole records after the header: with header 322, record length 100 and size
    // 1523, (1523 - 322) / 100 = 12.
    const uint64_t whole = (size - t.headerLength()) / t.recordLength();
    tc.records = count;
    if (count > whole) {
        issues.add(Kind::Damage, "l'intestazione conta " + std::to_string(count) + " record ma il file ne contiene " +
                                     std::to_string(whole));
        // The count is clamped so the record loop in checkTable never reads past the file.
        tc.records = uint32_t(whole);
        return;
    }
    // With count 12 in the example the records end at 322 + 1200 = 1522; a size of 1523 leaves
    // exactly the one end-mark byte, and it must be 0x1A.
    const uint64_t end = t.headerLength() + uint64_t(count) * t.recordLength();
    // Only end marks past the last record: the room durable appends keep.
    if (size > end + 1 && !DbfTable::onlyEndMarksFrom(t.file(), end)) {
        issues.add(Kind::Notice, std::to_string(size - end) + " byte oltre l'ultimo record contato (un'aggiunta "
                                                               "interrotta), ignorati");
    } else if (size == end + 1) {
        char e = 0;
        t.file().readExact(end, &e, 1);
        if (e != 0x1A) issues.add(Kind::Notice, "manca il segno di fine file");
    }
}

bool structureMatches(const DbfTable& t, const TableSpec& def, FileIssues& issues)
{
    bool ok = true;
    // Only the catalogue's fields are checked, so extra fields in the file go unreported; every
    // mismatch is listed, not just the first.
    for (const FieldDef& want : def.fields) {
        int i = t.fieldIndex(want.name);
        if (i < 0) {
            issues.add(Kind::Damage, "manca il campo " + want.name);
            ok = false;
            continue;
        }
        const FieldInfo& f = t.fields()[size_t(i)];
        if (f.type != want.type || f.width != want.width || f.decimals != want.decimals) {
            issues.add(Kind::Damage, "il campo " + want.name + " non ha il tipo o la lunghezza del catalogo");
            ok = false;
        }
    }
    return ok;
}

// One index file's expectation: the keys its table's records give.
struct Expected {
    std::string path;
    std::optional<CdxIndex> cdx;
    std::optional<IndexKeyer> keyer;
    // The key length 1 only fills the place until openIndex knows the real length and replaces the
    // list.
    KeyList keys{1};
};

// Opens an index file and compiles its key against the table; false (with
// the issue recorded) when it cannot be checked further.
bool openIndex(const std::string& dir, const IndexFile& ixDef, const DbfTable& t, Expected& e,
               std::vector<CheckIssue>& out, IndexCheck& ic)
{
    // The index file name is the catalogue's name uppercased with ".NTX" added.
    ic.file = upper(ixDef.file) + ".NTX";
    e.path = fs::joinPath(dir, ic.file);
    FileIssues issues(out, ic.file);
    try {
        e.cdx = CdxIndex::open(e.path, platform::Access::Read, platform::Share::Shared);
        // Both expressions are compared trimmed and uppercased, so spacing at the ends and case
        // never count as a difference.
        if (upper(trimmed(e.cdx->keyExpression())) != upper(ixDef.storedKey())) {
            issues.add(Kind::Damage, "chiave \"" + e.cdx->keyExpression() + "\" invece di \"" + ixDef.storedKey() + "\"");
            return false;
        }
        // A wrong FOR condition is reported, but checking goes on, because the keys can still be
        // compared.
        if (upper(trimmed(e.cdx->forExpression())) != "!DELETED()")
            issues.add(Kind::Damage, "condizione \"" + e.cdx->forExpression() + "\" invece di \"!DELETED()\"");
        e.keyer.emplace(*e.cdx, t.fields());
        // A key that compiles to a length other than the index's would make every byte comparison
        // meaningless, so checking stops here.
        if (e.keyer->key().keyLength() != e.cdx->keyLength()) {
            issues.add(Kind::Damage, "lunghezza della chiave diversa da quella del campo");
            return false;
        }
        e.keys = KeyList(e.cdx->keyLength());
        return true;
    } catch (const VeltError& err) {
        issues.add(kindOf(err), describe(err));
        return false;
    }
}

// Walks the index and compares it, entry by entry, with the keys its table
// gives (sorted the index's way: key bytes, then record number).
void compareIndex(Expected& e, const DbfTable& t, const std::vector<char>& liveFlags, std::vector<CheckIssue>& out,
                  IndexCheck& ic)
{
    FileIssues issues(out, ic.file);
    const KeyList& keys = e.keys;
    const size_t kl = size_t(keys.keyLength());
    // Sorts positions into the key list rather than the keys themselves; ties on key bytes fall
    // back to record number, the order the index keeps.
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        int c = std::memcmp(keys.key(a), keys.key(b), kl);
        return c ? c < 0 : keys.recno(a) < keys.recno(b);
    });
    // Gives the sign of the index entry (k, r) against the expected key at idx, in the same order
    // as the sort.
    auto cmp = [&](const std::string& k, uint32_t r, uint32_t idx) {
        int c = std::memcmp(k.data(), keys.key(idx), kl);
        if (c) return c;
        uint32_t r2 = keys.recno(idx);
        return r < r2 ? -1 : r > r2 ? 1 : 0;
    };
    size_t next = 0;
    uint64_t walked = 0;
    std::string prevKey;
    uint32_t prevRec = 0;
    bool bad = false;
    try {
        CdxIndex& cdx = *e.cdx;
        CdxIndex::Hold hold(cdx, false);
        IndexCursor cur;
        for (bool on = cdx.first(cur); on; on = cdx.next(cur)) {
            ++walked;
            const std::string& k = cur.key();
            const uint32_t r = cur.recno();
            // std::string compares bytes as unsigned, like memcmp, so this order agrees with the
            // sort above; equal keys must rise in record number.
            if (walked > 1 && (k < prevKey || (k == prevKey && r <= prevRec))) {
                issues.record("chiavi fuori ordine presso il record " + std::to_string(r));
                bad = true;
            }
            prevKey = k;
            prevRec = r;
            // Records whose key the index lacks come first in the merge.
            while (next < order.size() && cmp(k, r, order[next]) > 0) {
                issues.record("il record " + std::to_string(keys.recno(order[next])) + " manca nell'indice");
                bad = true;
                ++next;
            }
            if (next < order.size() && cmp(k, r, order[next]) == 0) {
                ++next;
                continue;
            }
            // The entry matches no expected key: its record number is out of range, deleted or
            // live with another key, and each case is named.
            bad = true;
            if (r < 1 || r > t.recordCount())
                issues.record("una chiave punta al record " + std::to_string(r) + ", oltre la fine della tabella");
            else if (!liveFlags[r - 1])
                issues.record("una chiave punta al record cancellato " + std::to_string(r));
            else
                issues.record("la chiave del record " + std::to_string(r) + " non è quella del record");
        }
        // Expected keys left after the last index entry are all missing from the index.
        for (; next < order.size(); ++next) {
            issues.record("il record " + std::to_string(keys.recno(order[next])) + " manca nell'indice");
            bad = true;
        }
        issues.finish();
        ic.keys = walked;
        if (walked != keys.size())
            issues.add(Kind::Damage, std::to_string(walked) + " chiavi per " + std::to_string(keys.size()) +
                                         " record validi");
        // The index is only in order with no bad entry and one key per live record; after a read
        // error ok keeps its previous value.
        ic.ok = !bad && walked == keys.size();
    } catch (const VeltError& err) {
        issues.finish();
        issues.add(kindOf(err), describe(err));
        // After a read error the keys walked so far are still reported.
        ic.keys = walked;
    }
}

// Every memo a live record points to, against the memo file.
void checkMemo(DbfTable& t, uint32_t recno, const char* rec, uint32_t nextFree, uint64_t memoSize, FileIssues& issues)
{
    for (size_t i = 0; i < t.fields().size(); ++i) {
        const FieldInfo& f = t.fields()[i];
        if (f.type != 'M') continue;
        std::string_view b = t.fieldBytes(rec, int(i));
        std::string s = trimmed(std::string(b));
        // A blank field or block 0 means the record has no memo.
        if (s.empty()) continue;
        bool digits = std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        const std::string where = "il record " + std::to_string(recno) + " (" + f.name + ")";
        // More than 9 digits is rejected before std::stoul, so the number always fits in 32 bits.
        if (!digits || s.size() > 9) {
            issues.record(where + " ha un numero di blocco memo non valido");
            continue;
        }
        const uint32_t block = uint32_t(std::stoul(s));
        const uint64_t off = uint64_t(block) * kMemoBlockSize;
        if (block == 0) continue;
        // The block must lie past the first 512 bytes, below the header's next free block, and
        // leave room for its 8-byte header within the file.
        if (off < 512 || block >= nextFree || off + 8 > memoSize) {
            issues.record(where + " punta al blocco memo " + std::to_string(block) + ", fuori dal file memo");
            continue;
        }
        unsigned char h[8];
        t.memo()->file().readExact(off, h, 8);
        const uint32_t type = be32(h), len = be32(h + 4);
        // The type must be 0, 1 or 2, and the data must end both before the next free block and
        // within the file.
        if (type > 2 || off + 8 + len > uint64_t(nextFree) * kMemoBlockSize || off + 8 + len > memoSize)
            issues.record(where + " punta a un memo danneggiato al blocco " + std::to_string(block));
    }
}

} // namespace

bool DirCheck::ok() const
{
    // Notices alone still count as ok; any Damage or Unchecked issue does not.
    return std::none_of(issues.begin(), issues.end(), [](const CheckIssue& i) { return i.kind != Kind::Notice; });
}

bool DirCheck::anyUnchecked() const
{
    return std::any_of(issues.begin(), issues.end(), [](const CheckIssue& i) { return i.kind == Kind::Unchecked; });
}

// Any Damage gives 1; otherwise any Unchecked gives 2; notices alone give 0.
int DirCheck::exitStatus() const
{
    if (std::any_of(issues.begin(), issues.end(), [](const CheckIssue& i) { return i.kind == Kind::Damage; }))
        return 1;
    return anyUnchecked() ? 2 : 0;
}

std::string DirCheck::report() const
{
    std::string r = "Verifica dell'archivio " + directory + "\n";
    for (const TableCheck& t : tables) {
        // A missing table gets no summary line; its "file mancante" issue is listed below.
        if (!t.present) continue;
        r += t.name + ".DBF: " + std::to_string(t.live) + " record validi su " + std::to_string(t.records);
        for (const IndexCheck& i : t.indexes)
            r += "; " + i.file + " " + std::to_string(i.keys) + " chiavi" + (i.ok ? "" : " (non in ordine)");
        r += "\n";
    }
    int damage = 0, unchecked = 0;
    for (const CheckIssue& i : issues) {
        const char* tag = i.kind == Kind::Notice ? "Avviso" : i.kind == Kind::Unchecked ? "Non verificato" : "Errore";
        r += std::string(tag) + " - " + i.file + ": " + i.message + "\n";
        damage += i.kind == Kind::Damage;
        unchecked += i.kind == Kind::Unchecked;
    }
    // The closing line counts only Damage issues, with singular and plural wording.
    if (damage)
        r += damage == 1 ? "Trovato 1 problema.\n" : "Trovati " + std::to_string(damage) + " problemi.\n";
    else if (unchecked)
        r += "Nessun problema trovato, ma non tutto è stato verificato.\n";
    else
        r += "Archivio in ordine.\n";
    return r;
}

TableCheck checkTable(const std::string& dir, const TableSpec& def, std::vector<CheckIssue>& out)
{
    TableCheck tc;
    tc.name = upper(def.name);
    const std::string file = tc.name + ".DBF";
    const std::string path = fs::joinPath(dir, file);
    FileIssues issues(out, file);
    // A missing catalogue table is Damage and stays present = false, so report() gives it no
    // summary line.
    if (!fs::exists(path)) {
        issues.add(Kind::Damage, "file mancante");
        return tc;
    }
    tc.present = true;
    DbfTable t;
    try {
        t = DbfTable::open(path, platform::Access::Read, platform::Share::Shared);
    } catch (const VeltError& err) {
        // A missing memo file names itself.
        const std::string which = upper(fs::lastComponent(err.file().empty() ? path : err.file()));
        FileIssues(out, which).add(kindOf(err), describe(err));
        return tc;
    }
    std::vector<Expected> expected(def.indexes.size());
    std::vector<bool> indexUsable(def.indexes.size(), false);
    std::vector<char> liveFlags;
    try {
        structureMatches(t, def, issues);
        checkCounts(t, issues, tc);
        // Sized before the indexes are opened, so each has its IndexCheck even when opening fails.
        tc.indexes.resize(def.indexes.size());
        for (size_t i = 0; i < def.indexes.size(); ++i)
            indexUsable[i] = openIndex(dir, def.indexes[i], t, expected[i], out, tc.indexes[i]);

        uint32_t nextFree = 0;
        uint64_t memoSize = 0;
        // Without a memo the collector gets an empty name, but it is then never given an issue.
        FileIssues memoIssues(out, t.hasMemo() ? upper(fs::lastComponent(t.memo()->path())) : std::string());
        if (t.hasMemo()) {
            unsigned char h[8];
            t.memo()->file().readExact(0, h, sizeof h);
            nextFree = be32(h);
            memoSize = t.memo()->file().size();
            // The header's next free block must be at least 8 and may lie at most one block past
            // the file's end.
            if (nextFree < 8 || uint64_t(nextFree) * kMemoBlockSize > memoSize + kMemoBlockSize)
                memoIssues.add(Kind::Damage, "blocco libero dell'intestazione non valido");
        }

        // The records, in large blocks.
        const size_t len = t.recordLength();
        const uint32_t n = tc.records;
        liveFlags.assign(n, 0);
        // Reads about 64 KiB at a time, and at least one record: with length 100, 655 records per
        // read, so 1000 records take reads of 655 and 345.
        const uint32_t per = uint32_t(std::max<size_t>(1, (1u << 16) / len));
        std::string block, key;
        for (uint32_t first = 1; first <= n; first += per) {
            const uint32_t count = std::min(per, n - first + 1);
            block.resize(size_t(count) * len);
            t.file().readExact(uint64_t(t.headerLength()) + uint64_t(first - 1) * len, block.data(), block.size());
            for (uint32_t k = 0; k < count; ++k) {
                const char* rec = block.data() + size_t(k) * len;
                const uint32_t recno = first + k;
                // A record whose deletion flag is neither ' ' nor '*' is reported and skipped: it
                // is not live and gives no expected key.
                if (rec[0] != ' ' && rec[0] != '*') {
                    issues.record("il record " + std::to_string(recno) + " ha un indicatore di cancellazione non valido");
                    continue;
                }
                if (rec[0] == '*') continue;
                liveFlags[recno - 1] = 1;
                ++tc.live;
                if (t.hasMemo()) checkMemo(t, recno, rec, nextFree, memoSize, memoIssues);
                for (size_t i = 0; i < expected.size(); ++i)
                    if (indexUsable[i] && expected[i].keyer->keyFor(rec, recno, key)) expected[i].keys.add(key.data(), recno);
            }
        }
        issues.finish();
        memoIssues.finish();
        tc.readable = true;
    } catch (const VeltError& err) {
        issues.finish();
        issues.add(kindOf(err), describe(err));
        return tc;
    }
    // The indexes are compared only after every record has been read, and never when reading
    // failed, since the return above skips this.
    for (size_t i = 0; i < expected.size(); ++i)
        if (indexUsable[i]) compareIndex(expected[i], t, liveFlags, out, tc.indexes[i]);
    return tc;
}

DirCheck checkDataDirectory(const std::string& dir)
{
    DirCheck r;
    r.directory = dir;
    // A missing directory gives a single Unchecked issue and no tables, so exitStatus is 2.
    if (!fs::isDirectory(dir)) {
        r.issues.push_back({Kind::Unchecked, dir, "la cartella dell'archivio non esiste"});
        return r;
    }
    for (const TableSpec& def : catalogue()) r.tables.push_back(checkTable(dir, def, r.issues));
    // The users table is checked only when its file exists, while a missing catalogue table is
    // Damage.
    if (fs::exists(fs::joinPath(dir, upper(usersTable().name) + ".DBF")))
        r.tables.push_back(checkTable(dir, usersTable(), r.issues));
    // Each pending intent file found is a Damage issue filed under that file's name.
    for (const std::string& f : pendingIntentFiles(dir))
        r.issues.push_back({Kind::Damage, f, "operazione interrotta (vendita o carico): sarà completata o annullata "
                                             "al prossimo avvio"});
    return r;
}

} // namespace velt::data
