// Sharing and locking between real processes: each child is fork()ed before
// the parent opens anything (byte-range locks belong to open handles, and a
// forked handle would be shared) and runs the table layer on its own.
#include "table_fixture.h"

#include "data/dircheck.h"

#include "platform/fs.h"
#include "platform/marker.h"
#include "support/child.h"
#include "util/date.h"
#include "util/errors.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <unistd.h>

using namespace velt;
using namespace velt::data;
using velt::test::Child;
using velt::test::TableTest;
using velt::test::touchFile;
using velt::test::waitForFile;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A fresh SCARICO with its index, closed again.
void makeScarico()
{
    const TableSpec* t = findTable("SCARICO");
    DBGEN("SCARICO", t->fields);
    DBOPEN(true, "SCARICO", {}, false, false);
    ORDBUILD("SCARICO", t->indexes[0].keyText);
    CLOSEALL();
}

void openScarico()
{
    DBOPEN(true, "SCARICO", {}, true, false);
    ORDADD("SCARICO");
}

void appendSale(long receipt, const std::string& code, int qty)
{
    DBAPP();
    FIELDPUT("SCARICO", double(receipt));
    FIELDPUT("DATA", Date::fromYMD(2026, 1 + int(receipt % 12), 1 + int(receipt % 28)));
    FIELDPUT("CODICE", code);
    FIELDPUT("QUANTITA", qty);
    DBCOMMIT();
    DBUNLOCK();
}

// Index order check: dates never go down, equal dates by record number.
bool indexInOrder()
{
    Date last;
    uint32_t lastRec = 0;
    DBGOTOP();
    while (!DBEOF()) {
        Date d = FIELDGET("DATA").date();
        if (d < last || (d == last && RECNO() < lastRec))
            return false;
        last = d;
        lastRec = RECNO();
        DBSKIP(1);
    }
    return true;
}

} // namespace

TEST_F(TableTest, TwoProcessesAppendingAtOnceGetDistinctRecords)
{
    makeScarico();
    const int perChild = 300;
    auto appender = [&](int id) {
        return Child::run([=] {
            if (!waitForFile("GO", 10000))
                return 2;
            openScarico();
            for (int i = 0; i < perChild; ++i)
                appendSale(id * 100000 + i, "P" + std::to_string(id), 1 + i % 5);
            CLOSEALL();
            return 0;
        });
    };
    Child a = appender(1), b = appender(2);
    touchFile("GO");
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);

    openScarico();
    EXPECT_EQ(LASTREC(), uint32_t(2 * perChild));
    EXPECT_EQ(ORDKEYCOUNT(), uint64_t(2 * perChild));
    std::set<long> receipts;
    std::map<std::string, int> perCode;
    ORDSETFOCUS("");
    DBGOTOP();
    while (!DBEOF()) {
        receipts.insert(long(FIELDGET("SCARICO").number()));
        ++perCode[text("CODICE")];
        DBSKIP(1);
    }
    EXPECT_EQ(receipts.size(), size_t(2 * perChild));  // nothing overwritten
    EXPECT_EQ(perCode["P1"], perChild);
    EXPECT_EQ(perCode["P2"], perChild);
    ORDSETFOCUS("SCARICO");
    EXPECT_TRUE(indexInOrder());
}

