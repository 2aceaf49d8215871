// kill -9 at random moments of maintenance (from the menu), restore and
// backup, each followed by what the next start does (the table check) and a
// check of the whole data directory: no live record lost, no mix of old and
// restored tables, no index out of step with its table, the previous backup
// archive intact. Each operation runs in a real child process; the moments
// come from seeded generators. VELT_CRASH_ROUNDS sets the rounds per
// operation (a few by default, so the suite stays quick), VELT_CRASH_SEED
// another set of moments.
#include "data/backup.h"
#include "data/createdb.h"
#include "data/manutenz.h"
#include "data/staging.h"
#include "data/zip.h"
#include "platform/clock.h"
#include "platform/filedialogs.h"
#include "platform/fs.h"
#include "support/child.h"
#include "dircheck.h"
#include "shop_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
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

unsigned seedOffset()
{
    const char* v = std::getenv("VELT_CRASH_SEED");
    return v ? unsigned(std::strtoul(v, nullptr, 10)) : 0;
}

class CrashTest : public ShopTest {
protected:
    void checkDirectory(const std::string& round)
    {
        SCOPED_TRACE(round);
        expectSoundDataDirectory(dir.path());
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
        seed += seedOffset();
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
};

TEST_F(CrashTest, MaintenanceFromTheMenu)
{
    makeShop("A", 20000);
    const auto codes = live("ARTICOLI", "CODNEG");
    const auto notes = live("VARIE", "FORNITORE");
    int interrupted = 0, other = 0;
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
            (data::maintenanceInterrupted() ? interrupted : other)++;
            restart();
            EXPECT_EQ(live("ARTICOLI", "CODNEG"), codes) << round;
            EXPECT_EQ(live("VARIE", "FORNITORE"), notes) << round;
            checkDirectory(round);
        });
    std::printf("maintenance rounds: %d killed while it ran, %d before it began or after it ended\n", interrupted,
                other);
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
    std::string previous = fileBytes(dir.file("copia.zip"));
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
            const std::string now = fileBytes(dir.file("copia.zip"));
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
