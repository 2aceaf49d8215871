// The demo data generator: a directory VELT starts in without converting or
// rebuilding anything, and an existing one keeps what it has.
#include "articles/ean13.h"
#include "data/dictionary.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "util/strfmt.h"
#include "support/child.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <fcntl.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace velt;

namespace {

std::string generator() { return std::string(std::getenv("VELT_TEST_BIN")) + "/src/shell/demo/velt_demodata"; }

int runGenerator(const std::string& dir)
{
    return std::system(("'" + generator() + "' '" + dir + "' >/dev/null").c_str());
}

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of a directory by name, with its bytes.
std::map<std::string, std::string> contents(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = slurp(e.path());
    return out;
}

} // namespace

TEST(DemoData, MakesEveryTableWithItsIndexesAndTheSettingsFile)
{
    test::TempDataDir here;
    fs::path dir = fs::path(here.path()) / "demo-data";
    ASSERT_EQ(runGenerator(dir.string()), 0);
    for (const auto& t : data::catalogue()) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(fs::exists(dir / (t.name + ".DBF")));
        for (const auto& ix : t.indexes) EXPECT_TRUE(fs::exists(dir / (ix.file + ".NTX"))) << ix.file;
        if (t.hasMemo()) {
            EXPECT_TRUE(fs::exists(dir / (t.name + ".DBT")));
        }
        // The table layer opens what the generator made, with its indexes.
        data::TableGuard guard;
        data::DBOPEN(true, (dir / t.name).string(), t.name);
        for (const auto& ix : t.indexes) data::ORDADD((dir / ix.file).string());
        // The demo shop's catalogue and its trade are filled, nothing else.
        bool filled = t.name == "ARTICOLI" || t.name == "FORNITOR" || t.name.rfind("TIPI", 0) == 0 ||
                      t.name == "CARICO" || t.name == "SCARICO";
        if (t.name == "TIPI4" || t.name == "TIPI5" || t.name == "TIPI6") filled = false;
        EXPECT_EQ(data::LASTREC() > 0, filled);
        EXPECT_EQ(data::ORDLIST().size(), t.indexes.size());
    }
    EXPECT_TRUE(fs::exists(dir / "NET"));

    // The demo articles carry valid EAN-13 shop codes (short internal codes
    // aside), unique, and sell above their cost.
    {
        data::TableGuard guard;
        data::DBOPEN(true, (dir / "ARTICOLI").string(), "ARTICOLI");
        EXPECT_GE(data::LASTREC(), 250u);
        std::set<std::string> codes;
        int ean = 0;
        for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP()) {
            std::string code = data::FIELDGET("CODNEG").text();
            SCOPED_TRACE(code);
            std::string bare = code.substr(0, code.find_last_not_of(' ') + 1);
            EXPECT_TRUE(bare.size() < 12 || articles::ISEAN13(bare));
            ean += articles::ISEAN13(bare);
            EXPECT_TRUE(codes.insert(bare).second);
            EXPECT_LT(data::FIELDGET("PREACQ").number(), data::FIELDGET("PREVEN").number());
        }
        EXPECT_GT(ean, 250);
    }
    std::string cfg = slurp(dir / "VELT.CFG");
    EXPECT_NE(cfg.find("CFG_HMARG=N0"), std::string::npos) << cfg;

    // A second run changes nothing that is there.
    std::ofstream(dir / "VELT.CFG", std::ios::binary) << "[Vars]\r\nCFG_HMARG=N9\r\n";
    auto before = fs::last_write_time(dir / "ARTICOLI.DBF");
    const std::string sales = slurp(dir / "SCARICO.DBF");
    ASSERT_EQ(runGenerator(dir.string()), 0);
    EXPECT_EQ(slurp(dir / "VELT.CFG"), "[Vars]\r\nCFG_HMARG=N9\r\n");
    EXPECT_EQ(fs::last_write_time(dir / "ARTICOLI.DBF"), before);
    EXPECT_EQ(slurp(dir / "SCARICO.DBF"), sales);
}