// A walk in index order takes the entries a batch at a time under one
// lock, larger batches as it goes on; a sale another till adds between two
// steps is still met once the walk goes on after a pause, early in a walk
// and deep in one, and the rows stay in order.
TEST_F(TableTest, AWalkMeetsWhatAnotherProcessAddedBetweenItsSteps)
{
    const Date first = Date::fromYMD(2026, 1, 1);
    for (const auto& [rows, before] : {std::pair{200, 10}, std::pair{1400, 1000}}) {
        SCOPED_TRACE(rows);
        std::remove("GO");
        makeScarico();
        DBOPEN(true, "SCARICO", {}, false, false);
        ORDADD("SCARICO");
        for (int i = 0; i < rows; ++i) {
            DBAPP();
            FIELDPUT("SCARICO", double(i + 1));
            FIELDPUT("DATA", first.addDays(2 * i));  // every other day
        }
        CLOSEALL();
        Child other = Child::run([&, before = before] {
            if (!waitForFile("GO", 10000))
                return 2;
            openScarico();
            DBAPP();
            FIELDPUT("SCARICO", 9999.0);
            FIELDPUT("DATA", first.addDays(2 * before + 1));  // right after the row the walk stands on
            DBCOMMIT();
            DBUNLOCK();
            CLOSEALL();
            return 0;
        });
        openScarico();
        DBGOTOP();
        DBSKIP(before);
        ASSERT_EQ(FIELDGET("DATA").date(), first.addDays(2 * before));
        touchFile("GO");
        ASSERT_EQ(other.wait(), 0);
        sleepMs(20);  // a pause of the walk, as a list waiting for the next key
        DBSKIP(1);
        EXPECT_EQ(FIELDGET("SCARICO").number(), 9999.0);
        DBSKIP(1);
        EXPECT_EQ(FIELDGET("DATA").date(), first.addDays(2 * before + 2));
        EXPECT_EQ(DBSKIP(rows), long(rows - before - 2));
        EXPECT_TRUE(indexInOrder());
        CLOSEALL();
    }
}

TEST_F(TableTest, ALockReadsAgainWhatAnotherProcessWroteMeanwhile)
{
    // A record read before its lock is taken must not be written back over
    // another terminal's change: after the lock the record is the one on disk.
    makeScarico();
    openScarico();
    appendSale(7, "A", 1);
    CLOSEALL();
    for (bool recordLock : {true, false}) {
        std::remove("GO");
        Child other = Child::run([] {
            if (!waitForFile("GO", 10000))
                return 2;
            openScarico();
            DBGOTO(1);
            DBLOCK(true);
            FIELDPUT("SCARICO", FIELDGET("SCARICO").number() + 10);
            DBCOMMIT();
            DBUNLOCK();
            CLOSEALL();
            return 0;
        });
        openScarico();
        DBGOTO(1);
        const double before = FIELDGET("SCARICO").number();
        touchFile("GO");
        ASSERT_EQ(other.wait(), 0);
        DBLOCK(recordLock);
        EXPECT_EQ(FIELDGET("SCARICO").number(), before + 10) << (recordLock ? "record lock" : "table lock");
        FIELDPUT("SCARICO", FIELDGET("SCARICO").number() + 1);
        DBCOMMIT();
        DBUNLOCK();
        EXPECT_EQ(FIELDGET("SCARICO").number(), before + 11);
        CLOSEALL();
    }
}

TEST_F(TableTest, OpenWaitsWhileAnotherProcessHoldsTheTable)
{
    struct Case {
        bool childShared;
        const char* text;
        const char* title;
    } cases[] = {
        {true, "Spegnere tutti i terminali...", "Attenzione"},        // we ask exclusive
        {false, "E' in corso un'operazione di sistema...", ""},      // we ask shared
    };
    makeScarico();
    for (const auto& c : cases) {
        note->clear();
        std::string opened = "OPEN" + std::to_string(c.childShared);
        Child child = Child::run([&] {
            DBOPEN(true, "SCARICO", {}, c.childShared, false);
            touchFile(opened);
            sleepMs(1500);
            CLOSEALL();
            return 0;
        });
        ASSERT_TRUE(waitForFile(opened, 10000));
        note->showWait("Stampa in corso...");
        auto t0 = Clock::now();
        DBOPEN(true, "SCARICO", {}, !c.childShared, false);
        double waited = secondsSince(t0);
        EXPECT_GE(waited, 1.0) << c.text;
        EXPECT_EQ(child.wait(), 0);
        EXPECT_EQ(SELECT("SCARICO"), SELECT());
        bool saw = false;
        for (const auto& e : note->events)
            saw = saw || (e.kind == NotifyEvent::ShowWait && e.text == c.text && e.title == c.title);
        EXPECT_TRUE(saw) << c.text;
        EXPECT_EQ(note->disabledNow, 0);  // the window came back
        EXPECT_EQ(note->currentWait(), std::optional<std::string>("Stampa in corso..."));
        note->closeWait();
        CLOSEALL();
    }
}

