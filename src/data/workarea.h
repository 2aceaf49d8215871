#pragma once
// One open table in a slot: its file, the current record and its buffer, the
// ordered list of its index files with the active one and their scopes, the
// found flag of the last seek, and the locks this slot holds.
//
// Deleted records are hidden: navigation, seeks and key counts skip them.
// Every index of the table is kept up to date on commit: the keys the record
// had when it was first changed go out, the keys it has now come in (a
// record flagged deleted, or outside a view's condition, carries none). The
// buffer is committed before any movement, on DBCOMMIT, DBUNLOCK and close.
//
// A commit is all or nothing and durable: the record, its memo and the
// index pages it changed are on the disk (fdatasync) when it returns. When
// any write fails the change is taken back before the error goes on: the
// index changes already made are undone, a new record is cut off the table
// again and a changed one is written back as it was and read again, so
// nothing of it reaches the disk later (not even at close). Tables in the
// private temporary directory are not synced: nothing there outlives the run.
//
// A record reached through an index is checked against it: its key must be
// the key the index holds for it. On a shared table a difference can be
// another till between its record write and its index update, so the move
// is tried again for a while; a difference that stays (or any difference on
// a table nobody else writes) is a damaged index: corruptFile naming the
// index file, never the wrong record. Private views are not checked: they
// are a snapshot other tills do not keep up to date.
//
// A record appended to a shared table (under the table lock) reaches the
// file when it is committed, filled in: a till stopped before that leaves
// no blank record behind.
//
// The slot registry (select, lowest free slot, aliases) is at the end; the
// commands use the free functions of data/table.h, which act on the current
// slot.
#include "data/cdx.h"
#include "data/dbf.h"
#include "data/keyexpr.h"
#include "util/value.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velt::data {

// One index file of an open table.
struct Order {
    Order();
    ~Order();
    Order(Order&&) noexcept;
    Order& operator=(Order&&) noexcept;

    std::string path;                      // full path as opened
    CdxIndex cdx;
    IndexKeyer keyer;                      // key and FOR (or view condition) over a record
    std::function<bool()> viewCondition;   // the view's condition, read on the current slot
    bool isView = false;
    std::optional<std::string> top, bottom;  // scope, as key bytes (a prefix for text)
    Value topValue, bottomValue;             // scope as the caller set it
    IndexCursor cur;
    bool curValid = false;                 // cur stands on the current record
    // The entries after the one numbered aheadFrom, read under one index
    // lock for the steps of a walk (see WorkArea::stepForward).
    IndexBatch ahead;
    size_t aheadNext = 0, aheadWant = 0;
    uint32_t aheadFrom = 0;
    uint64_t aheadGeneration = 0;
    int64_t aheadTime = 0;
    // The key a field-only key expression last gave, and the field bytes it
    // gave it for: a walk in key order meets the same field bytes many times
    // over (a day's sales), and they give the same key again.
    std::string keyFrom, keyMade;
};

class WorkArea {
public:
    WorkArea(int slot, std::string alias, DbfTable table, bool shared, bool readOnly);
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    int slot() const { return slot_; }
    const std::string& alias() const { return alias_; }
    bool shared() const { return shared_; }
    bool readOnly() const { return readOnly_; }
    DbfTable& table() { return table_; }
    const std::string& path() const { return table_.path(); }

    // ---- navigation (commit the buffer first) ----
    void goTop();
    void goBottom();
    // Moves n records in the active order (file order without one), over
    // deleted records and inside the scope. Returns how many it moved.
    long skip(long n);
    void goTo(uint32_t recno);  // any record, deleted or not; beyond: end
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    uint32_t recno() const { return recno_; }
    uint32_t lastRec();          // records in the file (deleted included)
    // Seek on the active order. Text shorter than the key is a prefix; with
    // `exact` it is padded to the key length first. Without soft a miss goes
    // to the end; with `last` the last matching key is taken.
    bool seek(const Value& key, bool soft = false, bool last = false, bool exact = false);
    bool found() const { return found_; }

    // ---- fields ----
    int fieldCount() const { return int(table_.fields().size()); }
    int fieldPos(std::string_view name) const;  // 1-based, 0 when absent
    const FieldInfo& fieldInfo(int pos) const  // 1-based
    {
        if (pos < 1 || pos > fieldCount())
            noSuchField(pos);
        return table_.fields()[size_t(pos - 1)];
    }
    // Here, not out of line: a walk reads fields of every record.
    Value get(int pos) const
    {
        fieldInfo(pos);
        return table_.getValue(rec_.data(), pos - 1);
    }
    void put(int pos, const Value& v);
    bool deleted() const { return DbfTable::isDeleted(rec_.data()); }
    void setDeleted(bool del);  // flag / recall the current record
    // Replaces the whole record buffer (flag and fields, as stored) of the
    // locked current record.
    void putRaw(const char* rec);
    const char* buffer() const { return rec_.data(); }

    // Puts every record of the file in turn into the buffer (file order,
    // deleted ones included) and calls fn with its number; reads the file in
    // large blocks. Ends at the end-of-table position.
    void scan(const std::function<void(uint32_t recno)>& fn);

    void commit();   // writes the changed buffer and keeps the indexes (see above)
    // Syncs the table (and its memo) and the index files of these orders
    // (all of them when null) side by side; private views are never synced.
    void syncTogether(const std::vector<size_t>* orders);
    // False for tables whose commits need not reach the disk (scratch tables).
    void setDurable(bool durable) { durable_ = durable; }
    // Puts the current record's keys into every index that lacks them (an
    // append cut off between the table and its indexes); true when one was
    // missing.
    bool restoreKeys();
    void reread();   // commit, then read the current record again

