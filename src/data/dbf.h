#pragma once
// One DBF table file (FoxPro 2.x layout, see the format notes): header and
// field descriptors, fixed-length records, the deleted flag, appends that
// stay readable after a crash, zap, and the codecs of the field types over a
// record buffer. Knows nothing of slots, aliases or waits: that is the table
// access layer, which owns the locking policy (the lock offsets are here
// because they are part of the file's contract with other programs).
//
// Record numbers are 1-based. A record buffer is recordLength() bytes: the
// flag byte (' ' live, '*' deleted) followed by the fields side by side.
//
// Record count and crashes: an append writes the record (and the 0x1A end
// byte) before the header count that covers it, so a crash can leave extra
// bytes past the counted records, which are ignored and overwritten by the
// next append. A header count that runs past the end of the file (the header
// reached the disk, the record did not) is tolerated for ONE record: the
// count is taken as the number of whole records present, and the next append
// writes the header again. A shortfall of more than one record means the
// file was cut or is damaged: corruptFile.
//
// Room past the end mark: a durable append that has to make the file longer
// writes, after its record and end byte, some more end bytes (0x1A) up to a
// margin (a sixteenth of the records, 64 KB to 1 MB), so that the next
// durable appends only overwrite bytes the file already holds. Their
// fdatasync then has only the pages to write, not the file's new length
// (on ext4 a journal commit that waits for every other file's pending
// data). The header count still governs: the room is more end bytes after
// the one that follows the last record, which every reader stops before.
// Inside the room the file's length no longer orders the record before the
// count that covers it: one sync writes both, and a power cut in the middle
// may keep the count and lose the record, or part of it. Such a slot still
// holds end marks, which no record appended there does (text fields never
// store one, and a raw record that holds one is appended after the records
// with the room cut away), so the
// count is read without the trailing records that are not whole (flag byte
// neither blank nor "*", or an end mark inside): the append they belonged
// to had not returned. An append that is not durable (exclusive opens,
// scratch files) first cuts the room away, once per handle, so its records
// are never counted before they are on the disk. Backups save the table without the
// room (savedLength); packing writes a new file without it; zap and the
// taking back of a counted record remove it; a failed append inside the
// room gives its bytes back to the room.
#include "data/fpt.h"
#include "platform/file.h"
#include "util/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velt::data {

using platform::Access;
using platform::Share;

// Lock ranges in the table file (see the format notes).
inline constexpr uint64_t kLockBase = 4000000000ULL;                  // append lock: 1 byte here
inline constexpr uint64_t recordLockOffset(uint32_t recno) { return kLockBase + recno; }
inline constexpr uint64_t kTableLockOffset = kLockBase + 1;
inline constexpr uint64_t kTableLockLength = 294967295ULL;

// A field as the caller defines it (name up to 10 characters, upper-cased on
// create; type C N D L M; width and decimals; D is 8, L 1, M 10 wide).
struct FieldDef {
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

// A field of an open table: its definition plus its byte offset inside the
// record buffer (the flag byte is offset 0, so the first field is at 1).
struct FieldInfo : FieldDef {
    int offset = 0;
};

class DbfTable {
public:
    DbfTable() = default;
    DbfTable(DbfTable&&) noexcept = default;
    DbfTable& operator=(DbfTable&&) noexcept = default;

    // Opens an existing table (and its memo file, name with ".DBT", when a
    // field is M). Damaged header or descriptors -> corruptFile(path).
    static DbfTable open(const std::string& path, Access access, Share share);
    // Creates the table with these fields, empty, and its memo file when a
    // field is M; replaces existing files of that name. Bad definitions
    // (empty/long/duplicate name, unknown type, bad width) -> reportError.
    // The date of last update is today's date from the platform clock.
    static DbfTable create(const std::string& path, const std::vector<FieldDef>& fields, Share share);

    bool isOpen() const { return file_.isOpen(); }
    void close() noexcept;
    const std::string& path() const { return file_.path(); }
    platform::File& file() { return file_; }
    // Base name of the table in capitals ("ARTICOLI"), used in messages.
    const std::string& name() const { return name_; }

