// Intent files: the plan of an operation written and synced before its first
// change, and the recovery of the plans of tills that stopped half way.
//
// The file, text lines:
//   VELT-INTENT 1 <what>
//   C                                  state: C complete it, U undo it
//   SET <table> <recno> <field> <hex first field> <hex before> <hex after>
//   APPEND <table> <count when planned> <hex record>
//   END <number of lines before> <checksum>
// Table names are those of the catalogue (the tables live in the data
// directory); the hex fields are the stored bytes. The state byte sits at a
// fixed offset so it can be turned in place without growing the file.
#include "data/intent.h"

#include "data/dictionary.h"
#include "data/tables.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "util/errors.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <unistd.h>
#include <sstream>
#include <thread>

namespace velt::data {

namespace fs = platform::fs;

struct Intent::Change {
    bool append = false;
    int slot = 0;               // while running
    std::string table;          // catalogue name
    uint32_t recno = 0;         // SET: the record; APPEND: the count when planned
    std::string field;          // SET
    std::string ident;          // SET: the record's first field, as stored
    std::string before, after;  // SET: the field's bytes; APPEND: after = the whole record
    bool made = false;          // while running: applied
    uint32_t madeAt = 0;        // while running: the record an append got
};

namespace {

void (*stepHook)(const char*) = nullptr;
void step(const char* s)
{
    if (stepHook) stepHook(s);
}

constexpr const char* kMagic = "VELT-INTENT 1 ";
// An empty plan file unlocked for longer than this is a stopped till's leftover.
constexpr double kAbandonedPlanSeconds = 60;

std::string hex(std::string_view b)
{
    static const char* d = "0123456789ABCDEF";
    std::string out;
    out.reserve(b.size() * 2);
    for (unsigned char c : b) out += d[c >> 4], out += d[c & 15];
    return out.empty() ? "-" : out;
}

bool unhex(const std::string& h, std::string& out)
{
    out.clear();
    if (h == "-") return true;
    if (h.size() % 2) return false;
    auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    for (size_t i = 0; i < h.size(); i += 2) {
        int a = v(h[i]), b = v(h[i + 1]);
        if (a < 0 || b < 0) return false;
        out += char(a << 4 | b);
    }
    return true;
}

uint32_t checksum(std::string_view s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

std::string tableName(WorkArea& wa) { return wa.table().name(); }

std::string fieldBytesOf(WorkArea& wa, const std::string& field)
{
    const int pos = wa.fieldPos(field);
    if (pos == 0) throw reportError("Campo inesistente: " + field, wa.path(), "intent");
    return std::string(wa.table().fieldBytes(wa.buffer(), pos - 1));
}

// Puts stored bytes into a field of the locked current record.
void putBytes(WorkArea& wa, const std::string& field, const std::string& bytes)
{
    std::string rec(wa.buffer(), wa.table().recordLength());
    const FieldInfo& f = wa.fieldInfo(wa.fieldPos(field));
    rec.replace(size_t(f.offset), size_t(f.width), bytes);
    wa.putRaw(rec.data());
}

// Where the planned record `image` of a table is, among those appended since
// `base` and after `from`: 0 when it is not there.
uint32_t findAppended(WorkArea& wa, uint32_t base, uint32_t from, const std::string& image)
{
    const uint32_t n = wa.lastRec();
    std::string buf(wa.table().recordLength(), ' ');
    for (uint32_t r = std::max(base, from) + 1; r <= n; ++r) {
        wa.table().readRecord(r, buf.data());
        if (buf == image) return r;
    }
    return 0;
}

struct Plan {
    std::string what;
    char state = 'C';
    std::vector<Intent::Change> changes;
};

// Parses a plan; false when it is incomplete (never committed).
bool parse(const std::string& text, Plan& p)
{
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    if (lines.size() < 3 || lines[0].rfind(kMagic, 0) != 0) return false;
    unsigned nlines = 0, sum = 0;
    if (std::sscanf(lines.back().c_str(), "END %u %u", &nlines, &sum) != 2 || nlines != lines.size() - 1) return false;
    std::string body;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (i != 1) body += lines[i] + "\n";   // the state line may change: outside the sum
    if (checksum(body) != sum) return false;
    p.what = lines[0].substr(std::string(kMagic).size());
    p.state = lines[1].empty() ? 'C' : lines[1][0];
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        std::istringstream l(lines[i]);
        std::string kind;
        Intent::Change c;
        l >> kind;
        if (kind == "SET") {
            std::string id, b, a;
            l >> c.table >> c.recno >> c.field >> id >> b >> a;
            if (!unhex(id, c.ident) || !unhex(b, c.before) || !unhex(a, c.after)) return false;
        } else if (kind == "APPEND") {
            std::string rec;
            c.append = true;
            l >> c.table >> c.recno >> rec;
            if (!unhex(rec, c.after)) return false;
        } else {
            return false;
        }
        if (!l) return false;
        p.changes.push_back(std::move(c));
    }
    return true;
}

std::string render(const std::string& what, const std::vector<Intent::Change>& changes)
{
    std::string body = std::string(kMagic) + what + "\n";
    for (const auto& c : changes) {
        if (c.append)
            body += "APPEND " + c.table + " " + std::to_string(c.recno) + " " + hex(c.after) + "\n";
        else
            body += "SET " + c.table + " " + std::to_string(c.recno) + " " + c.field + " " + hex(c.ident) + " " +
                    hex(c.before) + " " + hex(c.after) + "\n";
    }
    size_t nlines = changes.size() + 2;
    std::string first = body.substr(0, body.find('\n') + 1);
    std::string text = first + "C\n" + body.substr(first.size());
    return text + "END " + std::to_string(nlines) + " " + std::to_string(checksum(body)) + "\n";
}

// Offset of the state byte: right after the first line.
uint64_t stateOffset(const std::string& what) { return std::string(kMagic).size() + what.size() + 1; }

std::string newIntentName()
{
    std::random_device rd;
    std::mt19937_64 g((uint64_t(rd()) << 32) ^ rd());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(g()));
    return std::string(kIntentPrefix) + buf + kIntentExt;
}

bool isIntentName(const std::string& n, const std::string& ext = kIntentExt)
{
    const std::string prefix = kIntentPrefix;
    return n.size() > prefix.size() + ext.size() && n.compare(0, prefix.size(), prefix) == 0 &&
           n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
}

// A plan its till stopped writing: nothing of it was made, it goes. An empty
// one is left alone here: its till has just made it and is about to lock it
// (an owner writes nothing before it holds the lock), or stopped in between.
// True for an empty one nobody holds that is old enough to be such a
// leftover (removeAbandonedPlan).
bool removeUnfinishedPlan(const std::string& n)
{
    try {
        platform::File f = platform::File::open(n, platform::Access::ReadWrite, platform::Share::None);
        if (!f.tryWriteLock(kIntentOwnerLock, 1)) return false;
        if (f.size() > 0) {
            fs::removeFile(n);
            return false;
        }
        return f.secondsSinceModified() > kAbandonedPlanSeconds;
    } catch (const VeltError&) {
    }
    return false;
}

// An empty plan file nobody has locked for over a minute was left by a till
// stopped between making it and locking it: it goes, under the system lock.
// One younger than that may be a till's in that very instant, which must
// find its file where it made it.
void removeAbandonedPlan(const std::string& n)
{
    try {
        platform::File f = platform::File::open(n, platform::Access::ReadWrite, platform::Share::None);
        if (f.tryWriteLock(kIntentOwnerLock, 1) && f.size() == 0 && f.secondsSinceModified() > kAbandonedPlanSeconds)
            fs::removeFile(n);
    } catch (const VeltError&) {
        // Gone meanwhile, or not ours to remove: the next start looks again.
    }
}

// Takes the owner's lock of a file this till has just made. Another till
// looking for stopped ones may hold it for an instant (it leaves an empty
// file alone and lets go): wait for that, briefly.
void lockFreshFile(platform::File& f, bool write)
{
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (write ? f.tryWriteLock(kIntentOwnerLock, 1) : f.tryReadLock(kIntentOwnerLock, 1)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 20 ? 1 : 5));
    }
    throw fileError(oscode::SharingViolation, f.path(), "lock");
}

