#include "data/dbf.h"

#include "data/filecache.h"
#include "data/room.h"

#include "platform/clock.h"
#include "platform/fs.h"
#include "util/cp1252.h"
#include "util/errors.h"
#include "util/numround.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace velt::data {

namespace {

constexpr char kEof = 0x1A;

uint32_t getLE32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t getLE16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
void putLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void putLE16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void putToday(unsigned char* p)
{
    int y, m, d;
    platform::clock().today().ymd(y, m, d);
    if (y == 0) y = 1900, m = 1, d = 1;
    p[0] = uint8_t(y - 1900);
    p[1] = uint8_t(m);
    p[2] = uint8_t(d);
}

std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool knownVersion(unsigned char v)
{
    switch (v) {
    case 0x02: case 0x03: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63: case 0x83:
    case 0x8B: case 0x8E: case 0xCB: case 0xE5: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string memoPathFor(const std::string& tablePath) { return platform::fs::replaceExtension(tablePath, ".DBT"); }

struct DbfTable::Kept {
    std::string header;
    std::vector<FieldInfo> fields;
    uint32_t hdrLen = 0;
    size_t recLen = 0;
    platform::FileMap recMap;
    uint32_t recMapRecords = 0, recMapTried = 0;
    int localDisk = -1;
};

namespace {
ClosedFiles<DbfTable::Kept>& keptTables()
{
    // A few tables: those a form opens and closes again at every step.
    static ClosedFiles<DbfTable::Kept> kept(8);
    return kept;
}
} // namespace

void DbfTable::keepAside() noexcept
{
    Kept k;
    try {
        k.header = header_;
        k.fields = fields_;
    } catch (...) {
        return;
    }
    k.hdrLen = hdrLen_;
    k.recLen = recLen_;
    // A mapping given up for good (the file was cut under it) is not kept.
    if (recMapTried_ != UINT32_MAX) {
        k.recMap = std::move(recMap_);
        k.recMapRecords = recMapRecords_;
        k.recMapTried = recMapTried_;
    }
    k.localDisk = localDisk_;
    keptTables().put(file_.path(), file_.id(), std::move(k));
}

bool DbfTable::adoptKept()
{
    std::optional<Kept> k = keptTables().take(file_.path(), file_.id());
    if (!k) return false;
    // The header as the file holds it now, through the kept mapping when
    // there is one (it shows the file's pages as they are).
    std::string now(k->header.size(), '\0');
    bool read = false;
    if (k->recMap.size() >= now.size()) {
        std::memcpy(now.data(), k->recMap.data(), now.size());
        read = k->recMap.intact();
    }
    if (!read && file_.readAt(0, now.data(), now.size()) != now.size()) return false;
    // Everything but the date and the count (bytes 1 to 7), which change
    // with every append, must be what was parsed.
    if (now[0] != k->header[0] || std::memcmp(now.data() + 8, k->header.data() + 8, now.size() - 8) != 0)
        return false;
    header_ = std::move(now);
    fields_ = std::move(k->fields);
    hdrLen_ = k->hdrLen;
    recLen_ = k->recLen;
    recMap_ = std::move(k->recMap);
    recMapRecords_ = k->recMapRecords;
    recMapTried_ = k->recMapTried;
    localDisk_ = k->localDisk;
    count_ = getLE32(reinterpret_cast<const unsigned char*>(header_.data()) + 4);
    refreshCount();
    return true;
}

void DbfTable::close() noexcept
{
    if (file_.isOpen() && !header_.empty()) keepAside();
    header_.clear();
    recMap_ = platform::FileMap();
    recMapRecords_ = recMapTried_ = 0;
    headMap_ = platform::FileMap();
    headMapState_ = 0;
    if (memo_) memo_->close();
    memo_.reset();
    file_.close();
}

DbfTable DbfTable::open(const std::string& path, Access access, Share share)
{
    DbfTable t;
    t.file_ = platform::File::open(path, access, share);
    t.name_ = upper(platform::fs::baseName(path));
    if (!t.adoptKept()) t.readHeader();
    bool memo = false;
    for (const auto& f : t.fields_) memo = memo || f.type == 'M';
    if (memo) t.memo_ = std::make_unique<FptMemo>(FptMemo::open(memoPathFor(path), access, share));
    return t;
}

void DbfTable::readHeader()
{
    const std::string& p = file_.path();
    unsigned char h[32];
    if (file_.readAt(0, h, 32) != 32) throw corruptFile(p, "table header");
    if (!knownVersion(h[0])) throw corruptFile(p, "table version");
    hdrLen_ = getLE16(h + 8);
    recLen_ = getLE16(h + 10);
    if (hdrLen_ < 33 || recLen_ < 1) throw corruptFile(p, "table header lengths");
    std::string desc(hdrLen_ - 32, '\0');
    file_.readExact(32, desc.data(), desc.size());
    header_.assign(reinterpret_cast<const char*>(h), 32);
    header_ += desc;
    fields_.clear();
    int offset = 1;
    size_t pos = 0;
    std::set<std::string> names;
    for (;;) {
        if (pos >= desc.size()) throw corruptFile(p, "field descriptors without end mark");
        if (desc[pos] == 0x0D) break;
        if (pos + 32 > desc.size()) throw corruptFile(p, "field descriptor");
        const auto* d = reinterpret_cast<const unsigned char*>(desc.data() + pos);
        FieldInfo f;
        size_t n = 0;
        while (n < 11 && d[n] != 0) ++n;
        f.name = upper(std::string_view(reinterpret_cast<const char*>(d), n));
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        f.type = char(std::toupper(d[11]));
        f.width = d[16];
        f.decimals = d[17];
        if (f.type == 'C') f.width = d[16] | d[17] << 8, f.decimals = 0;   // long C fields use both bytes
        if (f.name.empty() || f.width == 0 || !names.insert(f.name).second)
            throw corruptFile(p, "field descriptor");
        f.offset = offset;
        offset += f.width;
        fields_.push_back(std::move(f));
        pos += 32;
    }
    if (fields_.empty() || size_t(offset) != recLen_) throw corruptFile(p, "record length");
    count_ = getLE32(h + 4);
    refreshCount();
}

uint32_t DbfTable::rereadCount() const
{
    if (alone() && checked_) return count_;
    unsigned char c[4];
    file_.readExact(4, c, 4);
    uint32_t count = getLE32(c);
    // An unchanged count was checked against the file length already.
    if (count == count_ && checked_) return count_;
    uint64_t size = file_.size();
    if (size < hdrLen_) throw corruptFile(file_.path(), "table shorter than its header");
    uint64_t whole = (size - hdrLen_) / recLen_;
    if (count > whole) {
        // One missing record is what a crash between the header write and
        // the data reaching the disk can leave: the table reads on without it.
        if (count - whole > 1) throw corruptFile(file_.path(), "record count beyond the end of the file");
        count = uint32_t(whole);
    }
    count = withoutUnwritten(count, size);
    count_ = count;
    checked_ = count == getLE32(c);
    return count_;
}

namespace {
// A record a durable append wrote whole: a live or deleted flag and no end
// mark anywhere (the room's bytes, which a slot the record never reached,
// or reached only in part, still holds).
bool wholeRecord(const char* r, size_t len)
{
    return (r[0] == ' ' || r[0] == '*') && !std::memchr(r, kEof, len);
}
} // namespace

uint32_t DbfTable::withoutUnwritten(uint32_t count, uint64_t size) const
{
    // Only where the room follows the records: there one sync writes a
    // record and the count side by side, and a power cut may keep the count
    // and lose the record. Elsewhere the file's length orders them.
    if (count == 0 || size <= hdrLen_ + uint64_t(count) * recLen_ + 1) return count;
    std::string r(recLen_, '\0');
    const uint32_t oldest = count > 64 ? count - 64 : 0;   // a few tills' appends at most
    while (count > oldest) {
        const uint64_t at = hdrLen_ + uint64_t(count - 1) * recLen_;
        if (file_.readAt(at, r.data(), r.size()) != r.size() || wholeRecord(r.data(), recLen_)) break;
        --count;
    }
    return count;
}

DbfTable DbfTable::create(const std::string& path, const std::vector<FieldDef>& defs, Share share)
{
    std::string tname = upper(platform::fs::baseName(path));
    if (defs.empty() || defs.size() > 255) throw reportError("numero di campi non valido", path, "create");
    std::vector<FieldInfo> fields;
    std::set<std::string> names;
    int offset = 1;
    bool memo = false;
    for (const auto& d : defs) {
        FieldInfo f;
        static_cast<FieldDef&>(f) = d;
        f.name = upper(d.name);
        f.type = char(std::toupper(static_cast<unsigned char>(d.type)));
        bool nameOk = !f.name.empty() && f.name.size() <= 10 && std::isalpha(static_cast<unsigned char>(f.name[0]));
        for (char c : f.name) nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!nameOk || !names.insert(f.name).second)
            throw reportError("nome di campo non valido: " + d.name, path, "create");
        bool ok = true;
        switch (f.type) {
        case 'C': ok = f.width >= 1 && f.width <= 254; f.decimals = 0; break;
        case 'N': ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 && (f.decimals == 0 || f.decimals <= f.width - 2); break;
        case 'D': f.width = 8; f.decimals = 0; break;
        case 'L': f.width = 1; f.decimals = 0; break;
        case 'M': f.width = 10; f.decimals = 0; memo = true; break;
        default: ok = false;
        }
        if (!ok) throw reportError("definizione non valida del campo " + f.name, path, "create");
        f.offset = offset;
        offset += f.width;
        fields.push_back(std::move(f));
    }
    if (offset > 65535) throw reportError("record troppo lungo", path, "create");

    DbfTable t;
    t.file_ = platform::File::create(path, share);
    t.name_ = tname;
    t.fields_ = std::move(fields);
    t.hdrLen_ = uint32_t(32 + 32 * t.fields_.size() + 1);
    t.recLen_ = size_t(offset);
    t.count_ = 0;
    std::string h(t.hdrLen_ + 1, '\0');
    auto* p = reinterpret_cast<unsigned char*>(h.data());
    p[0] = memo ? 0xF5 : 0x03;
    putToday(p + 1);
    putLE32(p + 4, 0);
    putLE16(p + 8, uint16_t(t.hdrLen_));
    putLE16(p + 10, uint16_t(t.recLen_));
    p[29] = 0x03;
    for (size_t i = 0; i < t.fields_.size(); ++i) {
        auto* d = p + 32 + 32 * i;
        const auto& f = t.fields_[i];
        std::memcpy(d, f.name.data(), f.name.size());
        d[11] = uint8_t(f.type);
        putLE32(d + 12, uint32_t(f.offset));
        d[16] = uint8_t(f.width);
        d[17] = uint8_t(f.decimals);
    }
    p[t.hdrLen_ - 1] = 0x0D;
    p[t.hdrLen_] = kEof;
    t.file_.writeAt(0, h.data(), h.size());
    if (memo) t.memo_ = std::make_unique<FptMemo>(FptMemo::create(memoPathFor(path), share));
    return t;
}

int DbfTable::fieldIndex(std::string_view name) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        const std::string& n = fields_[i].name;
        if (n.size() != name.size()) continue;
        bool eq = true;
        for (size_t k = 0; k < n.size() && eq; ++k)
            eq = n[k] == std::toupper(static_cast<unsigned char>(name[k]));
        if (eq) return int(i);
    }
    return -1;
}

