// kill -9 at random moments of maintenance (from the menu), restore and
// backup, each followed by what the next start does (the table check) and a
// check of the whole data directory: no live record lost, no mix of old and
// restored tables, no index out of step with its table, the previous backup
// archive intact. Each operation runs in a real child process; the moments
// come from seeded generators. VELT_CRASH_ROUNDS sets the rounds per
// operation (a few by default, so the suite stays quick).
#include "data/backup.h"
#include "data/createdb.h"
#include "data/manutenz.h"
#include "data/staging.h"
#include "data/zip.h"
#include "platform/clock.h"
#include "platform/filedialogs.h"
#include "platform/fs.h"
#include "support/child.h"
#include "table_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <thread>

namespace velt::test {
namespace {

namespace fs = platform::fs;
using Clock = std::chrono::steady_clock;

int rounds()
{
    const char* v = std::getenv("VELT_CRASH_ROUNDS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 5;
}

std::string bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CrashTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        auto d = std::make_unique<platform::ScriptedFileDialogs>();
        dialogs = d.get();
        previousDialogs = platform::setFileDialogs(std::move(d));
        platform::setClock(std::make_unique<platform::FixedClock>(Date::fromYMD(2026, 3, 7)));
    }
    void TearDown() override
    {
        platform::setFileDialogs(std::move(previousDialogs));
        TableTest::TearDown();
    }

    // A shop: `articles` articles (every seventh deleted) whose codes and
    // descriptions carry `tag`, suppliers and expense notes with memos.
    void makeShop(const std::string& tag, int articles)
    {
        ASSERT_TRUE(data::AGGIORNADATABASE());
        fill("ARTICOLI", articles, [&](data::DbfTable& t, std::string& rec, int i) {
            t.putValue(rec.data(), t.fieldIndex("CODNEG"), Value(tag + std::to_string(1000000 + i)));
            t.putValue(rec.data(), t.fieldIndex("CODFOR"), Value(std::to_string(i % 977)));
            t.putValue(rec.data(), t.fieldIndex("DESCRIZIO"), Value("Articolo " + tag + std::to_string((i * 7919) % articles)));
        });
        fill("FORNITOR", 300, [&](data::DbfTable& t, std::string& rec, int i) {
            t.putValue(rec.data(), t.fieldIndex("FORNITORE"), Value(tag + " fornitore " + std::to_string(i)));
        });
        fill("VARIE", 200, [&](data::DbfTable& t, std::string& rec, int i) {
            t.putValue(rec.data(), t.fieldIndex("FORNITORE"), Value(tag + std::to_string(i)));
            t.putValue(rec.data(), t.fieldIndex("NOTE"), Value(std::string(100 + i, 'a' + char(i % 26))));
        });
        ASSERT_TRUE(data::AGGIORNADATABASE());
        ASSERT_TRUE(data::MANUTENZIONE(false));
        // Deleted records again, so the next maintenance has work to do.
        openWithIndexes("ARTICOLI");
        for (uint32_t r = 3; r <= data::LASTREC(); r += 11) {
            data::DBGOTO(r);
            data::DBDEL();
        }
        data::DBCLOSE();
        note->clear();
    }
    // Opens a table exclusively with its index files, as a command writes it.
    static void openWithIndexes(const std::string& table)
    {
        data::DBOPEN(true, table, {}, false, false);
        for (const data::IndexFile& ix : data::findTable(table)->indexes)
            data::ORDADD(ix.file);
    }
    template <class F>
    static void fill(const std::string& table, int n, F set)
    {
        data::DbfTable t = data::DbfTable::open(data::tablePath(table), data::Access::ReadWrite, data::Share::Exclusive);
        for (int i = 1; i <= n; ++i) {
            std::string rec = t.blankRecord();
            set(t, rec, i);
            if (i % 7 == 0)
                data::DbfTable::setDeleted(rec.data(), true);
            t.appendRecord(rec.data());
        }
        t.flush();
    }