// Undoes the changes made (newest first) through the running slots.
void undoMade(std::vector<Intent::Change>& changes)
{
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (!it->made) continue;
        selectSlot(it->slot);
        WorkArea& wa = area();
        if (it->append) {
            wa.goTo(it->madeAt);
            if (!wa.eof() && !wa.deleted()) {
                wa.setDeleted(true);
                wa.commit();
            }
        } else {
            wa.goTo(it->recno);
            if (fieldBytesOf(wa, it->field) == it->after) {
                putBytes(wa, it->field, it->before);
                wa.commit();
            }
        }
        it->made = false;
    }
}

} // namespace

void setIntentStepHook(void (*hook)(const char*)) { stepHook = hook; }

Intent::Intent(std::string what) : what_(std::move(what)) {}
Intent::~Intent() = default;

void Intent::set(int slot, const std::string& field, const Value& after)
{
    WorkArea* wa = areaAt(slot);
    if (!wa || wa->eof()) throw reportError("Nessun record corrente", {}, "intent");
    if (!wa->holdsRecordLock(wa->recno())) throw reportError("Record non bloccato", wa->path(), "intent");
    const int pos = wa->fieldPos(field);
    if (pos == 0 || wa->fieldInfo(pos).type == 'M') throw reportError("Campo non adatto: " + field, wa->path(), "intent");
    Change c;
    c.slot = slot;
    c.table = tableName(*wa);
    c.recno = wa->recno();
    c.field = wa->fieldInfo(pos).name;
    c.ident = std::string(wa->table().fieldBytes(wa->buffer(), 0));
    c.before = std::string(wa->table().fieldBytes(wa->buffer(), pos - 1));
    std::string rec(wa->buffer(), wa->table().recordLength());
    wa->table().putValue(rec.data(), pos - 1, after);
    c.after = std::string(wa->table().fieldBytes(rec.data(), pos - 1));
    changes_.push_back(std::move(c));
}

