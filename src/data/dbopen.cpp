// Slots, file names, opening (with its endless wait), closing and creating.
#include "data/filecache.h"
#include "data/notify.h"
#include "data/tables.h"
#include "platform/fs.h"
#include "util/errors.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace velt::data {

namespace fs = platform::fs;

namespace {

// Uppercases byte by byte, going through unsigned char so that bytes above 127 never reach
// std::toupper as negative values; DBOPEN keeps every alias in this form.
std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only the last path component is uppercased; directory parts keep their case, so the same table
// named as "dati/clienti" or "dati/CLIENTI" gives one path.
std::string normalise(const std::string& name, const char* ext)
{
    std::string p = fs::withDefaultExtension(name, ext);
    if (!p.empty() && p.back() == '.')
        p.pop_back();  // a trailing "." names a file without extension
    return fs::upperLastComponent(p);
}

// A function-local static is built on first use, so it is ready even when called during the start
// of other globals; empty means no private directory has been set.
std::string& tempDir()
{
    static std::string d;
    return d;
}

} // namespace

namespace {
void closeSlot(int slot);
}

// ---------------------------------------------------------------- paths

void setPrivateTempDir(const std::string& dir) { tempDir() = dir; }
const std::string& privateTempDir() { return tempDir(); }

std::string tablePath(const std::string& name) { return normalise(name, ".DBF"); }

// A relative index name is made absolute against the directory current at this call, so a later
// change of directory still points at the same file; a path starting with '/' is kept as it is.
std::string indexPath(const std::string& name)
{
    std::string p = normalise(name, ".NTX");
    if (!p.empty() && p.front() != '/')
        p = fs::joinPath(fs::currentDirectory(), p);
    return p;
}

// With no private directory the bare view file name is returned, which then resolves against
// whatever directory is current when it is opened.
std::string viewPath(int slot)
{
    const std::string& dir = privateTempDir();
    return dir.empty() ? viewFileName(slot) : fs::joinPath(dir, viewFileName(slot));
}

// ---------------------------------------------------------------- slots

int SELECT() { return currentSlot(); }
int SELECT(const std::string& alias) { return slotOfAlias(alias); }
void DBSELECTAREA(int slot) { selectSlot(slot); }

// Slot 0 means the alias is unknown; unlike SELECT(alias), which just returns 0, this throws and
// leaves the selection unchanged.
void DBSELECTAREA(const std::string& alias)
{
    int n = slotOfAlias(alias);
    if (n == 0)
        throw reportError("Alias inesistente: " + alias, {}, "DBSELECTAREA");
    selectSlot(n);
}

bool USED() { return currentArea() != nullptr; }
std::string ALIAS() { return currentArea() ? currentArea()->alias() : std::string(); }

// Records the selected slot, the slots open now and the number of exceptions in flight, so the
// destructor can close only what opened since and can tell whether it runs during unwinding.
TableGuard::TableGuard() : slot_(currentSlot()), before_(openSlots()), unwinding_(std::uncaught_exceptions()) {}