    // ---- locks (exclusive tables: granted at once) ----
    bool tryLockRecord();          // current record; drops other record locks
    bool tryLockTable();
    bool tryAppendLock();
    void releaseAppendLock();
    bool holdsTableLock() const { return tableLock_; }
    bool holdsRecordLock(uint32_t recno) const;
    void unlockAll();              // commit, then drop every lock
    // Appends a blank record (the caller holds the table lock and the append
    // lock on a shared table); it becomes current and is locked.
    void appendBlank();
    void zap();
    void pack();   // rewrite without deleted records (exclusive tables)

    // ---- orders ----
    void addOrder(Order o);            // appended to the list
    std::vector<Order>& orders() { return orders_; }
    int activeOrder() const { return active_; }   // 1-based, 0 none
    void setActiveOrder(int n);                   // 0: file order
    Order* active() { return active_ ? &orders_[active_ - 1] : nullptr; }
    int orderByName(std::string_view name) const; // tag name or file base name; 0 none
    void closeOrders();
    // Key bytes of a value for an order (text: Windows-1252, as a prefix;
    // numbers and dates: the 8-byte encoding).
    std::string keyBytes(const Order& o, const Value& v) const;
    // Keys of the active order: count inside its scope, position of the
    // current record (1-based; 0 at the end), go to a position.
    uint64_t keyCount();
    uint64_t keyCount(Order& o);
    uint64_t keyNo();
    void keyGoto(uint64_t n);
    // The active order's key of the current record (empty without one).
    std::string currentKey();
    // Key of the record in the buffer for order o; nullopt when it carries none.
    std::optional<std::string> keyOf(Order& o);
    // The key expression's bytes for the buffer, whether it carries a key or not.
    std::string rawKey(const Order& o) const;
    // A view's condition on the buffer (false for a deleted record).
    bool viewAccepts(Order& o);

private:
    [[noreturn, gnu::noinline, gnu::cold]] void noSuchField(int pos) const;  // the error of fieldInfo
    // Reads the current record again once a new lock is held.
    void freshenAfterLock();
    // One attempt of each checked move (see checked()).
    void goTopOnce();
    void goBottomOnce();
    long skipOnce(long n);
    bool seekOnce(const Value& key, bool soft, bool last, bool exact);
    void keyGotoOnce(Order& o, uint64_t n);
    void load(uint32_t recno);           // read record into the buffer
    void toEnd();                        // end-of-table position
    bool inScope(const Order& o, const std::string& key) const;
    bool aboveTop(const Order& o, const std::string& key) const;
    bool belowBottom(const Order& o, const std::string& key) const;
    // Whether the buffer's key for o is `key` (no allocation on a walk).
    bool bufferGives(Order& o, const std::string& key);
    // Puts the active cursor on the current record; false when the record
    // carries no key there (the cursor then stands on the next entry).
    bool syncCursor(Order& o);
    // From the cursor position, the first usable record going forward /
    // backward (live, inside scope); false when there is none.
    bool landOnCursor(Order& o);
    bool settleForward(Order& o);
    bool settleBackward(Order& o);
    // The cursor to the next entry. A walk forward takes the entries a batch
    // at a time under one index read lock, and steps through them without
    // locking again while the index's pages are the ones the batch was read
    // from and for a few milliseconds at most: another till's changes are
    // seen at the next batch, and every record is still read from the table
    // and checked against its key.
    bool stepForward(Order& o);
    bool naturalForward(uint32_t from);   // first live record >= from
    bool naturalBackward(uint32_t from);  // last live record <= from
    void beginChange();                   // remember the keys before a change
    // A failed commit: the change is dropped, a record that was not written
    // as new is forgotten, a changed one is written back and read again.
    void dropChange(bool neverWritten) noexcept;
    // A commit whose index updates failed after the record was written:
    // the orders in `changed` are put back, then the record.
    void takeBack(const std::vector<size_t>& changed, const std::vector<std::optional<std::string>>& before,
                  const std::vector<std::optional<std::string>>& now, bool wasNew) noexcept;
    // Runs one positioning move, again while a shared index and its table
    // disagree for a moment (see above).
    template <class F> auto checked(F&& move);
    void lockOnly(uint32_t recno);        // the record lock set holds just recno
    void requireWritable();

    int slot_;
    std::string alias_;
    DbfTable table_;
    bool shared_, readOnly_;

    std::string rec_;
    std::string spare_;  // storage for the next blank record of an append
    std::string keyBuf_; // the buffer's key, checked against an index entry
    uint32_t recno_ = 1;
    bool eof_ = true, bof_ = true, found_ = false;
    bool dirty_ = false, isNew_ = false;
    bool pendingAppend_ = false;  // exclusive: the new record is written at commit
    std::vector<std::optional<std::string>> oldKeys_;
    std::string before_;          // the record as it was before the pending change
    bool durable_ = true;

    std::vector<Order> orders_;
    int active_ = 0;

    std::set<uint32_t> recLocks_;
    bool tableLock_ = false, appendLock_ = false;
};

// ---- slots ----
inline constexpr int kMaxSlot = 65534;
inline constexpr int kSystemLockSlot = 65534;

// The current slot number (1 at start) and its table, nullptr when empty.
int currentSlot();
WorkArea* currentArea();
// The current table; a program error when the slot is empty.
WorkArea& area();
WorkArea* areaAt(int slot);
// Slot of the table with this alias (any case), 0 when none.
int slotOfAlias(std::string_view alias);
// Makes `slot` current; 0 selects the lowest free slot. Returns the slot.
int selectSlot(int slot);
int lowestFreeSlot();
// Puts a table in a slot (closing what was there) / closes a slot.
WorkArea& placeArea(int slot, std::unique_ptr<WorkArea> wa);
void closeArea(int slot);
std::vector<int> openSlots();

} // namespace velt::data