void DbfTable::readRecord(uint32_t recno, char* buf) const
{
    if (recno > count_) rereadCount();
    if (recno < 1 || recno > count_) throw reportError("record fuori dal file", file_.path(), "read");
    uint64_t off = hdrLen_ + uint64_t(recno - 1) * recLen_;
    if (const unsigned char* m = recordMap(recno)) {
        std::memcpy(buf, m + off, recLen_);
        if (recMap_.intact()) return;
        dropRecordMap();
    }
    file_.readExact(off, buf, recLen_);
}

void DbfTable::dropRecordMap() const
{
    // The file no longer holds what the mapping covered (cut shorter by
    // another program) or the disk failed a read there: this handle reads
    // the file from now on, and the read reports what is wrong with it.
    recMap_ = platform::FileMap();
    recMapRecords_ = 0;
    recMapTried_ = UINT32_MAX;
}

namespace {
// Tables smaller than this are read from the file: a mapping would not pay.
constexpr uint64_t kMinMapped = 1 << 20;
// How far before the file's end a mapping stops, and how much a table must
// grow before it is mapped again.
constexpr uint64_t kMapMargin = 1 << 20;
constexpr uint64_t kMapPage = 4096;
} // namespace

const unsigned char* DbfTable::recordMap(uint32_t recno) const
{
    if (recMap_.size() > 0) {
        // The count in the header page: a table cut shorter than the mapping
        // since it was made is never read through it again.
        const uint32_t now = getLE32(recMap_.data() + 4);
        if (!recMap_.intact()) {
            dropRecordMap();
            return nullptr;
        }
        if (now < recMapRecords_) {
            recMap_ = platform::FileMap();
            recMapRecords_ = 0;
            recMapTried_ = now;
            return nullptr;
        }
        if (recno <= recMapRecords_) return recMap_.data();
    }
    // Beyond the mapping: map again once the table has grown enough.
    if (recMapTried_ == UINT32_MAX || count_ < recMapTried_ || uint64_t(count_ - recMapTried_) * recLen_ < kMapMargin)
        return nullptr;
    recMapTried_ = count_;
    if (localDisk_ < 0) localDisk_ = file_.onLocalDisk() ? 1 : 0;
    if (!localDisk_) return nullptr;
    const uint64_t size = std::min<uint64_t>(file_.size(), hdrLen_ + uint64_t(count_) * recLen_);
    if (size < kMinMapped + kMapMargin) return nullptr;
    const uint64_t length = (size - kMapMargin) / kMapPage * kMapPage;
    recMap_ = platform::FileMap();
    recMapRecords_ = 0;
    try {
        recMap_ = platform::FileMap(file_, size_t(length));
    } catch (const VeltError&) {
        return nullptr;  // no room for a mapping: the records are read from the file as before
    }
    recMapRecords_ = uint32_t((length - hdrLen_) / recLen_);
    return recno <= recMapRecords_ ? recMap_.data() : nullptr;
}