void Intent::append(int slot, const std::vector<std::pair<std::string, Value>>& fields)
{
    WorkArea* wa = areaAt(slot);
    if (!wa) throw reportError("Nessuna tabella nell'area " + std::to_string(slot), {}, "intent");
    if (!wa->holdsTableLock()) throw reportError("Tabella non bloccata", wa->path(), "intent");
    Change c;
    c.append = true;
    c.slot = slot;
    c.table = tableName(*wa);
    c.recno = wa->lastRec();
    std::string rec = wa->table().blankRecord();
    for (const auto& [name, v] : fields) {
        const int pos = wa->fieldPos(name);
        if (pos == 0 || wa->fieldInfo(pos).type == 'M') throw reportError("Campo non adatto: " + name, wa->path(), "intent");
        wa->table().putValue(rec.data(), pos - 1, v);
    }
    c.after = std::move(rec);
    changes_.push_back(std::move(c));
}

void Intent::run()
{
    const int was = currentSlot();
    const std::string name = newIntentName();
    // Written under a work name and locked before it takes its own: a
    // recovery never sees a plan whose owner is still writing it.
    const std::string work = fs::replaceExtension(name, kIntentWorkExt);
    platform::File jrn = platform::File::create(work, platform::Share::None);
    bool committed = false;
    try {
        lockFreshFile(jrn, true);
        const std::string text = render(what_, changes_);
        jrn.writeAt(0, text.data(), text.size());
        jrn.syncData();
        fs::renameReplace(work, name);
        fs::syncDirectory(fs::currentDirectory());
        committed = true;
        step("piano");
        appendedRecnos_.clear();
        for (Change& c : changes_) {
            selectSlot(c.slot);
            WorkArea& wa = area();
            if (c.append) {
                DBAPP();
                wa.putRaw(c.after.data());
                wa.commit();
                appendedRecnos_.push_back(wa.recno());
                c.madeAt = wa.recno();
            } else {
                wa.goTo(c.recno);
                putBytes(wa, c.field, c.after);
                wa.commit();
            }
            c.made = true;
            step("modifica");
        }
        step("fine");
    } catch (...) {
        if (!committed) {
            jrn.close();
            try {
                fs::removeFile(work);
                fs::removeFile(name);
            } catch (...) {
            }
            selectSlot(was);
            throw;
        }
        // Committed but not made whole: undo, or leave it marked for undoing.
        try {
            const char u = 'U';
            jrn.writeAt(stateOffset(what_), &u, 1);
            jrn.syncData();
            undoMade(changes_);
            fs::removeFile(name);
            jrn.close();
        } catch (...) {
            jrn.close();   // orphaned: the next recovery undoes it
        }
        selectSlot(was);
        throw;
    }
    selectSlot(was);
    // Removed while still locked: nobody takes a finished plan for a stopped one.
    fs::removeFile(name);
    jrn.close();
}