    const std::vector<FieldInfo>& fields() const { return fields_; }
    // Index of the field by name (case-insensitive), -1 when absent.
    int fieldIndex(std::string_view name) const;
    size_t recordLength() const { return recLen_; }
    uint32_t headerLength() const { return hdrLen_; }
    bool hasMemo() const { return memo_ != nullptr; }
    FptMemo* memo() { return memo_.get(); }

    // Record count as last read or written by this handle.
    uint32_t recordCount() const { return count_; }
    // Re-reads the count from the header (other processes append) applying
    // the crash rule above; returns it.
    uint32_t refreshCount() { return rereadCount(); }

    // Reads record `recno` into buf; a number past the count this handle knows
    // re-reads the count first (another process may have appended it).
    // Beyond the count: reportError. A record the file does not hold whole -> corruptFile.
    // On a local disk the records of a large table are copied from a
    // read-only shared mapping of the file: the same pages a read would
    // copy, with what every process wrote in them, without a system call
    // each (see recordMap). Should another program cut the file under the
    // mapping, or the disk fail a read there, the mapping is dropped for
    // good and the record read from the file, which reports the fault
    // (a cut table as damaged) naming the file.
    void readRecord(uint32_t recno, char* buf) const;
    // Asks the processor to bring record `recno` into its cache ahead of its
    // readRecord, when the record is in the mapping (otherwise nothing): a
    // walk in index order reads records scattered over the file, and having
    // several on their way at once saves most of the wait for each. Only a
    // hint: it reads nothing, checks nothing and never faults.
    void prefetchRecord(uint32_t recno) const
    {
        if (recno - 1 < recMapRecords_ && recMap_.size() > 0) {
            // Every 64-byte cache line the record touches.
            const uintptr_t at = uintptr_t(recMap_.data() + hdrLen_ + uint64_t(recno - 1) * recLen_);
            for (uintptr_t line = at & ~uintptr_t(63); line < at + recLen_; line += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(line));
            // The compiler takes a function that only prefetches for one
            // without effect and drops its calls: this empty statement
            // "uses" the address, which keeps them.
            asm volatile("" : : "r"(at));
        }
    }
    // Rewrites record `recno` (1..recordCount()).
    void writeRecord(uint32_t recno, const char* buf);
    // Appends buf as record recordCount()+1 (after refreshCount(), so an
    // append by another process is never overwritten; the caller holds the
    // append/table lock): record and end byte first, then the header count
    // and date. Returns the new record number. When a write fails the file
    // is cut back to the records its header counts (with the end byte), so
    // no partial record stays behind, and the error goes on.
    // `durable`: the caller syncs the table before it reports the append
    // done (shared commits); the append then keeps room past the end mark
    // and, inside that room, syncs the record before the count (see above).
    uint32_t appendRecord(const char* buf, bool durable = false);
    // Takes back the last record, appended by this handle under its locks
    // (a change whose index updates failed): count and file cut back to it.
    void removeLastRecord(uint32_t recno);
    // Removes every record (header count 0, file cut after the header and the
    // end byte); the memo file is emptied too. Exclusive opens only.
    void zap();
    // Writes the header date of last update (today) without other changes.
    void touchDate();
    void flush();      // fsync table and memo
    void syncData();   // fdatasync table and memo: what was written is on the disk

    // The bytes of the table file at `path`'s open handle `f` that another
    // program needs: up to and with the end mark when only the room of the
    // durable appends follows it, else the whole file.
    static uint64_t savedLength(const platform::File& f);
    // True when every byte of `f` from `from` to its end is an end mark (0x1A).
    static bool onlyEndMarksFrom(const platform::File& f, uint64_t from);

    // A blank record: flag ' ', every field blanks.
    std::string blankRecord() const;