void DbfTable::writeRecord(uint32_t recno, const char* buf)
{
    if (recno > count_) refreshCount();
    if (recno < 1 || recno > count_) throw reportError("record fuori dal file", file_.path(), "write");
    file_.writeAt(hdrLen_ + uint64_t(recno - 1) * recLen_, buf, recLen_);
}

uint64_t DbfTable::roomLength(uint64_t recordsEnd) const
{
    return roomOnDisk(file_.path(), recordsEnd - hdrLen_);
}

uint32_t DbfTable::appendRecord(const char* buf, bool durable)
{
    if (!alone() || !checked_) refreshCount();
    if (count_ == UINT32_MAX) throw reportError("tabella piena", file_.path(), "append");
    uint32_t n = count_ + 1;
    const uint64_t at = hdrLen_ + uint64_t(n - 1) * recLen_;
    const uint64_t end = at + recLen_ + 1;
    appendBuf_.assign(buf, recLen_);
    appendBuf_.push_back(kEof);
    bool inRoom = false;
    if (durable) {
        if (end > fileSize_) fileSize_ = file_.size();   // another copy may have made room
        inRoom = end <= fileSize_;
        if (std::memchr(buf, kEof, recLen_)) {
            // A record holding an end mark could not be told from one a power
            // cut kept out of the room (see withoutUnwritten): it goes after
            // the records with the room cut away, where the file's new length
            // orders it before its count, as an append always did.
            if (fileSize_ > at) file_.truncate(at);
            fileSize_ = 0;
            inRoom = false;
        } else if (!inRoom) {
            appendBuf_.append(roomLength(at), kEof);
        }
    } else if (!roomCut_ && alone()) {
        roomCut_ = true;
        if (file_.size() > at + 1) file_.truncate(at);   // the record and its end byte follow
    }
    try {
        if (appendBuf_.size() > recLen_ + 1)   // with room, written record by record later
            file_.writeAtInPages(at, appendBuf_.data(), appendBuf_.size());
        else
            file_.writeAt(at, appendBuf_.data(), appendBuf_.size());
        if (durable && !inRoom && fileSize_ != 0) fileSize_ = at + appendBuf_.size();
        writeCount(n);
    } catch (...) {
        cutBack(n - 1, inRoom);
        throw;
    }
    return n;
}