    // Live values of a field in record order.
    static std::vector<std::string> live(const std::string& table, const std::string& field)
    {
        std::vector<std::string> out;
        data::DBOPEN(true, table, {}, true, true);
        for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
            out.push_back(text(field) + (field == "FORNITORE" && table == "VARIE" ? ":" + data::FIELDGET("NOTE").text() : ""));
        data::DBCLOSE();
        std::sort(out.begin(), out.end());
        return out;
    }

    // The data directory as the next start leaves it: every catalogue table
    // opens, each index file holds exactly its table's live records in key
    // order, and no staging folder or maintenance marker is left.
    void checkDirectory(const std::string& round)
    {
        SCOPED_TRACE(round);
        for (const data::TableSpec& t : data::catalogue()) {
            data::DBOPEN(true, t.name, {}, true, true);
            std::set<uint32_t> liveRecs;
            for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
                liveRecs.insert(data::RECNO());
            for (const data::IndexFile& ix : t.indexes)
                data::ORDADD(ix.file);
            for (const data::IndexFile& ix : t.indexes) {
                data::ORDSETFOCUS(ix.file);
                std::set<uint32_t> seen;
                std::string previous;
                bool ordered = true;
                for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) {
                    seen.insert(data::RECNO());
                    const Value v = data::FIELDGET(ix.storedKey());
                    const std::string k = v.isDate() ? v.date().toDtos() : v.text();
                    ordered = ordered && !(k < previous);
                    previous = k;
                }
                EXPECT_EQ(seen, liveRecs) << t.name << " " << ix.file;
                EXPECT_EQ(data::ORDKEYCOUNT(), liveRecs.size()) << t.name << " " << ix.file;
                EXPECT_TRUE(ordered) << ix.file;
            }
            data::DBCLOSE();
        }
        EXPECT_FALSE(fs::exists(dir.file(data::stagingFolderName())));
        EXPECT_FALSE(data::maintenanceInterrupted());
    }

    // What the next start does with the data directory.
    void restart()
    {
        data::CLOSEALL();
        note->clear();
        ASSERT_TRUE(data::AGGIORNADATABASE());
        data::CLOSEALL();
    }

    // Runs `op` in a child once to its end (to time it), then kills it at
    // seeded moments within that time; `after` checks each round.
    void crashRounds(unsigned seed, const std::function<void()>& op, const std::function<void(int)>& before,
                     const std::function<void(const std::string&)>& after)
    {
        data::CLOSEALL();
        before(-1);
        const auto t0 = Clock::now();
        {
            Child c = Child::run([&] {
                op();
                return 0;
            });
            ASSERT_EQ(c.wait(), 0);
        }
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
        after("uncut");
        std::mt19937 rng(seed);
        for (int r = 0; r < rounds(); ++r) {
            before(r);
            const long at = long(rng() % uint64_t(span + 1));
            Child c = Child::run([&] {
                op();
                return 0;
            });
            std::this_thread::sleep_for(std::chrono::microseconds(at));
            c.kill9();
            c.wait();
            after("seed " + std::to_string(seed) + " round " + std::to_string(r) + " at " + std::to_string(at) +
                  " of " + std::to_string(span) + " us");
            if (HasFailure())
                return;
        }
    }

    platform::ScriptedFileDialogs* dialogs = nullptr;
    std::unique_ptr<platform::FileDialogs> previousDialogs;
};

TEST_F(CrashTest, MaintenanceFromTheMenu)
{
    makeShop("A", 20000);
    const auto codes = live("ARTICOLI", "CODNEG");
    const auto notes = live("VARIE", "FORNITORE");
    crashRounds(
        11, [] { data::MANUTENZIONE(true); },
        [&](int) {
            // Deleted records for this round's maintenance to pack away.
            openWithIndexes("FORNITOR");
            data::DBGOTO(1 + uint32_t(std::rand() % 200));
            data::DBDEL();
            data::DBCLOSE();
        },
        [&](const std::string& round) {
            restart();
            EXPECT_EQ(live("ARTICOLI", "CODNEG"), codes) << round;
            EXPECT_EQ(live("VARIE", "FORNITORE"), notes) << round;
            checkDirectory(round);
        });
}