TEST_F(TableTest, RecordLockOfAnotherProcessWaitsThenSucceeds)
{
    makeScarico();
    openScarico();
    appendSale(1, "A", 1);
    CLOSEALL();
    Child child = Child::run([] {
        openScarico();
        DBGOTO(1);
        DBLOCK(true);
        touchFile("LOCKED");
        sleepMs(4000);
        DBUNLOCK();
        CLOSEALL();
        return 0;
    });
    ASSERT_TRUE(waitForFile("LOCKED", 10000));
    openScarico();
    DBGOTO(1);
    auto t0 = Clock::now();
    DBLOCK(true);
    double waited = secondsSince(t0);
    EXPECT_GE(waited, 3.0);
    EXPECT_TRUE(note->sawWait("Il sistema è momentaneamente occupato..."));
    EXPECT_FALSE(note->currentWait());  // the busy message is gone
    FIELDPUT("QUANTITA", 7);
    DBUNLOCK();
    EXPECT_EQ(child.wait(), 0);
    DBGOTO(1);
    EXPECT_EQ(FIELDGET("QUANTITA").number(), 7);
}

TEST_F(TableTest, SystemLockSerialisesCheckAndCreate)
{
    velt::test::TempDataDir temp(false);
    platform::setSharedInstallMarker(temp.path() + "/NOMARKER");
    SCREATE();
    const std::string tempPath = temp.path() + "/";
    auto creator = [&](int id) {
        return Child::run([=] {
            setPrivateTempDir(tempPath);
            if (!waitForFile("GO", 10000))
                return 2;
            SLOCK();
            if (!platform::fs::exists("ETICHETT.DBF")) {
                sleepMs(300);  // the window in which an unguarded check races
                DBGEN("ETICHETT", findTable("ETICHETT")->fields);
                touchFile("CREATED" + std::to_string(id));
            }
            SUNLOCK();
            return 0;
        });
    };
    Child a = creator(1), b = creator(2);
    touchFile("GO");
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    EXPECT_EQ(int(platform::fs::exists("CREATED1")) + int(platform::fs::exists("CREATED2")), 1);
    platform::setSharedInstallMarker({});
}