void DbfTable::removeLastRecord(uint32_t recno)
{
    if (recno != count_ || recno == 0) throw reportError("record non ultimo", file_.path(), "append");
    writeCount(recno - 1);
    cutBack(recno - 1);
}

void DbfTable::cutBack(uint32_t count, bool inRoom) noexcept
{
    const uint64_t end = hdrLen_ + uint64_t(count) * recLen_;
    if (inRoom) {
        // The file kept its length: the record's bytes become room again.
        try {
            appendBuf_.assign(recLen_ + 1, kEof);
            file_.writeAt(end, appendBuf_.data(), appendBuf_.size());
            return;
        } catch (...) {
        }
    }
    try {
        fileSize_ = 0;   // asked again at the next durable append
        file_.truncate(end);
        char e = kEof;
        file_.writeAt(end, &e, 1);
    } catch (...) {
    }
}

bool DbfTable::onlyEndMarksFrom(const platform::File& f, uint64_t from)
{
    const uint64_t size = f.size();
    std::string block(64 << 10, '\0');
    for (uint64_t pos = from; pos < size;) {
        const size_t n = f.readAt(pos, block.data(), size_t(std::min<uint64_t>(block.size(), size - pos)));
        if (n == 0) return false;
        for (size_t i = 0; i < n; ++i)
            if (block[i] != kEof) return false;
        pos += n;
    }
    return true;
}