    // ---- field codecs over a record buffer ----
    static bool isDeleted(const char* rec) { return rec[0] == '*'; }
    static void setDeleted(char* rec, bool deleted) { rec[0] = deleted ? '*' : ' '; }
    // The stored bytes of field i (Windows-1252, padded as stored).
    std::string_view fieldBytes(const char* rec, int i) const;
    // Value of field i: C -> UTF-8 text WITH its trailing blanks (full
    // width, as stored); N -> number (blanks or garbage read as 0); D -> date;
    // L -> logical ("T", "t", "Y", "y" true); M -> the memo text in UTF-8
    // (empty when the field is blank).
    Value getValue(const char* rec, int i) const;
    // Stores v in field i. C: converted to Windows-1252, cut to the width,
    // padded with blanks. N: ROUNDed to the decimals and right aligned; a
    // value that does not fit throws reportError naming table and field and
    // leaves the buffer untouched. D: "YYYYMMDD" or blanks. L: "T"/"F".
    // M: writes the memo into new blocks (the old ones stay as they are
    // until the record that points to them is replaced, so a change that is
    // dropped or cut off by a crash leaves the old memo whole) and stores the
    // block number; empty text stores blanks. Nil stores the type's empty
    // value; a value of the wrong type -> reportError.
    void putValue(char* rec, int i, const Value& v);

    // Number formatting of an N field, shared with tests and reports: the
    // exact bytes stored for v, or nullopt when it does not fit.
    static std::optional<std::string> formatNumber(double v, int width, int decimals);
    static double parseNumber(std::string_view bytes);
    // The number in field i (N or F) of a whole record: parseNumber's value.
    double numberField(const char* rec, int i) const;

    // What a handle leaves aside at close for the next open of the same
    // file in this process (see filecache.h).
    struct Kept;

private:
    void readHeader();
    // Takes what a closed handle of this file left aside (Kept): its parsed
    // header when the header the file holds now is the same, and its record
    // mapping. False when there is none or it does not fit.
    bool adoptKept();
    void keepAside() noexcept;
    // Nobody else has the file open (exclusive or private open): the count
    // this handle wrote last is the file's.
    bool alone() const { return file_.share() != Share::Shared; }
    // Header bytes 0..31 mapped for writing on an exclusive open on a local
    // disk (nullptr otherwise): the count of an append then costs no system
    // call. Mapped on first use.
    unsigned char* headerMap();
    uint32_t rereadCount() const;
    // `count` less the trailing records a power cut kept out of the room
    // (see the notes on the room above).
    uint32_t withoutUnwritten(uint32_t count, uint64_t size) const;
    void writeCount(uint32_t count);
    // File cut after `count` records and the end byte written (failures of
    // this repair are ignored: the first error is the one reported). After
    // a failed append inside the room the file keeps its length and the
    // record's bytes are end marks again.
    void cutBack(uint32_t count, bool inRoom = false) noexcept;
    [[noreturn]] void fieldError(int i, const std::string& what) const;
    // End bytes to write past a durable append that makes the file longer.
    uint64_t roomLength(uint64_t recordsEnd) const;
    // The mapping records are read from, when it holds record `recno`
    // (nullptr otherwise: read from the file). It ends a safety margin
    // before the end the file had when it was mapped: only a failed append
    // taken back by another process ever cuts a shared table shorter, by a
    // record at a time; and the count in its header page is looked at
    // before each use, so a table cut shorter than the mapping (by this
    // process too) is read from the file again. Remapped as the table grows.
    const unsigned char* recordMap(uint32_t recno) const;
    void dropRecordMap() const;

    platform::File file_;
    std::unique_ptr<FptMemo> memo_;
    std::vector<FieldInfo> fields_;
    std::string name_;
    std::string header_;     // the header as read at open (empty for a created table)
    mutable uint32_t count_ = 0;
    mutable bool checked_ = false;
    std::string appendBuf_;  // record + end byte of the last append (no allocation per append)
    uint64_t fileSize_ = 0;  // the file's length as this handle last knew it (durable appends)
    bool roomCut_ = false;   // a non-durable append of this handle has cut the room away
    platform::FileMap headMap_;
    int headMapState_ = 0;   // 0 not tried, 1 mapped, -1 written through the file
    mutable platform::FileMap recMap_;
    mutable uint32_t recMapRecords_ = 0;  // whole records inside recMap_
    mutable uint32_t recMapTried_ = 0;    // the count the mapping was last tried at
    mutable int localDisk_ = -1;          // -1 not asked yet
    uint32_t hdrLen_ = 0;
    size_t recLen_ = 0;
};

// The memo file name of a table: extension replaced by ".DBT".
std::string memoPathFor(const std::string& tablePath);

} // namespace velt::data