// A process killed while appending: the table opens and reads right; the
// index is at worst one key short (the record appended but not yet
// committed) or is rebuilt.
TEST_F(TableTest, KilledDuringAppendsLeavesAReadableTable)
{
    makeScarico();
    for (int round = 0; round < 3; ++round) {
        uint32_t before;
        {
            openScarico();
            before = LASTREC();
            CLOSEALL();
        }
        Child child = Child::run([] {
            openScarico();
            for (long i = 0;; ++i)
                appendSale(i, "K" + std::to_string(i), 1 + int(i % 5));
            return 0;
        });
        // Let it run until a few hundred records are in, then kill it.
        for (int i = 0; i < 1000; ++i) {
            sleepMs(5);
            if (platform::fs::isRegularFile("SCARICO.DBF")) {
                // The header count, not the length: durable appends keep
                // room past the records.
                platform::File f = platform::File::open("SCARICO.DBF", Access::Read, Share::None);
                unsigned char c[4];
                f.readExact(4, c, 4);
                if (uint32_t(c[0] | c[1] << 8 | c[2] << 16 | uint32_t(c[3]) << 24) > before + 600)
                    break;
            }
        }
        child.kill9();
        EXPECT_EQ(child.wait(), 128 + 9);

        openScarico();
        uint32_t n = LASTREC();
        EXPECT_GT(n, before + 300);
        ORDSETFOCUS("");
        uint32_t complete = 0, blank = 0;
        for (uint32_t r = before + 1; r <= n; ++r) {  // what this round's child wrote
            DBGOTO(r);
            std::string code = text("CODICE");
            int q = int(FIELDGET("QUANTITA").number());
            if (code.empty() && q == 0)
                ++blank;  // appended, not yet filled in
            else if (code[0] == 'K' && q >= 1 && q <= 5)
                ++complete;
        }
        EXPECT_EQ(complete + blank, n - before);
        EXPECT_LE(blank, 1u);
        ORDSETFOCUS("SCARICO");
        uint64_t keys = 0;
        bool rebuilt = false;
        try {
            keys = ORDKEYCOUNT();
            EXPECT_TRUE(indexInOrder());
        } catch (const VeltError& e) {
            rebuilt = true;
        }
        EXPECT_TRUE(rebuilt || keys == n || keys + 1 == n) << keys << " keys for " << n << " records";
        std::printf("round %d: %u records (%u blank), %llu index keys%s\n", round, n, blank,
                    (unsigned long long)keys, rebuilt ? ", index damaged: rebuilt" : "");
        CLOSEALL();
        // What maintenance does after a crash: rebuild, then everything agrees.
        DBOPEN(true, "SCARICO", {}, false, false);
        ORDBUILD("SCARICO", "FIELD -> data");
        EXPECT_EQ(ORDKEYCOUNT(), uint64_t(n));
        // And the table takes new records: no lock of the dead process is left.
        DBCLOSE();
        openScarico();
        appendSale(999999, "AFTER", 1);
        EXPECT_EQ(LASTREC(), n + 1);
        CLOSEALL();
    }
}

// Several tills adding a blank supplier and typing its name in place, as the
// supplier list does, while the others do the same: between the blank record
// and its name each one walks the whole list (the redraw of a browse). No
// name may be lost, land in another till's record, or leave a blank behind;
// the index agrees with the table afterwards.
TEST_F(TableTest, SeveralTillsAddingAndNamingInPlaceLoseNothing)
{
    const TableSpec* t = findTable("FORNITOR");
    DBGEN("FORNITOR", t->fields);
    DBOPEN(true, "FORNITOR", {}, false, false);
    ORDBUILD("FORNITOR", t->indexes[0].keyText);
    CLOSEALL();
    const int tills = 4, each = 25;
    std::vector<Child> children;
    for (int id = 0; id < tills; ++id)
        children.push_back(Child::run([=] {
            if (!waitForFile("GO", 10000))
                return 2;
            DBOPEN(true, "FORNITOR", {}, true, false);
            ORDADD("FORNITOR");
            for (int i = 0; i < each; ++i) {
                DBAPP();
                DBCOMMIT();
                const uint32_t mine = RECNO();
                DBUNLOCK();
                for (DBGOTOP(); !DBEOF(); DBSKIP(1)) FIELDGET("FORNITORE");
                DBGOTO(mine);
                DBLOCK(true);
                FIELDPUT("FORNITORE", Value("cassa " + std::to_string(id) + " nome " + std::to_string(i)));
                DBCOMMIT();
                DBUNLOCK();
            }
            CLOSEALL();
            return 0;
        }));
    touchFile("GO");
    for (auto& c : children) EXPECT_EQ(c.wait(), 0);
    DBOPEN(true, "FORNITOR", {}, true, true);
    ORDADD("FORNITOR");
    std::set<std::string> names;
    for (DBGOTOP(); !DBEOF(); DBSKIP(1)) names.insert(text("FORNITORE"));
    EXPECT_EQ(names.size(), size_t(tills * each));
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_EQ(ORDKEYCOUNT(), uint64_t(tills * each));
    CLOSEALL();
    std::vector<CheckIssue> issues;
    checkTable(dir.path(), *t, issues);
    for (const auto& i : issues) ADD_FAILURE() << i.file << ": " << i.message;
}