// The demo trade: four weeks of loads and receipts before today, read back
// through the table layer, and the same in a second directory made alike.
TEST(DemoData, FourWeeksOfLoadsAndSalesBeforeTodayWithADepositOpenAndOneSettled)
{
    test::TempDataDir here;
    const fs::path dir = fs::path(here.path()) / "demo-data";
    ASSERT_EQ(runGenerator(dir.string()), 0);
    const Date today = platform::clock().today();

    struct Receipt {
        Date day;
        int rows = 0;
        bool cash = false;
        std::string deposit;
    };
    std::map<double, Receipt> receipts;
    std::set<int32_t> saleDays;
    {
        data::TableGuard guard;
        data::DBOPEN(true, (dir / "SCARICO").string(), "SCARICO");
        for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP()) {
            const Date d = data::FIELDGET("DATA").date();
            EXPECT_LT(d, today);
            EXPECT_GE(d, today.addDays(-28));
            EXPECT_NE(d.dow(), 1) << "a sale on a Sunday";
            saleDays.insert(d.julian());
            Receipt& r = receipts[data::FIELDGET("SCARICO").number()];
            r.day = d;
            r.rows++;
            r.cash = data::FIELDGET("CONTANTI").logical();
            r.deposit = data::FIELDGET("ACCONTO").text();
            EXPECT_GT(data::FIELDGET("TOTALE").number(), 0);
        }
    }
    EXPECT_GE(saleDays.size(), 20u);
    int cash = 0, card = 0, multi = 0, open = 0, settled = 0;
    Date previous;
    for (const auto& [number, r] : receipts) {
        (r.cash ? cash : card)++;
        multi += r.rows > 1;
        open += !ALLTRIM(r.deposit).empty();
        // Receipts are numbered in date order; the settled deposit kept its
        // number and took the later day of its settlement.
        if (r.day < previous) ++settled;
        previous = r.day;
    }
    EXPECT_GT(cash, 20);
    EXPECT_GT(card, 20);
    EXPECT_GT(multi, 40);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(settled, 1);

    data::TableGuard guard;
    data::DBOPEN(true, (dir / "CARICO").string(), "CARICO");
    EXPECT_GE(data::LASTREC(), 20u);
    std::set<int32_t> loadDays;
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP()) loadDays.insert(data::FIELDGET("DATA").date().julian());
    EXPECT_GE(loadDays.size(), 6u);
    EXPECT_LT(Date::fromJulian(*loadDays.rbegin()), today);

    // The same trade every time.
    const fs::path again = fs::path(here.path()) / "again";
    ASSERT_EQ(runGenerator(again.string()), 0);
    EXPECT_EQ(slurp(again / "SCARICO.DBF"), slurp(dir / "SCARICO.DBF"));
    EXPECT_EQ(slurp(again / "ARTICOLI.DBF"), slurp(dir / "ARTICOLI.DBF"));
}

TEST(DemoData, AnOptionOrNoDirectoryGetsTheUsageAndMakesNothing)
{
    test::TempDataDir here;
    const std::string exe = generator();
    for (const std::string args : {"--help", "-h", "''", ""}) {
        SCOPED_TRACE(args);
        const int status = std::system(("cd '" + here.path() + "' && '" + exe + "' " + args + " 2>err.txt").c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(slurp(fs::path(here.path()) / "err.txt").rfind("uso: velt_demodata CARTELLA\n", 0), 0u);
        std::vector<std::string> made;
        for (const auto& e : fs::directory_iterator(here.path()))
            if (e.path().filename() != "err.txt") made.push_back(e.path().filename().string());
        EXPECT_TRUE(made.empty()) << made.front();
    }
}

// A new directory is made beside its place and takes its name only whole:
// a run killed at any moment leaves no demo directory (an empty one stays
// empty) or the whole shop, never a part of it; the next run clears what
// the killed one left and makes the same shop.
TEST(DemoData, AKilledRunLeavesNoDirectoryOrAWholeOne)
{
    test::TempDataDir here;
    const fs::path reference = fs::path(here.path()) / "reference";
    ASSERT_EQ(runGenerator(reference.string()), 0);
    const auto whole = contents(reference);
    ASSERT_GT(whole.size(), 20u);

    const fs::path dir = fs::path(here.path()) / "demo-data";
    const fs::path staging = fs::path(here.path()) / "demo-data.~nuova";
    for (int delayMs : {0, 5, 20, 60, 150}) {
        SCOPED_TRACE(delayMs);
        fs::remove_all(dir);
        fs::create_directory(dir);  // an empty directory counts as new
        test::Child run = test::Child::run([&] {
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) ::dup2(quiet, 1);
            ::execl(generator().c_str(), "velt_demodata", dir.c_str(), static_cast<char*>(nullptr));
            return 98;
        });
        test::waitForFile(staging.string(), 5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        run.kill9();
        run.wait();
        const auto left = contents(dir);
        EXPECT_TRUE(left.empty() || left == whole) << left.size() << " files";
    }

    // A leftover of a killed run, whatever it holds, goes.
    fs::create_directories(staging);
    std::ofstream(staging / "ARTICOLI.DBF") << "mezzo";
    fs::remove_all(dir);
    ASSERT_EQ(runGenerator(dir.string()), 0);
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_TRUE(contents(dir) == whole);
}