uint64_t DbfTable::savedLength(const platform::File& f)
{
    const uint64_t size = f.size();
    unsigned char h[12];
    if (f.readAt(0, h, sizeof h) != sizeof h || getLE16(h + 10) == 0) return size;
    const uint64_t end = getLE16(h + 8) + uint64_t(getLE32(h + 4)) * getLE16(h + 10);
    if (size <= end + 1 || !onlyEndMarksFrom(f, end)) return size;
    return end + 1;
}

void DbfTable::writeCount(uint32_t count)
{
    unsigned char h[7];
    putToday(h);
    putLE32(h + 3, count);
    // The caller wrote the record first: a store into the mapped header page
    // reaches the file's pages after it, as the write below would.
    if (unsigned char* m = headerMap()) {
        std::memcpy(m + 1, h, sizeof h);
        if (!headMap_.intact()) {
            // Another program cut the file to less than its header while
            // this handle had it alone: the table is not what it wrote.
            headMap_ = platform::FileMap();
            headMapState_ = -1;
            throw corruptFile(file_.path(), "table cut shorter than its header");
        }
    } else {
        file_.writeAt(1, h, sizeof h);
    }
    count_ = count;
    checked_ = true;
}

unsigned char* DbfTable::headerMap()
{
    if (headMapState_ == 0) {
        headMapState_ = -1;
        if (alone() && file_.access() == Access::ReadWrite && file_.onLocalDisk()) {
            try {
                headMap_ = platform::FileMap(file_, 32, true);
                headMapState_ = 1;
            } catch (const VeltError&) {
                // no mapping to be had: the count is written through the file
            }
        }
    }
    return headMapState_ == 1 ? headMap_.writableData() : nullptr;
}

void DbfTable::touchDate()
{
    unsigned char h[3];
    putToday(h);
    file_.writeAt(1, h, 3);
}

