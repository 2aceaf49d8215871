// Crash rounds: a real child process does one operation (an append, a
// commit, an article add, a sale confirmation, a stock load) and is killed
// (SIGKILL, sent to itself from the file layer) at its k-th file write,
// truncate or sync, for every k until the operation gets through; or killed
// by the parent at a random moment while it sells. After each kill the data
// directory is started as a till starts it (the table check, which completes
// or undoes what the child left half done) and then checked: every table
// agrees with its indexes, no live record is lost or half written, no sale or
// load is half done.
//
// VELT_CRASH_SEEDS (default 1) sets the rounds per operation: each seed is a
// different sale, load or record; VELT_CRASH_KILLS (default 4) the number of
// random kills.
#include "data/createdb.h"
#include "data/dircheck.h"
#include "data/intent.h"
#include "movements/carico.h"
#include "movements/counter_receipt.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "support/child.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <unistd.h>

namespace velt::test {
namespace {

namespace fs = platform::fs;
using movements::SaleRow;

constexpr int kArticles = 8;
constexpr int kStock = 500;

std::string code(int i) { return std::to_string(8000000000000LL + i); }

struct CrashPoint {
    static inline int at = 0, seen = 0;
    static int hook(platform::FileOp, const std::string&, uint64_t, size_t)
    {
        if (++seen == at) ::kill(::getpid(), SIGKILL);
        return 0;
    }
};

int envOr(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

enum class Op { Append, Commit, ArticleAdd, Sale, Load };
const char* opName(Op op)
{
    switch (op) {
    case Op::Append: return "append";
    case Op::Commit: return "commit";
    case Op::ArticleAdd: return "article add";
    case Op::Sale: return "sale";
    case Op::Load: return "load";
    }
    return "?";
}

std::vector<SaleRow> saleOf(uint32_t seed)
{
    std::mt19937 g(seed);
    std::vector<SaleRow> rows(2 + g() % 3);
    for (auto& r : rows) {
        int a = int(g() % kArticles);
        r.codice = code(a);
        r.descrizio = "Articolo " + std::to_string(a);
        r.quantita = 1 + g() % 3;
        r.prezzo = r.totale = 1.5;
    }
    return rows;
}

movements::LoadValues loadOf(uint32_t seed)
{
    std::mt19937 g(seed);
    movements::LoadValues v;
    int a = int(g() % kArticles);
    v.codneg = code(a);
    v.descri = "Articolo " + std::to_string(a);
    v.prezzo = 1.5;
    v.quant = double(1 + g() % 150);   // over 99: two movements
    return v;
}

void openArticles()
{
    data::DBOPEN(true, "ARTICOLI", {}, true, false);
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    data::ORDADD("DESCRIZ");
    data::ORDSETFOCUS("CODNEG");
}

// What the child does: a till started on the directory, at work.
void perform(Op op, uint32_t seed)
{
    data::beginSession();
    switch (op) {
    case Op::Append:
        data::DBOPEN(true, "FORNITOR", {}, true, false);
        data::ORDADD("FORNITOR");
        data::DBAPP();
        data::FIELDPUT("FORNITORE", Value("Fornitore " + std::to_string(seed)));
        data::DBCOMMIT();
        data::DBUNLOCK();
        break;
    case Op::Commit:
        openArticles();
        data::DBSEEK(Value(code(int(seed % kArticles))));
        data::DBLOCK(true);
        data::FIELDPUT("DESCRIZIO", Value("Cambiato " + std::to_string(seed)));
        data::DBCOMMIT();
        data::DBUNLOCK();
        break;
    case Op::ArticleAdd:
        openArticles();
        data::DBAPP();
        data::FIELDPUT("CODNEG", Value(code(100 + int(seed % 50))));
        data::FIELDPUT("DESCRIZIO", Value("Nuovo " + std::to_string(seed)));
        data::FIELDPUT("GIACENZA", Value(7.0));
        data::DBCOMMIT();
        data::DBUNLOCK();
        break;
    case Op::Sale: movements::confirmSale(saleOf(seed), seed % 2 == 0); break;
    case Op::Load: movements::loadStock(loadOf(seed)); break;
    }
    data::CLOSEALL();
}

class CrashRounds : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        makeShopTables();
        std::vector<Article> a;
        for (int i = 0; i < kArticles; ++i) {
            Article x;
            x.codneg = code(i);
            x.descrizio = "Articolo " + std::to_string(i);
            x.preven = 1.5;
            x.giacenza = kStock;
            a.push_back(x);
        }
        addArticles(a);
        addNames("FORNITOR", {"Alfa", "Beta"});
        data::CLOSEALL();
        for (const auto& n : fs::listDirectory(dir.path())) fs::copyFile(dir.file(n), pristine.file(n));
    }

    // The data directory as it was after SetUp.
    void reset()
    {
        data::CLOSEALL();
        for (const auto& n : fs::listDirectory(dir.path())) fs::removeFile(dir.file(n));
        for (const auto& n : fs::listDirectory(pristine.path())) fs::copyFile(pristine.file(n), dir.file(n));
    }