namespace {

// Completes (state C) or undoes (state U) one plan; idempotent. Every table
// is opened on a slot of its own (the caller's slots are not touched).
void recoverPlan(Plan& p)
{
    TableGuard guard;
    std::map<std::string, int> slots;
    auto use = [&](const std::string& table) -> WorkArea& {
        auto it = slots.find(table);
        if (it == slots.end()) {
            DBSELECTAREA(0);
            DBOPEN(false, table, "RIPRISTINO_" + table, true, false);
            if (const TableSpec* t = findTable(table))
                for (const auto& ix : t->indexes)
                    if (fs::exists(indexPath(ix.file))) ORDADD(ix.file);
            it = slots.emplace(table, SELECT()).first;
        }
        selectSlot(it->second);
        return area();
    };
    // The planned records, table by table in plan order, under the table lock.
    std::map<std::string, uint32_t> lastFound;
    for (Intent::Change& c : p.changes) {
        if (!c.append) continue;
        WorkArea& wa = use(c.table);
        DBLOCK(false);
        uint32_t& after = lastFound[c.table];
        uint32_t r = findAppended(wa, c.recno, after, c.after);
        if (p.state == 'U') {
            if (r) {
                wa.goTo(r);
                wa.setDeleted(true);
                wa.commit();
                after = r;
            }
            continue;
        }
        if (r) {
            wa.goTo(r);
            wa.restoreKeys();
        } else {
            DBAPP();
            wa.putRaw(c.after.data());
            wa.commit();
            r = wa.recno();
        }
        after = r;
    }
    for (Intent::Change& c : p.changes) {
        if (c.append) continue;
        WorkArea& wa = use(c.table);
        wa.goTo(c.recno);
        if (wa.eof()) continue;
        DBLOCK(true);
        if (std::string(wa.table().fieldBytes(wa.buffer(), 0)) != c.ident) continue;   // not that record any more
        const std::string now = fieldBytesOf(wa, c.field);
        const std::string& from = p.state == 'U' ? c.after : c.before;
        const std::string& to = p.state == 'U' ? c.before : c.after;
        if (now == from && from != to) {
            putBytes(wa, c.field, to);
            wa.commit();
        }
    }
}

} // namespace

int recoverIntents()
{
    const std::string dir = fs::currentDirectory();
    std::vector<std::string> names, abandoned;
    for (const std::string& n : fs::listDirectory(dir)) {
        if (isIntentName(n)) names.push_back(n);
        if (isIntentName(n, kIntentWorkExt) && removeUnfinishedPlan(n)) abandoned.push_back(n);
    }
    if (names.empty() && abandoned.empty()) return 0;
    int handled = 0;
    // The system lock where there is one (not before the lock table is
    // made); the lock of each plan's file is what keeps two tills from
    // recovering the same plan.
    bool lockHere = !SLOCKED();
    if (lockHere) {
        try {
            SLOCK();
        } catch (const VeltError& e) {
            if (e.osCode() != oscode::FileNotFound) throw;
            lockHere = false;
        }
    }
    try {
        for (const std::string& n : abandoned) removeAbandonedPlan(n);
        for (const std::string& n : names) {
            platform::File f;
            try {
                f = platform::File::open(n, platform::Access::ReadWrite, platform::Share::None);
            } catch (const VeltError& e) {
                if (e.osCode() == oscode::FileNotFound) continue;   // its owner finished meanwhile
                throw;
            }
            if (!f.tryWriteLock(kIntentOwnerLock, 1)) continue;   // its owner is at work
            if (!fs::exists(n)) continue;                           // finished just before the lock
            std::string text(size_t(f.size()), '\0');
            f.readExact(0, text.data(), text.size());
            Plan p;
            if (parse(text, p)) recoverPlan(p);
            fs::removeFile(n);
            f.close();
            ++handled;
        }
    } catch (...) {
        if (lockHere) SUNLOCK();
        throw;
    }
    if (lockHere) SUNLOCK();
    return handled;
}