void DbfTable::zap()
{
    fileSize_ = 0;
    file_.truncate(hdrLen_);
    char e = kEof;
    file_.writeAt(hdrLen_, &e, 1);
    writeCount(0);
    if (memo_) memo_->zap();
}

void DbfTable::flush()
{
    file_.sync();
    if (memo_) memo_->file().sync();
}

void DbfTable::syncData()
{
    file_.syncData();
    if (memo_) memo_->file().syncData();
}

std::string DbfTable::blankRecord() const { return std::string(recLen_, ' '); }

std::string_view DbfTable::fieldBytes(const char* rec, int i) const
{
    const auto& f = fields_[size_t(i)];
    return {rec + f.offset, size_t(f.width)};
}

namespace {

// The common case of formatNumber without text work: v is the double nearest
// to k / 10^decimals for an integer k of at most 15 digits, so rounding to
// the decimals keeps it and its decimal text is k's digits with the point
// put in. Returns false when v is not such a value (the general path decides).
bool formatExact(double v, int width, int decimals, std::string& out)
{
    static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    if (decimals < 0 || decimals > 10 || !(std::fabs(v) < 1e15)) return false;
    const double scale = kPow10[decimals];
    const double m = v * scale;
    if (!(std::fabs(m) < 1e15)) return false;
    const long long k = std::llround(m);
    if (double(k) / scale != v) return false;
    unsigned long long a = k < 0 ? 0ULL - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
    char buf[40];
    char* e = buf + sizeof buf;
    char* p = e;
    for (int i = 0; i < decimals; ++i, a /= 10) *--p = char('0' + a % 10);
    if (decimals > 0) *--p = '.';
    do {
        *--p = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (k < 0) *--p = '-';
    const int n = int(e - p);
    if (n > width) return false;   // the general path says "does not fit" the same way
    out.assign(size_t(width - n), ' ');
    out.append(p, size_t(n));
    return true;
}

// True when no byte of `s` is above 0x7F (the same text in UTF-8 and
// Windows-1252); eight bytes at a time, as every text field read asks it.
bool isAscii(std::string_view s)
{
    uint64_t any = 0, w;
    if (s.size() < 8) {
        for (unsigned char c : s) any |= c;
        return (any & 0x80) == 0;
    }
    for (size_t i = 0; i + 8 <= s.size(); i += 8) {
        std::memcpy(&w, s.data() + i, 8);
        any |= w;
    }
    std::memcpy(&w, s.data() + s.size() - 8, 8);   // the last bytes, read again in part
    any |= w;
    return (any & 0x8080808080808080ull) == 0;
}

// Windows-1252 of a UTF-8 text into a field: plain ASCII is the same bytes.
// The end mark (0x1A, a control character no text needs) is stored as a
// blank: a record slot that holds one after a power cut is one its append
// did not fill (see the room in dbf.h).
void putText(char* dst, size_t width, std::string_view utf8)
{
    size_t n;
    if (isAscii(utf8)) {
        n = std::min(utf8.size(), width);
        std::memcpy(dst, utf8.data(), n);
    } else {
        std::string s = utf8ToCp1252(utf8);
        n = std::min(s.size(), width);
        std::memcpy(dst, s.data(), n);
    }
    std::memset(dst + n, ' ', width - n);
    std::replace(dst, dst + n, kEof, ' ');
}

} // namespace

std::optional<std::string> DbfTable::formatNumber(double v, int width, int decimals)
{
    if (!std::isfinite(v)) return std::nullopt;
    if (std::string fast; formatExact(v, width, decimals, fast)) return fast;
    double r = ROUND(v, decimals);
    if (r == 0) r = 0;   // no "-0.00"
    if (std::fabs(r) >= 1e20) return std::nullopt;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, r);
    if (n < 0 || n > width) return std::nullopt;
    return std::string(buf, size_t(n));
}