    // A till starting on the directory, then the check and the invariants
    // of the operation.
    void restartAndCheck(Op op, uint32_t seed, const std::string& where)
    {
        SCOPED_TRACE(std::string(opName(op)) + " seed " + std::to_string(seed) + " " + where);
        ASSERT_TRUE(start());
        data::CLOSEALL();
        EXPECT_TRUE(data::pendingIntentFiles(dir.path()).empty());
        data::DirCheck r = data::checkDataDirectory(dir.path());
        EXPECT_TRUE(r.ok()) << r.report();
        std::map<std::string, int> stock;
        for (const auto& rec : readTable("ARTICOLI")) stock[rtrim(rec.at("CODNEG").text())] = int(rec.at("GIACENZA").number());
        switch (op) {
        case Op::Append: {
            auto names = readTable("FORNITOR");
            ASSERT_GE(names.size(), 2u);
            ASSERT_LE(names.size(), 3u);
            if (names.size() == 3) {
                EXPECT_EQ(rtrim(names[2].at("FORNITORE").text()), "Fornitore " + std::to_string(seed));
            }
            break;
        }
        case Op::Commit: {
            const std::string d = rtrim(articleByCode(code(int(seed % kArticles))).at("DESCRIZIO").text());
            EXPECT_TRUE(d == "Articolo " + std::to_string(seed % kArticles) || d == "Cambiato " + std::to_string(seed)) << d;
            break;
        }
        case Op::ArticleAdd: {
            EXPECT_GE(stock.size(), size_t(kArticles));
            EXPECT_LE(stock.size(), size_t(kArticles + 1));
            if (stock.size() == kArticles + 1) {
                EXPECT_EQ(stock[code(100 + int(seed % 50))], 7);
            }
            for (const auto& rec : readTable("ARTICOLI")) EXPECT_FALSE(rtrim(rec.at("CODNEG").text()).empty());
            break;
        }
        case Op::Sale: {
            auto rows = saleOf(seed);
            auto receipt = readTable("SCARICO");
            EXPECT_TRUE(receipt.empty() || receipt.size() == rows.size()) << receipt.size() << " of " << rows.size();
            std::map<std::string, int> sold;
            for (const auto& r : receipt) sold[rtrim(r.at("CODICE").text())] += int(r.at("QUANTITA").number());
            for (int i = 0; i < kArticles; ++i) EXPECT_EQ(stock[code(i)], kStock - sold[code(i)]) << code(i);
            break;
        }
        case Op::Load: {
            auto v = loadOf(seed);
            auto moves = readTable("CARICO");
            int loaded = 0;
            for (const auto& m : moves) loaded += int(m.at("QUANTITA").number());
            EXPECT_TRUE(loaded == 0 || loaded == int(v.quant.number())) << loaded;
            for (int i = 0; i < kArticles; ++i)
                EXPECT_EQ(stock[code(i)], kStock + (code(i) == rtrim(v.codneg.text()) ? loaded : 0)) << code(i);
            break;
        }
        }
        data::CLOSEALL();
    }

    // A till's start on the directory; false (with what it said) when it failed.
    ::testing::AssertionResult start()
    {
        note->events.clear();
        if (data::AGGIORNADATABASE()) return ::testing::AssertionSuccess();
        auto r = ::testing::AssertionFailure();
        for (const auto& e : note->events)
            if (e.kind == data::NotifyEvent::Error || e.kind == data::NotifyEvent::Message) r << e.text << " [" << e.title << "] ";
        return r;
    }

    static std::string rtrim(std::string s)
    {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    TempDataDir pristine{false};
};

TEST_F(CrashRounds, KilledAtEveryStepOfEachOperation)
{
    const int seeds = envOr("VELT_CRASH_SEEDS", 1);
    std::map<std::string, int> rounds;
    for (Op op : {Op::Append, Op::Commit, Op::ArticleAdd, Op::Sale, Op::Load}) {
        for (int s = 0; s < seeds; ++s) {
            const uint32_t seed = uint32_t(1000 * int(op) + s + 1);
            for (int k = 1;; ++k) {
                reset();
                Child child = Child::run([&] {
                    CrashPoint::at = k;
                    CrashPoint::seen = 0;
                    platform::setFileFaultHook(&CrashPoint::hook);
                    perform(op, seed);
                    platform::setFileFaultHook(nullptr);
                    return 0;
                });
                const int status = child.wait();
                ++rounds[opName(op)];
                ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << opName(op) << " step " << k << ": " << status;
                restartAndCheck(op, seed, "step " + std::to_string(k));
                if (HasFailure()) return;
                if (status == 0) break;   // got through: every step has been cut once
                ASSERT_LT(k, 500);
            }
        }
    }
    for (const auto& [op, n] : rounds) std::printf("crash rounds, %s: %d\n", op.c_str(), n);
}

TEST_F(CrashRounds, KilledAtRandomMomentsWhileSelling)
{
    const int kills = envOr("VELT_CRASH_KILLS", 4);
    std::mt19937 g(7);
    for (int round = 0; round < kills; ++round) {
        reset();
        const uint32_t first = uint32_t(round * 1000);
        Child child = Child::run([&] {
            for (uint32_t s = first;; ++s) perform(Op::Sale, s);
            return 0;
        });
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + g() % 60000));
        child.kill9();
        child.wait();
        SCOPED_TRACE("random kill " + std::to_string(round));
        ASSERT_TRUE(start());
        data::CLOSEALL();
        data::DirCheck r = data::checkDataDirectory(dir.path());
        EXPECT_TRUE(r.ok()) << r.report();
        // Each receipt whole, and the stock lowered by exactly what the receipts hold.
        std::map<int, std::vector<Record>> receipts;
        for (const auto& rec : readTable("SCARICO")) receipts[int(rec.at("SCARICO").number())].push_back(rec);
        std::map<std::string, int> sold;
        for (const auto& [n, rows] : receipts) {
            EXPECT_EQ(rows.size(), saleOf(first + uint32_t(n) - 1).size()) << "receipt " << n;
            for (const auto& r : rows) sold[rtrim(r.at("CODICE").text())] += int(r.at("QUANTITA").number());
        }
        for (const auto& rec : readTable("ARTICOLI"))
            EXPECT_EQ(int(rec.at("GIACENZA").number()), kStock - sold[rtrim(rec.at("CODNEG").text())]);
        if (HasFailure()) return;
    }
}

} // namespace
} // namespace velt::test