TEST_F(CrashTest, Restore)
{
    // Shop B saved; shop A is what the directory holds before each restore.
    makeShop("B", 12000);
    const auto codesB = live("ARTICOLI", "CODNEG"), suppliersB = live("FORNITOR", "FORNITORE");
    ASSERT_TRUE(data::ZIP(dir.file("b.zip"), data::backupFiles()));
    fs::makeDirectory(dir.file("shopA"));
    for (const auto& name : fs::listDirectory(dir.path()))
        if (name.ends_with(".DBF") || name.ends_with(".DBT") || name.ends_with(".NTX"))
            fs::removeFile(dir.file(name));
    makeShop("A", 15000);
    const auto codesA = live("ARTICOLI", "CODNEG"), suppliersA = live("FORNITOR", "FORNITORE");
    for (const auto& name : fs::listDirectory(dir.path()))
        if (fs::isRegularFile(dir.file(name)) && name != "b.zip")
            fs::copyFile(dir.file(name), dir.file("shopA/" + name));

    int restored = 0, kept = 0;
    crashRounds(
        23,
        [&] {
            dialogs->answer(dir.file("b.zip"));
            data::RICARICA();
        },
        [&](int) {
            for (const auto& name : fs::listDirectory(dir.file("shopA")))
                fs::copyFile(dir.file("shopA/" + name), dir.file(name));
            for (const auto& name : fs::listDirectory(dir.path()))
                if (!fs::exists(dir.file("shopA/" + name)) && fs::isRegularFile(dir.file(name)) && name != "b.zip")
                    fs::removeFile(dir.file(name));
        },
        [&](const std::string& round) {
            restart();
            // One shop or the other, whole: never tables of both.
            const auto codes = live("ARTICOLI", "CODNEG"), suppliers = live("FORNITOR", "FORNITORE");
            const bool isB = codes == codesB && suppliers == suppliersB;
            const bool isA = codes == codesA && suppliers == suppliersA;
            EXPECT_TRUE(isA || isB) << round;
            (isB ? restored : kept)++;
            checkDirectory(round);
        });
    std::printf("restore rounds: %d restored, %d as before\n", restored, kept);
}

TEST_F(CrashTest, BackupKeepsThePreviousArchive)
{
    makeShop("A", 15000);
    ASSERT_TRUE(data::ZIP(dir.file("copia.zip"), data::backupFiles()));
    std::string previous = bytes(dir.file("copia.zip"));
    const auto codes = live("ARTICOLI", "CODNEG");
    int replaced = 0, kept = 0;
    crashRounds(
        37,
        [&] {
            dialogs->answer(dir.file("copia.zip"));
            data::SALVA();
        },
        [&](int r) {
            // The shop changes before each backup, so a new archive differs.
            openWithIndexes("FORNITOR");
            append({{"FORNITORE", Value("nuovo " + std::to_string(r))}});
            data::DBCLOSE();
        },
        [&](const std::string& round) {
            const std::string now = bytes(dir.file("copia.zip"));
            if (now == previous) {
                ++kept;
            } else {
                // Only ever a complete archive under the archive's name.
                const std::string cmd = "cd '" + dir.path() +
                                        "' && /usr/bin/python3 -c \"import zipfile; z=zipfile.ZipFile('copia.zip'); "
                                        "assert z.testzip() is None and len(z.namelist()) == 13\"";
                EXPECT_EQ(std::system(cmd.c_str()), 0) << round;
                ++replaced;
                previous = now;
            }
            restart();
            EXPECT_EQ(live("ARTICOLI", "CODNEG"), codes) << round;
            checkDirectory(round);
        });
    std::printf("backup rounds: %d archives replaced whole, %d kept as they were\n", replaced, kept);
}

} // namespace
} // namespace velt::test