namespace {

// A number field of at most 8 bytes in this system's form (blanks, an
// optional minus, digits with at most one point) read a word at a time:
// `x` holds the 8 bytes that end with the field, its last byte highest.
// Nothing depends on how many blanks lead, so nothing is guessed wrong
// from one record to the next. False for any other form.
bool wordDecimal(uint64_t x, size_t n, double& out)
{
    static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull,
                       kLow7 = 0x7F7F7F7F7F7F7F7Full;
    if (n < 8) {   // the bytes before the field read as blanks
        const uint64_t keep = ~uint64_t(0) << (8 * (8 - n));
        x = (x & keep) | (0x20 * kOnes & ~keep);
    }
    // High bit of each byte that is zero, with no carry from one byte into the next.
    auto zeroBytes = [&](uint64_t y) { return ~(((y & kLow7) + kLow7) | y) & kHigh; };
    const uint64_t t = x ^ (0x30 * kOnes);                              // a digit's value
    const uint64_t digit = ~(((t & kLow7) + 0x76 * kOnes) | t) & kHigh;  // bytes whose t < 10
    const uint64_t blank = zeroBytes(x ^ (0x20 * kOnes));
    const uint64_t minus = zeroBytes(x ^ (0x2D * kOnes));
    const uint64_t point = zeroBytes(x ^ (0x2E * kOnes));
    const uint64_t nonBlank = ~blank & kHigh;
    if (nonBlank == 0) {
        out = 0.0;
        return true;
    }
    const int start = __builtin_ctzll(nonBlank) >> 3;
    const uint64_t leading = start ? kHigh >> (8 * (8 - start)) : 0;   // bytes 0..start-1
    // Only the four kinds of byte; blanks only before the number; a minus
    // only as its first byte; one point at most; a digit at least.
    if ((digit | blank | minus | point) != kHigh || blank != leading || (minus & ~(0x80ull << (8 * start))) != 0 ||
        (point & (point - 1)) != 0 || digit == 0)
        return false;
    uint64_t vals = t & ((digit >> 7) * 0xFF);
    int decimals = 0;
    if (point) {   // the bytes before the point move up one into its place
        const int at = __builtin_ctzll(point) >> 3;
        decimals = 7 - at;
        const uint64_t low = at ? ~uint64_t(0) >> (8 * (8 - at)) : 0;
        vals = ((vals & low) << 8) | (vals & ~low & ~(uint64_t(0xFF) << (8 * at)));
    }
    // Eight digit values, the first highest, to their number.
    vals = vals * 10 + (vals >> 8);
    vals = (((vals & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((vals >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
    // An integer of at most 8 digits over a power of ten: correctly
    // rounded, as strtod gives.
    const double v = double(uint32_t(vals)) / kPow10[decimals];
    out = minus ? -v : v;
    return true;
}

} // namespace

double DbfTable::numberField(const char* rec, int i) const
{
    const auto& f = fields_[size_t(i)];
    const size_t end = size_t(f.offset) + size_t(f.width);
    if (f.width <= 8 && recLen_ >= 8) {
        uint64_t x;
        if (end >= 8) {
            std::memcpy(&x, rec + end - 8, 8);
        } else {   // near the record's start: its first 8 bytes, the field moved up to the top
            std::memcpy(&x, rec, 8);
            x <<= 8 * (8 - end);
        }
        double v;
        if (wordDecimal(x, size_t(f.width), v))
            return v;
    }
    return parseNumber(fieldBytes(rec, i));
}

double DbfTable::parseNumber(std::string_view bytes)
{
    // The field as this system writes it (blanks, an optional minus, at most
    // 15 digits with one point): the digits as an integer divided by the
    // power of ten is the correctly rounded value, as strtod gives.
    {
        static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                            1e11, 1e12, 1e13, 1e14, 1e15};
        const char* b = bytes.data();
        const size_t n = bytes.size();
        size_t i = 0;
        while (i < n && b[i] == ' ') ++i;
        if (i == n) return 0.0;   // all blanks
        const bool neg = b[i] == '-';
        if (neg) ++i;
        uint64_t k = 0;
        int digits = 0;
        size_t point = n;   // where the decimal point is, n for none
        bool ok = true;
        for (; i < n; ++i) {
            const unsigned d = unsigned(static_cast<unsigned char>(b[i])) - '0';
            if (d < 10) {
                k = k * 10 + d;
                ++digits;
            } else if (b[i] == '.' && point == n) {
                point = i;
            } else {
                ok = false;
                break;
            }
        }
        if (ok && digits > 0 && digits <= 15) {
            double v = double(k) / kPow10[point == n ? 0 : n - 1 - point];
            return neg ? -v : v;
        }
    }
    char buf[64];
    size_t n = 0;
    for (char c : bytes) {
        if (c == ' ' && n == 0) continue;
        if (n + 1 >= sizeof buf) break;
        buf[n++] = c;
    }
    buf[n] = 0;
    char* end = nullptr;
    double v = std::strtod(buf, &end);
    if (end == buf || !std::isfinite(v)) return 0.0;
    return v;
}

Value DbfTable::getValue(const char* rec, int i) const
{
    const auto& f = fields_[size_t(i)];
    std::string_view b = fieldBytes(rec, i);
    switch (f.type) {
    case 'N':
    case 'F': return Value(numberField(rec, i));
    case 'D': return Value(Date::fromDtos(b));
    case 'L': return Value(b[0] == 'T' || b[0] == 't' || b[0] == 'Y' || b[0] == 'y');
    case 'M': {
        double blk = parseNumber(b);
        if (blk <= 0 || !memo_) return Value(std::string());
        if (blk > 4294967295.0) throw corruptFile(memo_->path(), "memo block out of range");
        return Value(cp1252ToUtf8(memo_->read(uint32_t(blk))));
    }
    default:
        if (isAscii(b)) return Value(b);
        return Value(cp1252ToUtf8(b));
    }
}

void DbfTable::fieldError(int i, const std::string& what) const
{
    throw reportError(what + " " + name_ + "->" + fields_[size_t(i)].name, file_.path(), "write");
}

void DbfTable::putValue(char* rec, int i, const Value& v)
{
    const auto& f = fields_[size_t(i)];
    char* dst = rec + f.offset;
    auto wrongType = [&] { fieldError(i, "tipo di dato errato per il campo"); };
    switch (f.type) {
    case 'N':
    case 'F': {
        if (!v.isNil() && !v.isNumber()) wrongType();
        auto s = formatNumber(v.number(), f.width, f.decimals);
        if (!s) fieldError(i, "numero troppo grande per il campo");
        std::memcpy(dst, s->data(), size_t(f.width));
        return;
    }
    case 'D': {
        if (!v.isNil() && !v.isDate()) wrongType();
        int y = 0, m = 0, d = 0;
        if (!v.date().isEmpty()) v.date().ymd(y, m, d);
        if (y < 1 || y > 9999) {   // the empty date, and years "YYYY" cannot hold: the general text
            std::string s = v.date().toDtos();
            std::memcpy(dst, s.data(), 8);
            return;
        }
        const int parts[3][2] = {{y, 4}, {m, 2}, {d, 2}};
        char* o = dst;
        for (const auto& [num, digits] : parts) {
            int x = num;
            for (int k = digits - 1; k >= 0; --k, x /= 10) o[k] = char('0' + x % 10);
            o += digits;
        }
        return;
    }
    case 'L':
        if (!v.isNil() && !v.isLogical()) wrongType();
        dst[0] = v.logical() ? 'T' : 'F';
        return;
    case 'M': {
        if (!v.isNil() && !v.isText()) wrongType();
        if (!memo_) fieldError(i, "file memo mancante per il campo");
        uint32_t block = memo_->write(0, utf8ToCp1252(v.text()));
        if (block == 0) {
            std::memset(dst, ' ', size_t(f.width));
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%*u", f.width, block);
            std::memcpy(dst, buf, size_t(f.width));
        }
        return;
    }
    default: {
        if (!v.isNil() && !v.isText()) wrongType();
        putText(dst, size_t(f.width), v.text());
        return;
    }
    }
}

} // namespace velt::data