TableGuard::~TableGuard() noexcept(false)
{
    std::exception_ptr first;
    // std::binary_search needs before_ in ascending order, so this relies on openSlots() listing
    // slots that way; the system lock slot is never closed here.
    for (int n : openSlots()) {
        if (n == kSystemLockSlot || std::binary_search(before_.begin(), before_.end(), n))
            continue;
        // A failing close does not stop the others: only the first failure is kept, and it is
        // rethrown after all closes and the reselection.
        try {
            closeSlot(n);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    selectSlot(slot_);
    // While unwinding from another failure the tables are closed all the same
    // (closeArea drops them before committing) and that failure goes on; a
    // failed close found on a normal exit is reported.
    if (first && std::uncaught_exceptions() == unwinding_)
        std::rethrow_exception(first);
}

// ---------------------------------------------------------------- open

void DBOPEN(bool newSlot, const std::string& file, const std::string& alias, bool shared, bool readOnly)
{
    std::string path = tablePath(file);
    std::string name = upper(alias.empty() ? fs::baseName(path) : alias);
    int slot = newSlot ? lowestFreeSlot() : currentSlot();
    // The target slot is emptied before the alias check, so reopening a table under its own alias
    // in the current slot does not clash with itself.
    closeArea(slot);
    int other = slotOfAlias(name);
    if (other != 0)
        throw reportError("Alias già in uso: " + name, path, "DBOPEN");

    WaitNotice wait;
    wait.remember();
    DbfTable table;
    // Only a sharing violation is retried, with no limit; any other open error propagates. The
    // message is shown once: a shared open waits for a system operation, an exclusive open asks
    // that the other terminals be turned off.
    for (;;) {
        try {
            table = DbfTable::open(path, readOnly ? Access::Read : Access::ReadWrite,
                                   shared ? Share::Shared : Share::Exclusive);
            break;
        } catch (const VeltError& e) {
            if (e.osCode() != oscode::SharingViolation)
                throw;
        }
        if (!wait.shown()) {
            if (shared)
                wait.show("E' in corso un'operazione di sistema...", {}, true);
            else
                wait.show("Spegnere tutti i terminali...", "Attenzione", true);
        }
        // Events are processed between the 50 ms pauses so the window stays responsive during the
        // wait.
        notifier().processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    wait.end();
    WorkArea& wa = placeArea(slot, std::make_unique<WorkArea>(slot, name, std::move(table), shared, readOnly));
    // Scratch tables of the private directory die with the run: their
    // commits need not wait for the disk. A table opened exclusively is
    // synced once, when it is closed (nobody sees it before).
    const std::string& temp = privateTempDir();
    // A plain prefix test: with the private directory "/tmp/v", the path "/tmp/v/X.DBF" counts as
    // scratch. Only shared tables outside it are durable.
    const bool scratch = !temp.empty() && path.compare(0, temp.size(), temp) == 0;
    wa.setDurable(shared && !scratch);
    selectSlot(slot);
}

// ---------------------------------------------------------------- close

namespace {

void removeQuietly(const std::string& path)
{
    try {
        fs::removeFile(path);
    } catch (const VeltError&) {
        // A leftover view file is removed with the private directory at the
        // next start; it must not stop a close.
    }
}

// View paths are collected before closeArea, since the orders are gone afterwards; the slot's own
// view file is added even if no order uses it. The view files are removed whether the close
// succeeds or throws.
void closeSlot(int slot)
{
    WorkArea* wa = areaAt(slot);
    if (!wa)
        return;
    std::vector<std::string> views;
    for (auto& o : wa->orders())
        if (o.isView)
            views.push_back(o.path);
    views.push_back(viewPath(slot));
    try {
        closeArea(slot);
    } catch (...) {
        for (auto& v : views)
            removeQuietly(v);
        throw;
    }
    for (auto& v : views)
        removeQuietly(v);
}

} // namespace

// An empty alias closes the current slot and an unknown one does nothing; the previous selection
// is restored even when it was the slot just closed.
void DBCLOSE(const std::string& alias)
{
    int prev = currentSlot();
    int slot = alias.empty() ? prev : slotOfAlias(alias);
    if (slot == 0)
        return;
    closeSlot(slot);
    selectSlot(prev);
}

// Every slot is closed, keeping only the first failure, and slot 1 is selected; the sweep for
// leftover view files then runs before that failure is rethrown.
void CLOSEALL()
{
    std::exception_ptr first;
    for (int n : openSlots()) {
        try {
            closeSlot(n);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    selectSlot(1);
    // Nothing of a closed file stays held either.
    forgetClosedFiles();
    // Removes only names that start with kTempMark followed by "VIEW" and end with ".NTX", matched
    // with exact case.
    std::string dir = privateTempDir().empty() ? fs::currentDirectory() : privateTempDir();
    try {
        std::string mark = std::string(1, kTempMark) + "VIEW";
        for (const auto& n : fs::listDirectory(dir))
            if (n.compare(0, mark.size(), mark) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".NTX") == 0)
                removeQuietly(fs::joinPath(dir, n));
    } catch (const VeltError&) {
        // The directory is gone: nothing left to remove.
    }
    if (first)
        std::rethrow_exception(first);
}

// ---------------------------------------------------------------- create, in use

void DBGEN(const std::string& file, const Structure& structure)
{
    std::string path = tablePath(file);
    std::string dir = fs::parentDirectory(path);
    // A path with no directory part is checked as "."; a full disk abandons the creation before
    // any file is made.
    if (ISFULL(dir.empty() ? std::string(".") : dir))
        throw Abandon{};
    // The table is created exclusively and closed at once, so only the file stays behind, ready
    // for a later DBOPEN.
    DbfTable t = DbfTable::create(path, structure, Share::Exclusive);
    t.close();
}

// Probes with an exclusive open: a missing file gives false, a sharing violation gives true, a
// successful open is closed at once and gives false, and any other error propagates.
bool NETUSED(const std::string& file)
{
    std::string path = tablePath(file);
    if (!fs::exists(path))
        return false;
    try {
        platform::File f = platform::File::open(path, Access::Read, Share::Exclusive);
        f.close();
        return false;
    } catch (const VeltError& e) {
        if (e.osCode() == oscode::SharingViolation)
            return true;
        throw;
    }
}

} // namespace velt::data