namespace {

constexpr const char* kSessionPrefix = "SESSION";
constexpr const char* kSessionExt = ".RUN";

struct Sessions {
    pid_t pid = 0;
    std::map<std::string, std::pair<std::string, platform::File>> mine;   // directory -> file
    std::vector<std::string> stopped;                                      // full paths
};

Sessions& sessions()
{
    static Sessions s;
    if (s.pid != ::getpid()) {
        // A forked process is a till of its own: its parent's files are not its.
        for (auto& [d, f] : s.mine) f.second.close();
        s.mine.clear();
        s.stopped.clear();
        s.pid = ::getpid();
    }
    return s;
}

void removeOwnSessions()
{
    Sessions& s = sessions();
    for (auto& [d, f] : s.mine) {
        ::unlink(f.first.c_str());
        f.second.close();
    }
    s.mine.clear();
}

} // namespace

bool beginSession()
{
    Sessions& s = sessions();
    const std::string dir = fs::currentDirectory();
    s.stopped.clear();
    for (const std::string& n : fs::listDirectory(dir)) {
        if (n.rfind(kSessionPrefix, 0) != 0 || n.size() < 4 || n.compare(n.size() - 4, 4, kSessionExt) != 0) continue;
        const std::string path = fs::joinPath(dir, n);
        auto it = s.mine.find(dir);
        if (it != s.mine.end() && it->second.first == path) continue;
        try {
            // An empty one is a till's that is starting right now (it writes
            // its mark once it holds the lock).
            platform::File f = platform::File::open(path, platform::Access::ReadWrite, platform::Share::None);
            if (f.tryWriteLock(kIntentOwnerLock, 1) && f.size() > 0) s.stopped.push_back(path);
        } catch (const VeltError&) {
        }
    }
    if (!s.mine.count(dir)) {
        try {
            std::string name = newIntentName();
            name = kSessionPrefix + name.substr(std::string(kIntentPrefix).size());
            name = fs::joinPath(dir, fs::replaceExtension(name, kSessionExt));
            // Locked before its mark is written, so no other till starting
            // now takes it for a stopped one. Then held open for reading
            // only (a read lock is enough to tell it is alive), so the data
            // directory's file system can still be made read-only under a
            // running till.
            platform::File made = platform::File::create(name, platform::Share::None);
            lockFreshFile(made, false);
            made.writeAt(0, "1", 1);
            platform::File f = platform::File::open(name, platform::Access::Read, platform::Share::None);
            const bool held = f.tryReadLock(kIntentOwnerLock, 1);
            made.close();
            if (held) {
                static bool atExit = (std::atexit(removeOwnSessions), true);
                (void)atExit;
                s.mine.emplace(dir, std::make_pair(name, std::move(f)));
            } else {
                f.close();
                fs::removeFile(name);
            }
        } catch (const VeltError&) {
            // A read-only data directory: nobody writes there, nothing to watch.
        }
    }
    return !s.stopped.empty();
}

void endOwnSessions() { removeOwnSessions(); }

void endStoppedSessions()
{
    for (const std::string& p : sessions().stopped) {
        try {
            fs::removeFile(p);
        } catch (const VeltError&) {
        }
    }
    sessions().stopped.clear();
}

std::vector<std::string> pendingIntentFiles(const std::string& dir)
{
    std::vector<std::string> out;
    for (const std::string& n : fs::listDirectory(dir)) {
        if (!isIntentName(n)) continue;
        try {
            platform::File f = platform::File::open(fs::joinPath(dir, n), platform::Access::ReadWrite, platform::Share::None);
            if (f.tryWriteLock(kIntentOwnerLock, 1)) out.push_back(n);
        } catch (const VeltError&) {
            // Removed meanwhile by its owner, or unreadable: not ours to judge here.
        }
    }
    return out;
}

} // namespace velt::data
